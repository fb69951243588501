#pragma once

#include "Streaming/LowLevelIO/CSeFilePackageLUT.h"

namespace SE::StreamMgr
{
// A loaded file package: its header's look-up tables in one block of memory that also holds the
// package object itself.
class CSeFilePackage
{
public:
    // The package list of the low-level I/O, newest first.
    CSeFilePackage* pNextItem = nullptr;
    CSeFilePackageLUT lut;

    // Ends the package and returns its memory.
    virtual void Destroy();

    uint32_t GetPackageID() const { return m_uPackageID; }
    virtual SeFileHandle GetHandle() const = 0;

protected:
    CSeFilePackage(uint32_t packageId, uint32_t headerSize, SeMemPoolId poolId, void* headerMemory, bool ownPool)
        : m_uPackageID(packageId), m_uHeaderSize(headerSize), m_iPoolId(poolId), m_pHeaderMemory(headerMemory),
          m_bOwnPool(ownPool)
    {
    }
    virtual ~CSeFilePackage() = default;

    // Returns the header block (which holds the package object) to its pool.
    static void ReleaseMemory(SeMemPoolId poolId, void* headerMemory, bool ownPool);

    uint32_t m_uPackageID;
    uint32_t m_uHeaderSize; // 8 + the header size written in the file
    SeMemPoolId m_iPoolId;
    void* m_pHeaderMemory;
    bool m_bOwnPool; // the pool was made for this package alone
};
} // namespace SE::StreamMgr
