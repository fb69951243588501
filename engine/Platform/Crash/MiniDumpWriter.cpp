#include "Platform/Crash/MiniDumpWriter.h"

#include "Platform/Crash/MiniDumpFormat.h"

#include <cerrno>
#include <cpuid.h>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Orlavane {

namespace {

using namespace MiniDump;

// How much of the faulting thread's stack is kept, from just below its stack pointer upward,
// and the red zone below the stack pointer that leaf functions may use.
constexpr std::uint64_t StackKept = 64 * 1024;
constexpr std::uint64_t RedZone = 128;

struct Range {
    std::uint64_t start;
    std::uint64_t end;
};

struct ModuleEntry {
    std::uint64_t start;
    std::uint64_t end;
    std::uint32_t nameOffset;
    std::uint32_t nameSize;
    std::uint32_t nameRva;
    bool executable;
};

constexpr std::size_t MaxReadable = 8192;
constexpr std::size_t MaxModules = 1024;
constexpr std::size_t NamePoolSize = 256 * 1024;
constexpr std::size_t OutputSize = 64 * 1024;
// The longest text kept of a module path or of the system's description.
constexpr std::size_t MaxText = 4096 + 64;

// Static so that nothing is allocated after the fault.
Range Readable[MaxReadable];
std::size_t ReadableCount;
ModuleEntry Modules[MaxModules];
std::size_t ModuleCount;
char NamePool[NamePoolSize];
std::size_t NamePoolUsed;
unsigned char Output[OutputSize];

const char* ParseHex(const char* p, std::uint64_t& value)
{
    value = 0;
    for (;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<std::uint64_t>(c - 'a' + 10);
        else
            return p;
    }
}

const char* SkipField(const char* p)
{
    while (*p && *p != ' ')
        ++p;
    while (*p == ' ')
        ++p;
    return p;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
void TakeMapping(const char* line)
{
    std::uint64_t start, end, offset;
    const char* p = ParseHex(line, start);
    if (*p != '-')
        return;
    p = ParseHex(p + 1, end);
    if (*p != ' ')
        return;
    const char* perms = p + 1;
    bool readable = perms[0] == 'r';
    bool executable = perms[0] && perms[1] && perms[2] == 'x';
    p = SkipField(perms);
    p = ParseHex(p, offset);
    p = SkipField(SkipField(SkipField(p)));
    const char* path = p;

    if (readable) {
        if (ReadableCount > 0 && Readable[ReadableCount - 1].end == start)
            Readable[ReadableCount - 1].end = end;
        else if (ReadableCount < MaxReadable)
            Readable[ReadableCount++] = {start, end};
    }

    if (path[0] != '/')
        return;
    std::size_t size = std::strlen(path);
    if (ModuleCount > 0) {
        ModuleEntry& last = Modules[ModuleCount - 1];
        if (last.nameSize == size && std::memcmp(NamePool + last.nameOffset, path, size) == 0) {
            last.end = end;
            last.executable = last.executable || executable;
            return;
        }
    }
    // A module starts with the mapping of its file's beginning.
    if (offset != 0 || ModuleCount == MaxModules || NamePoolUsed + size > NamePoolSize)
        return;
    // A file mapped without code (data, fonts) is no module: replace it.
    if (ModuleCount > 0 && !Modules[ModuleCount - 1].executable) {
        NamePoolUsed = Modules[ModuleCount - 1].nameOffset;
        --ModuleCount;
    }
    std::memcpy(NamePool + NamePoolUsed, path, size);
    Modules[ModuleCount++] = {
        start, end, static_cast<std::uint32_t>(NamePoolUsed), static_cast<std::uint32_t>(size), 0, executable};
    NamePoolUsed += size;
}

void ReadMaps()
{
    ReadableCount = 0;
    ModuleCount = 0;
    NamePoolUsed = 0;
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    static char block[4096];
    static char line[MaxText + 1];
    std::size_t lineSize = 0;
    for (;;) {
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (block[i] == '\n') {
                line[lineSize] = 0;
                TakeMapping(line);
                lineSize = 0;
            } else if (lineSize < sizeof line - 1) {
                line[lineSize++] = block[i];
            }
        }
    }
    close(fd);
    if (ModuleCount > 0 && !Modules[ModuleCount - 1].executable)
        --ModuleCount;
}

const Range* ReadableRangeOf(std::uint64_t address)
{
    for (std::size_t i = 0; i < ReadableCount; ++i)
        if (address >= Readable[i].start && address < Readable[i].end)
            return &Readable[i];
    return nullptr;
}

// The kept part of the stack; an overflowed stack pointer lies just below its stack's lowest
// readable page, and the stack is taken from there.
Range StackRange(std::uint64_t stackPointer)
{
    std::uint64_t low = stackPointer > RedZone ? stackPointer - RedZone : 0;
    const Range* range = ReadableRangeOf(stackPointer);
    if (!range) {
        for (std::size_t i = 0; i < ReadableCount; ++i)
            if (Readable[i].start > stackPointer && Readable[i].start - stackPointer <= StackKept
                && (!range || Readable[i].start < range->start))
                range = &Readable[i];
        if (!range)
            return {0, 0};
    }
    std::uint64_t start = low > range->start ? low : range->start;
    std::uint64_t end = range->end - start > StackKept ? start + StackKept : range->end;
    return {start, end};
}

// UTF-8 text as UTF-16 units into out, which has room for size units (never more are needed);
// returns the number of units. A byte that starts no valid sequence becomes U+FFFD.
std::size_t DecodeUtf8(const char* text, std::size_t size, std::uint16_t* out)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < size;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::uint32_t point = 0xFFFD;
        std::size_t length = 1;
        std::size_t extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
        if (c < 0x80) {
            point = c;
        } else if (extra > 0 && i + extra < size) {
            std::uint32_t value = c & (0x3Fu >> extra);
            bool valid = true;
            for (std::size_t k = 1; valid && k <= extra; ++k) {
                unsigned char next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                value = (value << 6) | (next & 0x3Fu);
            }
            std::uint32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            if (valid && value >= least && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
                point = value;
                length = extra + 1;
            }
        }
        i += length;
        if (point >= 0x10000) {
            out[units++] = static_cast<std::uint16_t>(0xD800 + ((point - 0x10000) >> 10));
            out[units++] = static_cast<std::uint16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            out[units++] = static_cast<std::uint16_t>(point);
        }
    }
    return units;
}

