#include "FileIO/ArchiveEntryDecoder.h"

#include "Containers/StringBuilder.h"
#include "FileIO/ResourceUnpackager.h"

#include <unzip.h>
#include <zlib.h>

namespace Orlavane {

ArchiveEntryDecoder::ArchiveEntryDecoder(const Record& record, const char* password) : m_record(record)
{
    if (record.encrypted) {
        m_decryption.emplace(password);
        m_headerLeft = ZipCipher::HeaderSize;
    }
    if (record.method == Z_DEFLATED) {
        m_stream = new z_stream{};
        m_inflating = inflateInit2(m_stream, -MAX_WBITS) == Z_OK;
    }
    m_crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
}

ArchiveEntryDecoder::~ArchiveEntryDecoder()
{
    if (m_inflating)
        inflateEnd(m_stream);
    delete m_stream;
}

int ArchiveEntryDecoder::Feed(unsigned char* raw, std::size_t count, StringBuilder& out)
{
    if (m_decryption)
        m_decryption->Decrypt(raw, count);
    std::size_t header = m_headerLeft < count ? m_headerLeft : count;
    m_headerLeft -= header;
    raw += header;
    count -= header;
    if (count == 0 || m_ended)
        return UNZ_OK;
    if (m_record.method != Z_DEFLATED)
        return Append(raw, count, out);
    if (!m_inflating)
        return Z_MEM_ERROR;

    unsigned char chunk[ResourceUnpackager::ChunkSize];
    m_stream->next_in = raw;
    m_stream->avail_in = static_cast<uInt>(count);
    while (m_stream->avail_in > 0 && !m_ended) {
        m_stream->next_out = chunk;
        m_stream->avail_out = sizeof chunk;
        int result = inflate(m_stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            m_ended = true;
        else if (result != Z_OK)
            return result == Z_BUF_ERROR ? Z_DATA_ERROR : result;
        int appended = Append(chunk, sizeof chunk - m_stream->avail_out, out);
        if (appended != UNZ_OK)
            return appended;
    }
    return UNZ_OK;
}

int ArchiveEntryDecoder::Append(const unsigned char* content, std::size_t count, StringBuilder& out)
{
    // Never more than the directory promises, however the data inflates.
    if (count > m_record.size - m_produced)
        return UNZ_BADZIPFILE;
    m_produced += count;
    m_crc = static_cast<std::uint32_t>(crc32(m_crc, content, static_cast<uInt>(count)));
    out.Append(StringRange::FromSize(reinterpret_cast<const char*>(content), count));
    return UNZ_OK;
}

int ArchiveEntryDecoder::Finish() const
{
    if (m_headerLeft > 0)
        return UNZ_BADZIPFILE;
    if (m_record.method == Z_DEFLATED && !m_ended)
        return Z_DATA_ERROR;
    if (m_produced != m_record.size || m_crc != m_record.crc)
        return UNZ_CRCERROR;
    return UNZ_OK;
}

}
