#pragma once

#include "Streaming/ISeFileLocationResolver.h"
#include "Streaming/ISeIOHookBlocking.h"
#include "Streaming/LowLevelIO/CSeFileLocationBase.h"

namespace SE::StreamMgr
{
// Files on disk: the resolver that opens them under the location's paths, and the blocking hook
// that reads and writes them on its device's I/O thread.
class CSeDefaultIOHookBlocking : public ISeFileLocationResolver, public ISeIOHookBlocking, public CSeFileLocationBase
{
public:
    CSeDefaultIOHookBlocking() = default;
    // Restores nothing: Term releases what Init made.
    ~CSeDefaultIOHookBlocking() override = default;

    // Becomes the manager's resolver when it has none and creates a blocking device; SE_Fail when
    // the device cannot be made. With asyncOpen, files are opened on the I/O thread unless a caller
    // needs them at once.
    SERESULT Init(const SeStreamingDeviceSettings& settings, bool asyncOpen = false);
    // Leaves the manager's resolver and destroys the device.
    virtual void Term();

    SeDeviceID GetDeviceID() const { return m_uDeviceID; }

    SERESULT OpenById(
        SeFileID fileId, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc) override;
    SERESULT OpenByName(const SeWChar* fileName, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen,
        SeFileDesc& outDesc) override;

    SERESULT Close(SeFileDesc& fileDesc) override;
    uint32_t GetBlockSize(SeFileDesc& fileDesc) override;
    SERESULT Read(
        SeFileDesc& fileDesc, const SeHookHeuristics& heuristics, void* buffer, SeHookTransfer& transfer) override;
    SERESULT Write(
        SeFileDesc& fileDesc, const SeHookHeuristics& heuristics, void* buffer, SeHookTransfer& transfer) override;

protected:
    // Opens the file at the path, or leaves it to the I/O thread.
    SERESULT OpenPath(const SeWChar* path, SeOpenMode openMode, bool& syncOpen, SeFileDesc& outDesc);

    SeDeviceID m_uDeviceID = SE_INVALID_DEVICE_ID;
    bool m_bAsyncOpen = false;
};
} // namespace SE::StreamMgr
