#pragma once

#include "Streaming/SeStreamTypes.h"

namespace SE::StreamMgr
{
// Turns file ids and names into open files for the streaming manager.
//
// Both opens return SE_Success, SE_FileNotFound, SE_InvalidParameter or SE_Fail. On entry syncOpen
// tells whether the caller needs the file open now; on success it tells whether the resolver opened
// it (size and handle filled) or left the open to the I/O thread.
class ISeFileLocationResolver
{
public:
    virtual ~ISeFileLocationResolver() = default;

    virtual SERESULT OpenById(
        SeFileID fileId, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc) = 0;
    virtual SERESULT OpenByName(
        const SeWChar* fileName, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc) = 0;
};
} // namespace SE::StreamMgr
