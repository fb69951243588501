#pragma once

#include "Streaming/ISeStdStream.h"
#include "Streaming/SeStreamTypes.h"

namespace SE
{
class ISeAutoStream;

// The one object through which the sound engine reads files.
class ISeStreamMgr
{
public:
    // The process's manager, null while none exists.
    static ISeStreamMgr* Get() { return m_pStreamMgr; }

    // Destroys every device, then the manager and its pool; the pool destruction's result.
    virtual SERESULT Destroy() = 0;
    // No profiling interface: null.
    virtual void* GetStreamMgrProfile() = 0;

    // Flags may be null. With openSynchronously the file is opened before the call returns;
    // otherwise the resolver may leave the open to the I/O thread.
    virtual SERESULT CreateStdById(SeFileID fileId, SeFileOpenFlags* flags, SeOpenMode openMode,
        ISeStdStream*& outStream, bool openSynchronously) = 0;
    virtual SERESULT CreateStdByName(const SeWChar* fileName, SeFileOpenFlags* flags, SeOpenMode openMode,
        ISeStdStream*& outStream, bool openSynchronously) = 0;
    virtual SERESULT CreateAutoById(SeFileID fileId, SeFileOpenFlags* flags, const SeAutoStmHeuristics& heuristics,
        SeAutoStmBufSettings* bufferSettings, ISeAutoStream*& outStream, bool openSynchronously) = 0;
    virtual SERESULT CreateAutoByName(const SeWChar* fileName, SeFileOpenFlags* flags,
        const SeAutoStmHeuristics& heuristics, SeAutoStmBufSettings* bufferSettings, ISeAutoStream*& outStream,
        bool openSynchronously) = 0;

protected:
    virtual ~ISeStreamMgr();

    static ISeStreamMgr* m_pStreamMgr;
};
} // namespace SE
