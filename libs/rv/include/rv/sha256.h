#pragma once
// SHA-256 digests (FIPS 180-4) written as text. The unique ids of tools,
// boundaries, geometry and operations are made from this text.
#include <string>

// Replaces out with the digest of the bytes [first, last) as 64 lower-case
// hexadecimal digits, two per digest byte, most significant digit first.
// Never fails; an empty range gives the digest of no bytes.
void Sha256HexString(const unsigned char* first, const unsigned char* last, std::string& out);
void Sha256HexString(const char* first, const char* last, std::string& out);
// The same over the bytes of a string.
void Sha256HexString(const std::string& in, std::string& out);
