#pragma once
// Large pages for large buffers: a buffer of hundreds of megabytes, written
// once, costs the system one page fault per 4 KiB page it touches first,
// and on a virtual machine a fault costs more than writing the page. Backed
// by 2 MiB pages it takes one fault per 2 MiB instead.
#include <cstddef>
#include <exception>
#include <new>
#include <type_traits>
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

// A block of `bytes` for a large buffer. From 4 MiB on it starts on a
// large-page boundary, spans whole large pages and is advised as above, so
// that none of it falls back to small pages (an unaligned block's ends
// would: up to 4 MiB of 4 KiB faults). From 256 KiB on, a block freed is
// kept (up to a limit) for the next buffer of about its size, already
// written; a smaller block is plain operator new memory. Aligned for any
// object; throws std::bad_alloc. Freed by FreeLargePages with the same size.
void* AllocateLargePages(std::size_t bytes);
void FreeLargePages(void* block, std::size_t bytes) noexcept;

namespace detail {
// Set while AppendForConstruction grows a vector on this thread: the
// elements its default construction makes are left as raw storage.
inline thread_local bool tConstructLater = false;
}  // namespace detail

// A standard allocator over AllocateLargePages, for the big arrays of a
// calculation that are filled once and dropped: vector<T, LargePageAllocator<T>>.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargePages(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargePages(p, n * sizeof(T)); }
    // An element made by default while AppendForConstruction runs is left as
    // raw storage; every other element is constructed as usual.
    template <class U>
    void construct(U* p)
    {
        if constexpr (std::is_default_constructible_v<U>) {
            if (!detail::tConstructLater) ::new (static_cast<void*>(p)) U();
        } else if (!detail::tConstructLater) {
            // An element without a default: only AppendForConstruction grows
            // such a vector without a value.
            std::terminate();
        }
    }
    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LargePageVector = std::vector<T, LargePageAllocator<T>>;

// Appends n elements to v that are not constructed yet, at no cost per
// element: the caller then constructs each of them (std::construct_at, from
// any threads) before anything reads, moves or destroys it or v grows. For
// filling a large array in parallel where the element type has no cheap
// default. Throws what growing v throws, with v unchanged.
template <class T>
void AppendForConstruction(LargePageVector<T>& v, std::size_t n)
{
    v.reserve(v.size() + n);
    // Growing by default constructions that make nothing: the loop over
    // them compiles to nothing.
    struct Later {
        Later() { detail::tConstructLater = true; }
        ~Later() { detail::tConstructLater = false; }
        Later(const Later&) = delete;
        Later& operator=(const Later&) = delete;
    } later;
    v.resize(v.size() + n);
}

}  // namespace rv::platform
