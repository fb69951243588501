#include "FileIO/ZipDecryption.h"

#include <zlib.h>

namespace Orlavane {

namespace {

std::uint32_t Crc(std::uint32_t crc, unsigned char byte)
{
    static const z_crc_t* table = get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xff]) ^ (crc >> 8);
}

}

ZipDecryption::ZipDecryption(const char* password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (const char* c = password; *c; ++c)
        UpdateKeys(static_cast<unsigned char>(*c));
}

void ZipDecryption::UpdateKeys(unsigned char plain)
{
    m_keys[0] = Crc(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
    m_keys[2] = Crc(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
}

void ZipDecryption::Decrypt(unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t temp = (m_keys[2] & 0xffff) | 2;
        bytes[i] ^= static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
        UpdateKeys(bytes[i]);
    }
}

}