void FillContext(ContextAmd64Record& out, const MiniDumpFault& fault)
{
    std::memset(&out, 0, sizeof out);
    const greg_t* g = fault.context.uc_mcontext.gregs;
    auto reg = [g](int index) { return static_cast<std::uint64_t>(g[index]); };
    out.contextFlags = ContextFlags;
    out.rax = reg(REG_RAX);
    out.rcx = reg(REG_RCX);
    out.rdx = reg(REG_RDX);
    out.rbx = reg(REG_RBX);
    out.rsp = reg(REG_RSP);
    out.rbp = reg(REG_RBP);
    out.rsi = reg(REG_RSI);
    out.rdi = reg(REG_RDI);
    out.r8 = reg(REG_R8);
    out.r9 = reg(REG_R9);
    out.r10 = reg(REG_R10);
    out.r11 = reg(REG_R11);
    out.r12 = reg(REG_R12);
    out.r13 = reg(REG_R13);
    out.r14 = reg(REG_R14);
    out.r15 = reg(REG_R15);
    out.rip = reg(REG_RIP);
    out.eFlags = static_cast<std::uint32_t>(reg(REG_EFL));
    // cs, gs, fs and ss packed in 16-bit fields, low to high.
    std::uint64_t segments = reg(REG_CSGSFS);
    out.segCs = static_cast<std::uint16_t>(segments);
    out.segGs = static_cast<std::uint16_t>(segments >> 16);
    out.segFs = static_cast<std::uint16_t>(segments >> 32);
    out.segSs = static_cast<std::uint16_t>(segments >> 48);
    if (fault.hasFloatState) {
        static_assert(sizeof fault.floatState == sizeof out.floatSave);
        std::memcpy(out.floatSave, &fault.floatState, sizeof out.floatSave);
        out.mxCsr = fault.floatState.mxcsr;
    }
}

