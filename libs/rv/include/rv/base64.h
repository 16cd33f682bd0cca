#pragma once
// Base64 text (RFC 4648, standard alphabet "A-Za-z0-9+/", "=" padding, no
// line breaks) for binary data inside JSON documents and for built-in data.
#include <string>

// The base64 text of length bytes; 0 bytes (or a negative length) give "".
std::string Base64Encode(const unsigned char* bytes, int length);
std::string Base64Encode(const char* bytes, int length);

// Decodes from the start of text up to the first "=" or the first character
// outside the alphabet (blanks, line breaks, "-" and "_" all stop it); what
// follows is ignored. A final group of 2 or 3 characters gives 1 or 2 bytes,
// a single leftover character nothing. Never fails.
std::string Base64Decode(const std::string& text);

// True for an ASCII letter or digit, "+" or "/".
bool IsBase64Char(char c);
