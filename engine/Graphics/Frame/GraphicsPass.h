#pragma once
// The passes one space draws, in order, described in a data file: shaders, draw groups, the
// targets written and read, what is cleared, and the blend, depth and raster settings. An int
// setting of -1 keeps what was in force before the pass; any other value is the Direct3D 11 value
// of its kind (PipelineState.h).
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Math/Vector.h"
#include "Meta/MetaData.h"
#include "Resource/Resource.h"

namespace Orlavane {

class GraphicsPass : public Resource {
public:
    using FloatConstantMap = HashMap<String, float>;

    struct alignas(16) Pass {
        String m_name;
        String m_vshader;
        String m_pshader;
        // Left unbound when the resource manager holds no resource of this name.
        String m_gshader;
        Vector m_clearColor = Vector(0.0f, 0.0f, 0.0f, 1.0f);
        float m_clearDepth = 1.0f;
        bool m_enableAlpha = true;
        bool m_shouldClearColor = false;
        bool m_shouldClearDepth = false;
        bool m_wireframeEnabled = false;
        int m_alphaDestBlendMode = -1;
        int m_alphaSourceBlendMode = -1;
        int m_blendOp = 1;
        int m_cullMode = -1;
        bool m_zTestEnabled = true;
        bool m_zWriteEnabled = true;
        int m_zTestMode = -1;
        int m_depthBias = 0;
        float m_scaledSlopeDepthBias = 0.0f;
        // Drawn only while an object of this name exists, when not empty.
        String m_ifObjectExists;
        // Written, as one float each, into the pixel shader's constants before drawing.
        FloatConstantMap m_floatConstantsPixel;
        // "FullscreenQuad", "FadeScreen", "Lights", "DebugDraw" or a draw group; none skips the pass.
        StringArray m_drawGroups;
        // Targets written, at most three; targets read, at most four ("<target>-Depth" reads its
        // depth buffer, "ColorMap" the level's colour volume).
        StringArray m_outputs;
        StringArray m_inputs;
    };
    using PassArray = Array<Pass>;

    // Reads the file whole and loads it from memory.
    void Load(const String& path) override;
    // The passes of "Passes" under the root "GraphicsPass", in file order, replacing all before.
    void LoadFromMemory(const String& path, StringRange bytes) override;
    // Loads the resource's own file again.
    void Reload() override;

    const PassArray& GetPasses() const { return m_passes; }

private:
    PassArray m_passes;
};

LF_META_DECLARE(GraphicsPass)
LF_META_DECLARE(GraphicsPass::Pass)
LF_META_DECLARE(GraphicsPass::PassArray)
LF_META_DECLARE(GraphicsPass::FloatConstantMap)

}
