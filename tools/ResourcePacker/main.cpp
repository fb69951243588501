// ResourcePacker: packs a resource folder into a packed resource archive, a zip archive whose
// entries are deflated and encrypted with the traditional zip cipher under the engine's archive
// password, named by their paths in the folder with '/' between the parts.
//
//   ResourcePacker <folder> <archive.bin>
//
// Entries follow the order in which the resource manager walks a folder (each folder's subfolders
// first, depth first, then its files, each list sorted by name), so that a name held by two files
// resolves to the same one packed or not. The archive is written beside its place and moved there
// once whole: a failed run reports on standard error, exits with 1 and leaves an earlier archive
// as it was.
#include "FileIO/ResourceUnpackager.h"
#include "FileIO/ZipCipher.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Packed {
    fs::path file;
    std::string name;
};

// The folder's files as the resource manager reaches them, named from root.
bool Collect(const fs::path& folder, const std::string& prefix, std::vector<Packed>& files)
{
    std::error_code error;
    std::vector<fs::path> folders;
    std::vector<fs::path> plain;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        (it->is_directory() ? folders : plain).push_back(it->path());
    if (error) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    std::sort(folders.begin(), folders.end());
    std::sort(plain.begin(), plain.end());
    for (const fs::path& sub : folders)
        if (!Collect(sub, prefix + sub.filename().string() + "/", files))
            return false;
    for (const fs::path& file : plain)
        files.push_back({file, prefix + file.filename().string()});
    return true;
}

bool ReadFile(const fs::path& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && in.is_open();
}

// The bytes deflated without a zlib header, as zip entries hold them.
bool Deflate(const std::string& bytes, std::string& deflated)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    deflated.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    deflated.resize(stream.total_out);
    deflateEnd(&stream);
    return done;
}

// The cipher's header and the deflated bytes, encrypted. The header's last byte is the check a
// reader makes of the password: the high byte of the entry's CRC. The others only vary the key
// stream; they are made from the CRC, so that a folder packs into the same bytes every time.
std::string Encrypt(const std::string& deflated, uLong crc)
{
    std::string sealed(Orlavane::ZipCipher::HeaderSize, '\0');
    std::uint32_t seed = static_cast<std::uint32_t>(crc) ^ 0x9e3779b9u;
    for (std::size_t i = 0; i + 2 < sealed.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        sealed[i] = static_cast<char>(seed >> 24);
    }
    sealed[sealed.size() - 2] = static_cast<char>(crc >> 16);
    sealed[sealed.size() - 1] = static_cast<char>(crc >> 24);
    sealed += deflated;
    Orlavane::ZipCipher cipher(Orlavane::ResourceUnpackager::Password);
    cipher.Encrypt(reinterpret_cast<unsigned char*>(sealed.data()), sealed.size());
    return sealed;
}

bool AddEntry(zipFile archive, const Packed& entry)
{
    std::string bytes;
    std::string deflated;
    if (!ReadFile(entry.file, bytes) || !Deflate(bytes, deflated)) {
        std::fprintf(stderr, "%s: cannot be read\n", entry.file.c_str());
        return false;
    }
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    const std::string sealed = Encrypt(deflated, crc);
    // A fixed date: the same folder packs into the same bytes.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    // Written raw, as deflated and encrypted here, under the flag that says it is encrypted.
    constexpr uLong Encrypted = 1;
    constexpr uLong VersionMadeBy = 20;
    const bool zip64 = sealed.size() >= 0xffffffffu;
    const bool written = zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                             Z_DEFLATED, Z_BEST_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                             0, VersionMadeBy, Encrypted, zip64)
            == ZIP_OK
        && zipWriteInFileInZip(archive, sealed.data(), static_cast<unsigned>(sealed.size())) == ZIP_OK;
    const bool closed = zipCloseFileInZipRaw64(archive, bytes.size(), crc) == ZIP_OK;
    if (!written || !closed)
        std::fprintf(stderr, "%s: cannot be packed\n", entry.name.c_str());
    return written && closed;
}

bool Pack(const std::vector<Packed>& files, const fs::path& archivePath)
{
    zipFile archive = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
    if (!archive) {
        std::fprintf(stderr, "%s: cannot be written\n", archivePath.c_str());
        return false;
    }
    bool packed = true;
    for (const Packed& entry : files)
        if (!(packed = AddEntry(archive, entry)))
            break;
    if (zipClose(archive, nullptr) != ZIP_OK && packed) {
        std::fprintf(stderr, "%s: cannot be written\n", archivePath.c_str());
        packed = false;
    }
    return packed;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ResourcePacker <folder> <archive.bin>\n");
        return 1;
    }
    const fs::path folder = argv[1];
    const fs::path archive = argv[2];
    std::vector<Packed> files;
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "%s: no such folder\n", folder.c_str());
        return 1;
    }
    if (!Collect(folder, "", files))
        return 1;
    const fs::path partial = archive.string() + ".partial";
    std::error_code error;
    if (!Pack(files, partial)) {
        fs::remove(partial, error);
        return 1;
    }
    fs::rename(partial, archive, error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", archive.c_str(), error.message().c_str());
        fs::remove(partial, error);
        return 1;
    }
    return 0;
}
