#pragma once
// The two-way typed access of json_value: serialisation code describes a
// record once, one Archive call per key, and runs the same description to
// read a document and to write one.
#include <string>
#include <utility>

// The direction of an Archive call: 1 reads the variable from the JSON node,
// any other value writes the variable into it. (The ArchiveCheck members
// test it the other way round: 0 writes, any other value reads.)
using json_archive_mode = int;
inline constexpr json_archive_mode json_archive_read = 1;
inline constexpr json_archive_mode json_archive_write = 0;

// Thrown by value when a float cannot be read from JSON (a member that is
// missing or not a number); its only message is "Cannot Read Double". Every
// other failed typed read returns false instead. Not derived from any
// exception class: a document reader catches it and reports the document as
// damaged.
class json_archive_error {
public:
    explicit json_archive_error(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& Message() const noexcept { return message_; }

private:
    std::wstring message_;
};
