# Rewrites includes moved by "engine/Graphics splits by concept: debug drawing in Debug/, the device resources (meshes, the OBJ reader, textures, pixel buffers, shaders, vertex buffers and declarations, render targets) in Resources/, and the frame (passes, space passes, targets, resizing, space constants, viewport fit, messages) in Frame/; files move only"; run: git ls-files '*.cpp' '*.h' | xargs sed -i -f scripts/moves/2026-12-13-graphics-split.sed
s#"Graphics/Debug.h"#"Graphics/Debug/Debug.h"#g
s#"Graphics/DebugAttribData.h"#"Graphics/Debug/DebugAttribData.h"#g
s#"Graphics/DebugLines.h"#"Graphics/Debug/DebugLines.h"#g
s#"Graphics/Mesh.h"#"Graphics/Resources/Mesh.h"#g
s#"Graphics/ObjReader.h"#"Graphics/Resources/ObjReader.h"#g
s#"Graphics/Texture.h"#"Graphics/Resources/Texture.h"#g
s#"Graphics/DynamicTexture.h"#"Graphics/Resources/DynamicTexture.h"#g
s#"Graphics/PixelBuffer.h"#"Graphics/Resources/PixelBuffer.h"#g
s#"Graphics/Shader.h"#"Graphics/Resources/Shader.h"#g
s#"Graphics/ShaderConstant.h"#"Graphics/Resources/ShaderConstant.h"#g
s#"Graphics/VertexBuffer.h"#"Graphics/Resources/VertexBuffer.h"#g
s#"Graphics/VertexDeclaration.h"#"Graphics/Resources/VertexDeclaration.h"#g
s#"Graphics/RenderTarget.h"#"Graphics/Resources/RenderTarget.h"#g
s#"Graphics/GraphicsPass.h"#"Graphics/Frame/GraphicsPass.h"#g
s#"Graphics/GraphicsTargets.h"#"Graphics/Frame/GraphicsTargets.h"#g
s#"Graphics/ViewportFit.h"#"Graphics/Frame/ViewportFit.h"#g
