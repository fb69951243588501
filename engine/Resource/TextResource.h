#pragma once
// A file's bytes as they are, for pages, scripts and other text. Text resources never reload: a
// page that needs fresh text reads its file itself.
#include "Meta/PrimitiveTypes.h"
#include "Resource/Resource.h"

namespace Orlavane {

class TextResource : public Resource {
public:
    TextResource() = default;
    ~TextResource() override;

    void Load(const String& path) override;
    void LoadFromMemory(const String& path, StringRange bytes) override;
    void Unload() override;
    void Reload() override;

    // The bytes with a NUL after the last one; null before a load and after Unload.
    const char* GetText() const { return m_text; }
    // The number of bytes, the NUL not counted.
    i32 GetSize() const { return m_size; }
    StringRange Range() const;

private:
    char* m_text = nullptr;
    i32 m_size = 0;
};

LF_META_DECLARE(TextResource)

}
