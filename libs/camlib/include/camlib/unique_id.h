#pragma once
// Ids of the records the program saves and finds again by identity (tools,
// operations, machines, materials, boundaries, geometry models, edge loops).
// An id is always 64 lower-case hexadecimal digits: the SHA-256 digest of an
// id text. The prefix names the kind of record; it is hashed into the id
// but cannot be read back from it.
#include <string>
#include <string_view>

// A new id, different from every other id of this process and of any other
// process, even one started in the same second. The hashed text is the
// prefix, "-" (only when the prefix is not empty), the value of a
// process-wide counter raised by one per call, the clock's whole seconds
// since 1970, and a tag of the process (its id and random bits drawn once).
// Safe on any thread; never fails.
std::string MakeUniqueId(std::string_view prefix);

// The id of a given text: the digest of the prefix, "-" (only when the
// prefix is not empty) and the text. The same prefix and text give the same
// id in every run. Never fails.
std::string MakeIdFromText(std::string_view prefix, std::string_view text);