std::uint32_t ParseVersionPart(const char*& p)
{
    std::uint32_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + static_cast<std::uint32_t>(*p++ - '0');
    if (*p == '.')
        ++p;
    return value;
}

void FillSystemInfo(SystemInfo& info, std::uint32_t csdRva, const utsname& names)
{
    std::memset(&info, 0, sizeof info);
    info.processorArchitecture = ArchitectureAmd64;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        info.vendorId[0] = b;
        info.vendorId[1] = d;
        info.vendorId[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        unsigned family = (a >> 8) & 0xF;
        unsigned model = (a >> 4) & 0xF;
        if (family == 0xF)
            family += (a >> 20) & 0xFF;
        if (family >= 6)
            model += ((a >> 16) & 0xF) << 4;
        info.processorLevel = static_cast<std::uint16_t>(family);
        info.processorRevision = static_cast<std::uint16_t>((model << 8) | (a & 0xF));
        info.versionInformation = a;
        info.featureInformation = d;
    }
    cpu_set_t set;
    int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    info.numberOfProcessors = static_cast<std::uint8_t>(processors > 255 ? 255 : processors);
    const char* release = names.release;
    info.majorVersion = ParseVersionPart(release);
    info.minorVersion = ParseVersionPart(release);
    info.buildNumber = ParseVersionPart(release);
    info.platformId = PlatformLinux;
    info.csdVersionRva = csdRva;
}

}

