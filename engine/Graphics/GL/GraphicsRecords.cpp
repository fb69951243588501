// The records delete their device objects, only while the device that made them is up.
#include "Graphics/GL/GLDevice.h"
#include "Graphics/GL/GraphicsRecords.h"

namespace Orlavane {

TextureData::~TextureData()
{
    if (!Alive() || !texture)
        return;
    ForgetTextureName(texture);
    glDeleteTextures(1, &texture);
}

SurfaceData::~SurfaceData()
{
    if (!Alive())
        return;
    if (!backBuffer)
        glDeleteFramebuffers(1, &framebuffer);
    if (depthTexture) {
        ForgetTextureName(depthTexture);
        glDeleteTextures(1, &depthTexture);
    }
}

BufferData::~BufferData()
{
    if (Alive())
        glDeleteBuffers(1, &buffer);
}

VertexDeclarationData::~VertexDeclarationData()
{
    if (Alive())
        glDeleteVertexArrays(1, &vertexArray);
}

ShaderData::~ShaderData()
{
    if (!Alive())
        return;
    glDeleteProgram(vertexShader);
    glDeleteProgram(pixelShader);
    glDeleteProgram(geometryShader);
    if (constants.buffer) {
        ForgetConstantBuffer(constants.buffer);
        glDeleteBuffers(1, &constants.buffer);
    }
}

}
