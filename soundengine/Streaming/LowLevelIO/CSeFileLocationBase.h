#pragma once

#include "Streaming/SeStreamTypes.h"

namespace SE::StreamMgr
{
// Turns file names and ids into paths: base path, then the bank or audio-source path, then the
// current language's folder for language-specific files. Paths hold at most 259 characters.
class CSeFileLocationBase
{
public:
    CSeFileLocationBase();
    virtual ~CSeFileLocationBase() = default;

    // SE_InvalidParameter when the path with the longer of the other two paths and the current
    // language would not fit; otherwise stored.
    SERESULT SetBasePath(const SeWChar* path);
    SERESULT SetBankPath(const SeWChar* path);
    SERESULT SetAudioSrcPath(const SeWChar* path);

    // SE_InvalidParameter for a null or too long name, SE_Fail when the path would not fit.
    SERESULT GetFullFilePath(
        const SeWChar* fileName, const SeFileOpenFlags* flags, SeOpenMode openMode, SeWChar* outPath) const;
    // "%u.bnk" for a soundbank (codec 0), "%u.wem" otherwise; flags of company 0 or 1 are required.
    SERESULT GetFullFilePath(SeFileID fileId, const SeFileOpenFlags* flags, SeWChar* outPath) const;

protected:
    SeWChar m_szBasePath[SE_MAX_PATH];
    SeWChar m_szBankPath[SE_MAX_PATH];
    SeWChar m_szAudioSrcPath[SE_MAX_PATH];
};
} // namespace SE::StreamMgr
