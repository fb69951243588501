#pragma once

#include "Streaming/ISeStdStream.h"
#include "Streaming/LowLevelIO/CSeFilePackage.h"

namespace SE::StreamMgr
{
// A package file on disk: read through one standard stream that keeps the file open, so that the
// files inside are read in place through its handle.
class CSeDiskPackage : public CSeFilePackage
{
public:
    // Opens the package through the streaming manager and reads its header, with the header
    // memory from the given pool (-1: a pool of its own). The stream creation's result when the
    // file cannot be opened, SE_Fail for a bad header or when memory runs out.
    static SERESULT Create(
        const SeWChar* fileName, uint32_t packageId, SeMemPoolId poolId, CSeDiskPackage*& outPackage);

    void Destroy() override;
    SeFileHandle GetHandle() const override { return m_hFile; }

private:
    CSeDiskPackage(uint32_t packageId, uint32_t headerSize, SeMemPoolId poolId, void* headerMemory, bool ownPool,
        ISeStdStream* stream, uint32_t blockSize)
        : CSeFilePackage(packageId, headerSize, poolId, headerMemory, ownPool), m_pStream(stream),
          m_uBlockSize(blockSize), m_hFile(stream->GetFileDescriptor()->hFile)
    {
    }

    ISeStdStream* m_pStream;
    uint32_t m_uBlockSize;
    SeFileHandle m_hFile;
};
} // namespace SE::StreamMgr
