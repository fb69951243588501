#pragma once
// A ".trr" text data file holding one typed object under its root member "resource". The resource
// owns the object; a reload reads a new one and refreshes what was made from the old.
#include "Meta/Variants/RefVariant.h"
#include "Resource/Resource.h"

namespace Orlavane {

class TrrResource : public Resource {
public:
    TrrResource();
    ~TrrResource() override;

    void Load(const String& path) override;
    void LoadFromMemory(const String& path, StringRange bytes) override;
    void Unload() override;
    // Reads the file again into a new object. A file that no longer reads cleanly is reported and
    // the old object stays, so a half-saved edit never replaces good values. After a good read,
    // live objects of a reloaded prototype and the running system of a reloaded system file take
    // the new reloadable values (ReloadHooks).
    void Reload() override;

    // The object read from the file and its type; no data before a load or after a failed read.
    const RefVariant& GetObject() const { return m_object; }

private:
    RefVariant m_object;
};

LF_META_DECLARE(TrrResource)

}
