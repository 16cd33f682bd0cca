/*
 * Writes the SHA-256 of a byte range as 64 lowercase hexadecimal digits, replacing what out held.
 * The char and string overloads forward to the unsigned char one.
 */
#include "rv/sha256.h"

#include "rv/assert.h"

#include <openssl/evp.h>

void Sha256HexString(const unsigned char* first, const unsigned char* last, std::string& out)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An empty range may come as two null pointers; digest then stands in as a valid address from
    // which no byte is read.
    const std::size_t count = first == last ? 0 : static_cast<std::size_t>(last - first);
    // EVP_Digest fails only when the library cannot allocate its context.
    const int ok = EVP_Digest(count ? first : digest, count, digest, &size, EVP_sha256(), nullptr);
    RV_ASSERT(ok == 1 && size == 32);
    out.resize(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        // The high half of the byte comes first: 0xA7 becomes "a7".
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
}

void Sha256HexString(const char* first, const char* last, std::string& out)
{
    Sha256HexString(reinterpret_cast<const unsigned char*>(first),
                    reinterpret_cast<const unsigned char*>(last), out);
}

void Sha256HexString(const std::string& in, std::string& out)
{
    Sha256HexString(in.data(), in.data() + in.size(), out);
}
