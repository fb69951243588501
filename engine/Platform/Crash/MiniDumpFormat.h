#pragma once
// The records of the minidump file format, byte for byte as the debuggers read them: all fields
// little-endian, packed to 4 bytes. Offsets into the file (RVAs) are 32-bit.
#include <cstddef>
#include <cstdint>

namespace Orlavane::MiniDump {

constexpr std::uint32_t Signature = 0x504D444D; // "MDMP"
constexpr std::uint32_t Version = 0xA793;

enum StreamType : std::uint32_t {
    ThreadListStream = 3,
    ModuleListStream = 4,
    MemoryListStream = 5,
    ExceptionStream = 6,
    SystemInfoStream = 7,
    MiscInfoStream = 15,
};

constexpr std::uint16_t ArchitectureAmd64 = 9;
// The platform identifier that Linux dumps carry; their exception codes are signal numbers and
// their exception flags the signal's code.
constexpr std::uint32_t PlatformLinux = 0x8201;

// CONTEXT_AMD64 with its control, integer, segment and floating-point parts.
constexpr std::uint32_t ContextAmd64 = 0x00100000;
constexpr std::uint32_t ContextFlags = ContextAmd64 | 0x1 | 0x2 | 0x4 | 0x8;

#pragma pack(push, 4)

struct Header {
    std::uint32_t signature;
    std::uint32_t version;
    std::uint32_t numberOfStreams;
    std::uint32_t streamDirectoryRva;
    std::uint32_t checkSum;
    std::uint32_t timeDateStamp;
    std::uint64_t flags;
};

struct LocationDescriptor {
    std::uint32_t dataSize;
    std::uint32_t rva;
};

struct Directory {
    std::uint32_t streamType;
    LocationDescriptor location;
};

struct MemoryDescriptor {
    std::uint64_t startOfMemoryRange;
    LocationDescriptor memory;
};

struct Thread {
    std::uint32_t threadId;
    std::uint32_t suspendCount;
    std::uint32_t priorityClass;
    std::uint32_t priority;
    std::uint64_t teb;
    MemoryDescriptor stack;
    LocationDescriptor threadContext;
};

struct FixedFileInfo {
    std::uint32_t fields[13];
};

struct Module {
    std::uint64_t baseOfImage;
    std::uint32_t sizeOfImage;
    std::uint32_t checkSum;
    std::uint32_t timeDateStamp;
    std::uint32_t moduleNameRva;
    FixedFileInfo versionInfo;
    LocationDescriptor cvRecord;
    LocationDescriptor miscRecord;
    std::uint64_t reserved0;
    std::uint64_t reserved1;
};

struct Exception {
    std::uint32_t exceptionCode;
    std::uint32_t exceptionFlags;
    std::uint64_t exceptionRecord;
    std::uint64_t exceptionAddress;
    std::uint32_t numberParameters;
    std::uint32_t unusedAlignment;
    std::uint64_t exceptionInformation[15];
};

struct ExceptionStreamRecord {
    std::uint32_t threadId;
    std::uint32_t alignment;
    Exception exceptionRecord;
    LocationDescriptor threadContext;
};

struct SystemInfo {
    std::uint16_t processorArchitecture;
    std::uint16_t processorLevel;
    std::uint16_t processorRevision;
    std::uint8_t numberOfProcessors;
    std::uint8_t productType;
    std::uint32_t majorVersion;
    std::uint32_t minorVersion;
    std::uint32_t buildNumber;
    std::uint32_t platformId;
    std::uint32_t csdVersionRva;
    std::uint16_t suiteMask;
    std::uint16_t reserved2;
    std::uint32_t vendorId[3];
    std::uint32_t versionInformation;
    std::uint32_t featureInformation;
    std::uint32_t amdExtendedCpuFeatures;
};

// MINIDUMP_MISC_INFO; only the process identifier is given.
constexpr std::uint32_t MiscProcessId = 1;
struct MiscInfo {
    std::uint32_t sizeOfInfo;
    std::uint32_t flags1;
    std::uint32_t processId;
    std::uint32_t processCreateTime;
    std::uint32_t processUserTime;
    std::uint32_t processKernelTime;
};

// The x86-64 CONTEXT record; floatSave is the FXSAVE area.
struct ContextAmd64Record {
    std::uint64_t homes[6];
    std::uint32_t contextFlags;
    std::uint32_t mxCsr;
    std::uint16_t segCs, segDs, segEs, segFs, segGs, segSs;
    std::uint32_t eFlags;
    std::uint64_t dr0, dr1, dr2, dr3, dr6, dr7;
    std::uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    std::uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    std::uint64_t rip;
    std::uint8_t floatSave[512];
    std::uint8_t vectorRegister[26 * 16];
    std::uint64_t vectorControl;
    std::uint64_t debugControl;
    std::uint64_t lastBranchToRip;
    std::uint64_t lastBranchFromRip;
    std::uint64_t lastExceptionToRip;
    std::uint64_t lastExceptionFromRip;
};

#pragma pack(pop)

static_assert(sizeof(Header) == 32);
static_assert(sizeof(Directory) == 12);
static_assert(sizeof(Thread) == 48);
static_assert(sizeof(Module) == 108);
static_assert(sizeof(ExceptionStreamRecord) == 168);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(MiscInfo) == 24);
static_assert(sizeof(ContextAmd64Record) == 1232);
static_assert(offsetof(ContextAmd64Record, rax) == 120);
static_assert(offsetof(ContextAmd64Record, rip) == 248);
static_assert(offsetof(ContextAmd64Record, floatSave) == 256);

}
