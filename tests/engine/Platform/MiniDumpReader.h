#pragma once
// Reads a minidump file for the crash-guard tests, by the format's own byte offsets (not by the
// writer's records), checking that every offset and size stays inside the file.
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace MiniDumpReader {

struct Context {
    std::uint32_t flags = 0;
    std::uint64_t rsp = 0;
    std::uint64_t rip = 0;
};

struct Thread {
    std::uint32_t id = 0;
    std::uint64_t stackStart = 0;
    std::string stack;
    Context context;
};

struct Module {
    std::uint64_t base = 0;
    std::uint32_t size = 0;
    std::string name;
};

struct Dump {
    std::uint32_t version = 0;
    std::map<std::uint32_t, int> streamCounts;
    std::uint16_t architecture = 0;
    std::uint8_t processors = 0;
    std::uint32_t platform = 0;
    std::uint32_t processId = 0;
    std::string systemText;
    std::vector<Thread> threads;
    std::vector<Module> modules;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> memory;
    std::uint32_t exceptionThread = 0;
    std::uint32_t exceptionCode = 0;
    std::uint32_t exceptionFlags = 0;
    std::uint64_t exceptionAddress = 0;
    Context exceptionContext;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}

    Dump Read()
    {
        Dump dump;
        if (Bytes(0, 4) != "MDMP")
            throw std::runtime_error("no MDMP signature");
        dump.version = U32(4);
        std::uint32_t count = U32(8);
        std::uint32_t directory = U32(12);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t entry = directory + i * 12;
            std::uint32_t type = U32(entry);
            std::uint32_t size = U32(entry + 4);
            std::uint32_t rva = U32(entry + 8);
            Bytes(rva, size);
            ++dump.streamCounts[type];
            switch (type) {
            case 3:
                ReadThreads(rva, dump);
                break;
            case 4:
                ReadModules(rva, dump);
                break;
            case 5:
                for (std::uint32_t k = 0, n = U32(rva); k < n; ++k)
                    dump.memory.emplace_back(U64(rva + 4 + k * 16), U32(rva + 4 + k * 16 + 8));
                break;
            case 6:
                dump.exceptionThread = U32(rva);
                dump.exceptionCode = U32(rva + 8);
                dump.exceptionFlags = U32(rva + 12);
                dump.exceptionAddress = U64(rva + 24);
                dump.exceptionContext = ReadContext(U32(rva + 160), U32(rva + 164));
                break;
            case 15:
                dump.processId = U32(rva + 4) & 1 ? U32(rva + 8) : 0;
                break;
            case 7:
                dump.architecture = U16(rva);
                dump.processors = static_cast<std::uint8_t>(Bytes(rva + 6, 1)[0]);
                dump.platform = U32(rva + 20);
                dump.systemText = String(U32(rva + 24));
                break;
            }
        }
        return dump;
    }

private:
    std::string Bytes(std::uint64_t at, std::uint64_t size) const
    {
        if (at > m_bytes.size() || size > m_bytes.size() - at)
            throw std::runtime_error("offset outside the file: " + std::to_string(at));
        return m_bytes.substr(at, size);
    }
    template <typename T>
    T Get(std::uint64_t at) const
    {
        std::string raw = Bytes(at, sizeof(T));
        T value;
        std::memcpy(&value, raw.data(), sizeof value);
        return value;
    }
    std::uint16_t U16(std::uint64_t at) const { return Get<std::uint16_t>(at); }
    std::uint32_t U32(std::uint64_t at) const { return Get<std::uint32_t>(at); }
    std::uint64_t U64(std::uint64_t at) const { return Get<std::uint64_t>(at); }

    // A length-prefixed UTF-16 text, given back as UTF-8.
    std::string String(std::uint32_t rva) const
    {
        std::uint32_t bytes = U32(rva);
        std::string out;
        for (std::uint32_t i = 0; i < bytes; i += 2) {
            std::uint32_t unit = U16(rva + 4 + i);
            if (unit >= 0xD800 && unit < 0xDC00 && i + 2 < bytes) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (U16(rva + 4 + i + 2) - 0xDC00);
                i += 2;
            }
            if (unit < 0x80) {
                out += static_cast<char>(unit);
            } else if (unit < 0x800) {
                out += static_cast<char>(0xC0 | (unit >> 6));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            } else if (unit < 0x10000) {
                out += static_cast<char>(0xE0 | (unit >> 12));
                out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (unit >> 18));
                out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
        if (U16(rva + 4 + bytes) != 0)
            throw std::runtime_error("text without its terminator");
        return out;
    }

    Context ReadContext(std::uint32_t size, std::uint32_t rva) const
    {
        if (size != 1232)
            throw std::runtime_error("context of " + std::to_string(size) + " bytes");
        Bytes(rva, size);
        return {U32(rva + 48), U64(rva + 152), U64(rva + 248)};
    }

    void ReadThreads(std::uint32_t rva, Dump& dump) const
    {
        for (std::uint32_t k = 0, n = U32(rva); k < n; ++k) {
            std::uint32_t at = rva + 4 + k * 48;
            Thread thread;
            thread.id = U32(at);
            thread.stackStart = U64(at + 24);
            thread.stack = Bytes(U32(at + 36), U32(at + 32));
            thread.context = ReadContext(U32(at + 40), U32(at + 44));
            dump.threads.push_back(thread);
        }
    }

    void ReadModules(std::uint32_t rva, Dump& dump) const
    {
        for (std::uint32_t k = 0, n = U32(rva); k < n; ++k) {
            std::uint32_t at = rva + 4 + k * 108;
            dump.modules.push_back({U64(at), U32(at + 8), String(U32(at + 20))});
        }
    }

    const std::string& m_bytes;
};

}
