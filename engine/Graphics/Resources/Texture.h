#pragma once
// An image file loaded as a resource. The GPU texture needs the device, which starts after
// prototypes and levels may already have loaded textures; so a texture keeps its path (or, from
// an archive, its bytes) and makes the GPU texture later: on demand, on the engine's
// "LoadTexture", or through the pending list "AddTextureToArray" fills for the deferred loader.
#include "Containers/Array.h"
#include "Containers/Handle.h"
#include "Graphics/GL/GraphicsRecords.h"
#include "Resource/Resource.h"

namespace Orlavane {

class Texture : public Resource {
public:
    // What "AddTextureToArray" fills: texture pointers, in entries wide enough to hold them.
    using PendingList = Array<u64>;

    Texture() = default;
    ~Texture() override;

    // A new path is stored and waits; the texture's own path again makes it anew at once.
    void Load(const String& path) override;
    // Keeps a copy of the bytes and makes the texture when the device is up.
    void LoadFromMemory(const String& path, StringRange bytes) override;
    // Marks the texture for making again; path and bytes stay.
    void Unload() override;
    // Loads its own path again (a colour volume becomes a plain texture).
    void Reload() override;

    // Makes the GPU texture; false when it was made already or the device is down. A texture
    // without path or bytes is reported and counts as made.
    bool Create();
    // Remakes the made texture as a volume of 32 slices laid side by side in the image.
    void MakeVolume();

    bool IsCreated() const { return m_created; }
    bool IsVolume() const { return m_volume; }
    const String& GetPath() const { return m_path; }
    const Handle<TextureData>& GetTexture() const { return m_texture; }
    int GetInputSlot() const { return m_inputSlot; }
    void SetInputSlot(int slot) { m_inputSlot = slot; }
    // The file's bytes when loaded from memory, else null.
    const char* GetKeptBytes() const { return m_keptBytes; }
    int GetKeptSize() const { return m_keptSize; }

protected:
    bool m_created = false;
    Handle<TextureData> m_texture;

private:
    struct HookTarget {
        Texture* texture;
    };

    // Connects "LoadTexture", "AddTextureToArray" and "ReloadFiles" on the engine, once.
    void ConnectHooks();

    String m_path;
    int m_inputSlot = 0;
    char* m_keptBytes = nullptr;
    int m_keptSize = 0;
    bool m_volume = false;
    // Shared with the hooks, which outlive the texture on the engine's messager: cleared when
    // the texture goes, so they do nothing afterwards.
    Handle<HookTarget> m_hooks;
};

LF_META_DECLARE(Texture)
LF_META_DECLARE(Texture::PendingList)

}
