#pragma once
// The render targets of the frame, described by name in a data file: pixel format, size (in
// pixels or as a fraction of the viewport) and whether the target has a depth buffer of its own.
// A reload adds and replaces descriptions and sets the changed flag for the renderer to rebuild;
// a description whose name left the file stays.
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Resource/Resource.h"

namespace Orlavane {

class GraphicsTargets : public Resource {
public:
    struct RenderTargetData {
        // The key the description is stored under; not read from the file.
        String name;
        // One of "R8G8B8A8", "B8G8R8X8", "R16", "R32f", "R16G16B16A16f", "R16G16B16A16",
        // "R32G32B32A32f"; the default names none of them.
        String m_format = String::FromLiteral("A8R8G8B8");
        int m_width = 0;
        int m_height = 0;
        // When not 0, the viewport's size times this, truncated.
        float m_widthFraction = 0.0f;
        float m_heightFraction = 0.0f;
        bool m_depth = false;
    };
    using BufferMap = HashMap<String, RenderTargetData>;

    // Reads the file whole and loads it from memory.
    void Load(const String& path) override;
    // Reads "RenderTargets" under the root "GraphicsTargets" into the map, replacing equal keys.
    void LoadFromMemory(const String& path, StringRange bytes) override;
    // Loads the resource's own file again and sets the changed flag.
    void Reload() override;

    const BufferMap& GetBuffers() const { return m_buffers; }
    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

private:
    BufferMap m_buffers;
    bool m_changed = false;
};

// Reads a file of the renderer's data whole into resource.
void LoadRendererFile(Resource& resource, const String& path);

LF_META_DECLARE(GraphicsTargets)
LF_META_DECLARE(GraphicsTargets::RenderTargetData)
LF_META_DECLARE(GraphicsTargets::BufferMap)

}
