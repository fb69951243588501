#include "FileIO/ZipCipher.h"

#include <zlib.h>

namespace Orlavane {

namespace {

std::uint32_t Crc(std::uint32_t crc, unsigned char byte)
{
    static const z_crc_t* table = get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xff]) ^ (crc >> 8);
}

}

ZipCipher::ZipCipher(const char* password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (const char* c = password; *c; ++c)
        UpdateKeys(static_cast<unsigned char>(*c));
}

void ZipCipher::UpdateKeys(unsigned char plain)
{
    m_keys[0] = Crc(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
    m_keys[2] = Crc(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
}

unsigned char ZipCipher::KeyByte() const
{
    std::uint32_t temp = (m_keys[2] & 0xffff) | 2;
    return static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
}

void ZipCipher::Decrypt(unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] ^= KeyByte();
        UpdateKeys(bytes[i]);
    }
}

void ZipCipher::Encrypt(unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char plain = bytes[i];
        bytes[i] ^= KeyByte();
        UpdateKeys(plain);
    }
}

}
