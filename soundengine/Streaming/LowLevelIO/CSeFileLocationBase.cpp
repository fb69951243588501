#include "Streaming/LowLevelIO/CSeFileLocationBase.h"

#include "Platform/SeTextConv.h"
#include "Streaming/CSeStreamMgr.h"

#include <algorithm>
#include <cstdio>

namespace SE::StreamMgr
{
namespace
{
constexpr size_t MaxPathLength = SE_MAX_PATH - 1;
// Room that "%u.wem" or "%u.bnk" needs at most.
constexpr size_t IdFileNameLength = 15;

// Appends what fits within the path's limit.
void Append(SeWChar* path, const SeWChar* text)
{
    size_t length = WideLength(path);
    while (*text && length < MaxPathLength)
        path[length++] = *text++;
    path[length] = 0;
}

void Copy(SeWChar* path, const SeWChar* text)
{
    path[0] = 0;
    Append(path, text);
}

// The current language, or null when none is set.
const SeWChar* Language(const SeFileOpenFlags* flags)
{
    const SeWChar* language = CSeStreamMgr::GetCurrentLanguage();
    return flags && flags->bIsLanguageSpecific && language[0] ? language : nullptr;
}
} // namespace

CSeFileLocationBase::CSeFileLocationBase()
{
    m_szBasePath[0] = 0;
    m_szBankPath[0] = 0;
    m_szAudioSrcPath[0] = 0;
}

SERESULT CSeFileLocationBase::SetBasePath(const SeWChar* path)
{
    if (!path)
        return SE_InvalidParameter;
    const size_t longest = std::max(WideLength(m_szBankPath), WideLength(m_szAudioSrcPath));
    if (WideLength(path) + longest + WideLength(CSeStreamMgr::GetCurrentLanguage()) + 1 > MaxPathLength)
        return SE_InvalidParameter;
    Copy(m_szBasePath, path);
    return SE_Success;
}

SERESULT CSeFileLocationBase::SetBankPath(const SeWChar* path)
{
    if (!path)
        return SE_InvalidParameter;
    if (WideLength(path) + WideLength(m_szBasePath) + WideLength(CSeStreamMgr::GetCurrentLanguage()) + 1
        > MaxPathLength)
        return SE_InvalidParameter;
    Copy(m_szBankPath, path);
    return SE_Success;
}

SERESULT CSeFileLocationBase::SetAudioSrcPath(const SeWChar* path)
{
    if (!path)
        return SE_InvalidParameter;
    if (WideLength(path) + WideLength(m_szBasePath) + WideLength(CSeStreamMgr::GetCurrentLanguage()) + 1
        > MaxPathLength)
        return SE_InvalidParameter;
    Copy(m_szAudioSrcPath, path);
    return SE_Success;
}

SERESULT CSeFileLocationBase::GetFullFilePath(
    const SeWChar* fileName, const SeFileOpenFlags* flags, SeOpenMode openMode, SeWChar* outPath) const
{
    if (!fileName)
        return SE_InvalidParameter;
    size_t count = WideLength(fileName);
    if (count >= SE_MAX_PATH)
        return SE_InvalidParameter;

    const bool wholePath =
        flags && flags->uCompanyID == SE_COMPANY_ID_ENGINE && flags->uCodecID == SE_CODEC_ID_FULL_PATH;
    Copy(outPath, wholePath ? u"" : m_szBasePath);

    if (flags && openMode == SE_OpenModeRead)
    {
        if (flags->uCompanyID == SE_COMPANY_ID_ENGINE && flags->uCodecID == SE_CODEC_ID_BANK)
        {
            Append(outPath, m_szBankPath);
            count += WideLength(m_szBankPath);
            if (count >= SE_MAX_PATH)
                return SE_Fail;
        }
        if (const SeWChar* language = Language(flags))
        {
            Append(outPath, language);
            Append(outPath, u"\\");
            count += WideLength(language) + 1;
            if (count >= SE_MAX_PATH)
                return SE_Fail;
        }
    }
    if (count + WideLength(outPath) >= SE_MAX_PATH)
        return SE_Fail;
    Append(outPath, fileName);
    return SE_Success;
}

SERESULT CSeFileLocationBase::GetFullFilePath(SeFileID fileId, const SeFileOpenFlags* flags, SeWChar* outPath) const
{
    if (!flags || (flags->uCompanyID != SE_COMPANY_ID_ENGINE && flags->uCompanyID != SE_COMPANY_ID_EXTERNAL))
        return SE_Fail;
    const bool isBank = flags->uCodecID == SE_CODEC_ID_BANK;
    const SeWChar* folder = isBank ? m_szBankPath : m_szAudioSrcPath;
    if (WideLength(m_szBasePath) + WideLength(folder) >= SE_MAX_PATH)
        return SE_Fail;
    Copy(outPath, m_szBasePath);
    Append(outPath, folder);

    if (const SeWChar* language = Language(flags))
    {
        if (WideLength(outPath) + WideLength(language) + 1 > MaxPathLength)
            return SE_Fail;
        Append(outPath, language);
        Append(outPath, u"\\");
    }

    const size_t length = WideLength(outPath);
    if (SE_MAX_PATH - length < IdFileNameLength)
        return SE_Fail;
    char name[IdFileNameLength + 1];
    std::snprintf(name, sizeof(name), isBank ? "%u.bnk" : "%u.wem", fileId);
    size_t i = 0;
    for (; name[i]; ++i)
        outPath[length + i] = static_cast<SeWChar>(name[i]);
    outPath[length + i] = 0;
    return SE_Success;
}
} // namespace SE::StreamMgr
