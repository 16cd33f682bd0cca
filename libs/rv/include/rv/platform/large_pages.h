#pragma once
// Large pages for large buffers: a buffer of hundreds of megabytes, written
// once, costs the system one page fault per 4 KiB page it touches first,
// and on a virtual machine a fault costs more than writing the page. Backed
// by 2 MiB pages it takes one fault per 2 MiB instead.
#include <cstddef>
#include <vector>

namespace rv::platform {

// Asks the system to back every whole large page inside [data, data +
// bytes) with a large page when it is first touched (Linux's transparent
// huge pages, where the system allows them). Only a hint: contents,
// addresses and sizes stay as they are, and pages already touched keep
// their size. False when the system declined, or for a block under 4 MiB
// (the hint is not worth a system call there).
bool AdviseLargePages(void* data, std::size_t bytes);

// Room for `count` elements in all in v, the room not yet used advised as
// above before anything is written to it. Throws what reserve throws.
template <class T>
void ReserveLargePages(std::vector<T>& v, std::size_t count)
{
    v.reserve(count);
    AdviseLargePages(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(T));
}

}  // namespace rv::platform
