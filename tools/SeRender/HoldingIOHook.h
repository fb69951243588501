#pragma once
// SeRender's disk hook: files on disk, where the reads of a file named by a script are held back
// until it is released, so that a script can show what waits for a stream. A file held when it
// opens is read on a device of its own, so that the other files' reads go on meanwhile.
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

namespace SE::Tools
{
class HoldingIOHook final : public StreamMgr::CSeDefaultIOHookBlocking
{
public:
    // The blocking device every file is read on, and the one for held files.
    SERESULT Start(const SeStreamingDeviceSettings& settings);
    void Term() override;

    // The name as the bank refers to the file ("<id>.wem" for a streamed media).
    void Hold(const std::string& fileName);
    void Release(const std::string& fileName);
    void ReleaseAll();

    SERESULT OpenById(
        SeFileID fileId, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc) override;
    SERESULT OpenByName(const SeWChar* fileName, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen,
        SeFileDesc& outDesc) override;
    SERESULT Read(
        SeFileDesc& fileDesc, const SeHookHeuristics& heuristics, void* buffer, SeHookTransfer& transfer) override;

private:
    // The opened file's name, kept where its descriptor can point at it.
    void Name(SeFileDesc& desc, const std::string& fileName);

    std::mutex m_mutex;
    std::condition_variable m_released;
    std::set<std::string> m_names;
    std::set<std::string> m_held;
    SeDeviceID m_heldDeviceID = SE_INVALID_DEVICE_ID;
};
} // namespace SE::Tools
