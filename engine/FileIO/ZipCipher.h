#pragma once
// The traditional PKWARE zip cipher: a stream cipher over three 32-bit keys that the password,
// and then every plain byte, stir. The system's minizip can neither decrypt entries nor encrypt
// them so that other readers can decrypt them: the archive reader and the packer use this cipher
// on the raw entry bytes instead.
#include <cstddef>
#include <cstdint>

namespace Orlavane {

class ZipCipher {
public:
    // Each encrypted entry starts the cipher anew; its first 12 bytes are the cipher's header.
    static constexpr std::size_t HeaderSize = 12;

    explicit ZipCipher(const char* password);

    // Each in place.
    void Decrypt(unsigned char* bytes, std::size_t count);
    void Encrypt(unsigned char* bytes, std::size_t count);

private:
    void UpdateKeys(unsigned char plain);
    unsigned char KeyByte() const;

    std::uint32_t m_keys[3];
};

}
