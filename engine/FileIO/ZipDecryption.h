#pragma once
// The traditional PKWARE zip cipher: a stream cipher over three 32-bit keys that the password,
// and then every plain byte, stir. The system's minizip is built without it, so the archive
// reader decrypts the raw entry bytes itself.
#include <cstddef>
#include <cstdint>

namespace Orlavane {

class ZipDecryption {
public:
    // Each encrypted entry starts a new decryption; its first 12 bytes are the cipher's header.
    static constexpr std::size_t HeaderSize = 12;

    explicit ZipDecryption(const char* password);

    // Decrypts in place.
    void Decrypt(unsigned char* bytes, std::size_t count);

private:
    void UpdateKeys(unsigned char plain);

    std::uint32_t m_keys[3];
};

}
