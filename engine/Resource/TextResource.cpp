#include "Resource/TextResource.h"

#include "Containers/Allocation.h"
#include "Containers/FailIf.h"
#include "FileIO/FileIO.h"
#include "Meta/MetaData.h"
#include "Resource/ResourceRegistration.h"

#include <cstdint>
#include <cstring>

namespace Orlavane {

LF_META_DEFINE(TextResource, "TextResource", RegisterResourceType<TextResource>)

TextResource::~TextResource()
{
    Unload();
}

void TextResource::Load(const String& path)
{
    Unload();
    std::uint32_t size = 0;
    m_text = ReadWholeFile(path, size);
    LF_FAIL_IF(!m_text, void(), "Couldn't read the text file %s!", path.CStr());
    m_size = static_cast<i32>(size);
}

void TextResource::LoadFromMemory(const String&, StringRange bytes)
{
    Unload();
    std::size_t size = bytes.Size();
    m_text = static_cast<char*>(AlignedAlloc(size + 1));
    if (size)
        std::memcpy(m_text, bytes.first, size);
    m_text[size] = '\0';
    m_size = static_cast<i32>(size);
}

void TextResource::Unload()
{
    AlignedFree(m_text);
    m_text = nullptr;
    m_size = 0;
}

void TextResource::Reload()
{
}

StringRange TextResource::Range() const
{
    if (!m_text)
        return StringRange();
    return StringRange::FromSize(m_text, static_cast<std::size_t>(m_size));
}

}
