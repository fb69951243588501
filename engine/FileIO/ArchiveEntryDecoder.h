#pragma once
// Turns the raw bytes of one zip entry, as stored, into its content: strips and applies the
// cipher of an encrypted entry, inflates a deflated one, and checks the result against the
// entry's size and CRC from the archive's directory. Results are minizip's codes: 0 on success,
// UNZ_CRCERROR for content that does not match its CRC, other negative codes for damaged data.
#include "FileIO/ZipCipher.h"

#include <cstddef>
#include <cstdint>
#include <optional>

struct z_stream_s;

namespace Orlavane {

class StringBuilder;

class ArchiveEntryDecoder {
public:
    struct Record {
        // 0 stored, 8 deflated.
        int method;
        bool encrypted;
        std::uint64_t size;
        std::uint32_t crc;
    };

    ArchiveEntryDecoder(const Record& record, const char* password);
    ~ArchiveEntryDecoder();
    ArchiveEntryDecoder(const ArchiveEntryDecoder&) = delete;
    ArchiveEntryDecoder& operator=(const ArchiveEntryDecoder&) = delete;

    // Decodes the next raw bytes (changing them) and appends the content they give.
    int Feed(unsigned char* raw, std::size_t count, StringBuilder& out);
    // After the last raw bytes: whether the entry came out whole and unchanged.
    int Finish() const;

private:
    int Append(const unsigned char* content, std::size_t count, StringBuilder& out);

    Record m_record;
    std::optional<ZipCipher> m_decryption;
    std::size_t m_headerLeft = 0;
    // zlib's inflate state, made only for a deflated entry; opaque so that includers do not see zlib.
    z_stream_s* m_stream = nullptr;
    bool m_inflating = false;
    bool m_ended = false;
    std::uint64_t m_produced = 0;
    std::uint32_t m_crc = 0;
};

}