void MiniDumpWriter::Flush()
{
    std::size_t done = 0;
    while (done < m_buffered) {
        ssize_t wrote = write(m_fd, Output + done, m_buffered - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            m_failed = true;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    m_buffered = 0;
}

void MiniDumpWriter::Append(const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (m_buffered == OutputSize)
            Flush();
        std::size_t part = OutputSize - m_buffered < size ? OutputSize - m_buffered : size;
        std::memcpy(Output + m_buffered, bytes, part);
        m_buffered += part;
        m_offset += static_cast<std::uint32_t>(part);
        bytes += part;
        size -= part;
    }
}

void MiniDumpWriter::AppendZeros(std::size_t size)
{
    static const unsigned char Zeros[256] = {};
    while (size > 0) {
        std::size_t part = size < sizeof Zeros ? size : sizeof Zeros;
        Append(Zeros, part);
        size -= part;
    }
}

void MiniDumpWriter::Align()
{
    AppendZeros((8 - m_offset % 8) % 8);
}

void MiniDumpWriter::AppendMemory(std::uint64_t address, std::size_t size)
{
    // Read by the kernel from where it lies: a page that vanished gives an error instead of a
    // second fault, and the rest is filled with zeros to keep the layout. The raw system call
    // also keeps memory checkers from judging another thread's stack frames.
    Flush();
    std::size_t done = 0;
    while (done < size) {
        long wrote = syscall(SYS_write, m_fd, address + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    m_offset += static_cast<std::uint32_t>(done);
    AppendZeros(size - done);
}

std::uint32_t MiniDumpWriter::AppendString(const char* text, std::size_t size)
{
    static std::uint16_t wide[MaxText];
    if (size > MaxText)
        size = MaxText;
    std::uint32_t bytes = static_cast<std::uint32_t>(DecodeUtf8(text, size, wide) * 2);
    Align();
    std::uint32_t rva = m_offset;
    Append(&bytes, sizeof bytes);
    Append(wide, bytes);
    std::uint16_t terminator = 0;
    Append(&terminator, sizeof terminator);
    return rva;
}

bool MiniDumpWriter::Write(const MiniDumpFault& fault)
{
    ReadMaps();
    m_offset = 0;
    m_buffered = 0;
    m_failed = false;

    constexpr std::uint32_t StreamCount = 6;
    AppendZeros(sizeof(Header) + StreamCount * sizeof(Directory));
    Directory directory[StreamCount];

    // Records come after what they point at, so every offset is known when it is written.
    Align();
    static ContextAmd64Record context;
    FillContext(context, fault);
    LocationDescriptor contextLocation{sizeof context, m_offset};
    Append(&context, sizeof context);

    Range stack = StackRange(context.rsp);
    Align();
    MemoryDescriptor stackMemory{stack.start, {static_cast<std::uint32_t>(stack.end - stack.start), m_offset}};
    AppendMemory(stack.start, stackMemory.memory.dataSize);

    Align();
    Thread thread{};
    thread.threadId = fault.threadId;
    thread.teb = fault.threadPointer;
    thread.stack = stackMemory;
    thread.threadContext = contextLocation;
    std::uint32_t one = 1;
    directory[0] = {ThreadListStream, {sizeof one + sizeof thread, m_offset}};
    Append(&one, sizeof one);
    Append(&thread, sizeof thread);

    Align();
    directory[1] = {MemoryListStream, {sizeof one + sizeof stackMemory, m_offset}};
    Append(&one, sizeof one);
    Append(&stackMemory, sizeof stackMemory);

    Align();
    ExceptionStreamRecord exception{};
    exception.threadId = fault.threadId;
    exception.exceptionRecord.exceptionCode = static_cast<std::uint32_t>(fault.signal);
    exception.exceptionRecord.exceptionFlags = static_cast<std::uint32_t>(fault.signalCode);
    exception.exceptionRecord.exceptionAddress = fault.address;
    exception.threadContext = contextLocation;
    directory[2] = {ExceptionStream, {sizeof exception, m_offset}};
    Append(&exception, sizeof exception);

    // The system's own description: "Linux <release> <version> <machine>".
    static utsname names;
    if (uname(&names) != 0)
        std::memset(&names, 0, sizeof names);
    static char description[sizeof names * 4];
    std::size_t used = 0;
    for (const char* part : {names.sysname, names.release, names.version, names.machine}) {
        std::size_t size = strnlen(part, sizeof names.release);
        if (used > 0)
            description[used++] = ' ';
        std::memcpy(description + used, part, size);
        used += size;
    }
    std::uint32_t csdRva = AppendString(description, used);
    Align();
    SystemInfo system;
    FillSystemInfo(system, csdRva, names);
    directory[3] = {SystemInfoStream, {sizeof system, m_offset}};
    Append(&system, sizeof system);

    for (std::size_t i = 0; i < ModuleCount; ++i)
        Modules[i].nameRva = AppendString(NamePool + Modules[i].nameOffset, Modules[i].nameSize);
    Align();
    std::uint32_t count = static_cast<std::uint32_t>(ModuleCount);
    directory[4] = {ModuleListStream, {static_cast<std::uint32_t>(sizeof count + count * sizeof(Module)), m_offset}};
    Append(&count, sizeof count);
    for (std::size_t i = 0; i < ModuleCount; ++i) {
        Module module{};
        module.baseOfImage = Modules[i].start;
        std::uint64_t size = Modules[i].end - Modules[i].start;
        module.sizeOfImage = static_cast<std::uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
        module.moduleNameRva = Modules[i].nameRva;
        Append(&module, sizeof module);
    }
    Align();
    MiscInfo misc{sizeof misc, MiscProcessId, fault.processId, 0, 0, 0};
    directory[5] = {MiscInfoStream, {sizeof misc, m_offset}};
    Append(&misc, sizeof misc);
    Flush();

    Header header{};
    header.signature = Signature;
    header.version = Version;
    header.numberOfStreams = StreamCount;
    header.streamDirectoryRva = sizeof header;
    header.timeDateStamp = static_cast<std::uint32_t>(std::time(nullptr));
    unsigned char front[sizeof header + sizeof directory];
    std::memcpy(front, &header, sizeof header);
    std::memcpy(front + sizeof header, directory, sizeof directory);
    if (pwrite(m_fd, front, sizeof front, 0) != static_cast<ssize_t>(sizeof front))
        m_failed = true;
    return !m_failed;
}

}
