#include "Graphics/GL/GLFormats.h"

#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/VertexComponents.h"
#include "Math/RGBA.h"
#include "Meta/MetaData.h"

namespace Orlavane {

const GLTextureFormat* TextureFormatOf(int dxgiFormat)
{
    static constexpr GLTextureFormat rgba8{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, false};
    static constexpr GLTextureFormat bgra8{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, false};
    static constexpr GLTextureFormat bgrx8{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, true, false};
    static constexpr GLTextureFormat r16ui{GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, false, true};
    static constexpr GLTextureFormat r32f{GL_R32F, GL_RED, GL_FLOAT, false, false};
    static constexpr GLTextureFormat rgba16f{GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, false, false};
    static constexpr GLTextureFormat rgba16{GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, false, false};
    static constexpr GLTextureFormat rgba32f{GL_RGBA32F, GL_RGBA, GL_FLOAT, false, false};
    static constexpr GLTextureFormat depth32f{GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, false, false};
    switch (dxgiFormat) {
    case DxgiFormat::R8G8B8A8Unorm:
        return &rgba8;
    case DxgiFormat::B8G8R8A8Unorm:
        return &bgra8;
    case DxgiFormat::B8G8R8X8Unorm:
        return &bgrx8;
    case DxgiFormat::R16Uint:
        return &r16ui;
    case DxgiFormat::R32Float:
        return &r32f;
    case DxgiFormat::R16G16B16A16Float:
        return &rgba16f;
    case DxgiFormat::R16G16B16A16Unorm:
        return &rgba16;
    case DxgiFormat::R32G32B32A32Float:
        return &rgba32f;
    case DxgiFormat::R32Typeless:
    case DxgiFormat::D32Float:
        return &depth32f;
    default:
        return nullptr;
    }
}

bool VertexFormatOf(const MetaData* type, GLVertexFormat& format)
{
    struct Entry {
        MetaData* type;
        GLVertexFormat format;
    };
    static const Entry table[] = {
        {GetMetaData<NoAlignVector2>(), {2, GL_FLOAT, GL_FALSE}},
        {GetMetaData<NoAlignVector3>(), {3, GL_FLOAT, GL_FALSE}},
        {GetMetaData<NoAlignVector4>(), {4, GL_FLOAT, GL_FALSE}},
        {GetMetaData<Short2N>(), {2, GL_SHORT, GL_TRUE}},
        {GetMetaData<Short4N>(), {4, GL_SHORT, GL_TRUE}},
        {GetMetaData<Half2>(), {2, GL_HALF_FLOAT, GL_FALSE}},
        {GetMetaData<Half4>(), {4, GL_HALF_FLOAT, GL_FALSE}},
        {GetMetaData<UShort2N>(), {2, GL_UNSIGNED_SHORT, GL_TRUE}},
        // B8G8R8A8: the bytes of an RGBA in memory order, read as normalised BGRA.
        {GetMetaData<RGBA>(), {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}},
    };
    for (const Entry& entry : table) {
        if (entry.type == type) {
            format = entry.format;
            return true;
        }
    }
    return false;
}

namespace {

// Marks a number the table leaves out (GL_ZERO and GL_NONE are both 0, so neither can).
constexpr GLenum Missing = 0xFFFFFFFFu;

template <std::size_t N>
bool Lookup(const GLenum (&table)[N], int value, GLenum& result)
{
    if (value < 1 || static_cast<std::size_t>(value) > N || table[value - 1] == Missing)
        return false;
    result = table[value - 1];
    return true;
}

}

bool BlendFactorOf(int value, GLenum& factor)
{
    static constexpr GLenum table[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
        GL_SRC_ALPHA_SATURATE, Missing, Missing, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_SRC1_COLOR,
        GL_ONE_MINUS_SRC1_COLOR, GL_SRC1_ALPHA, GL_ONE_MINUS_SRC1_ALPHA};
    return Lookup(table, value, factor);
}

bool BlendOpOf(int value, GLenum& op)
{
    static constexpr GLenum table[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return Lookup(table, value, op);
}

bool ComparisonOf(int value, GLenum& function)
{
    static constexpr GLenum table[] = {
        GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return Lookup(table, value, function);
}

bool CullModeOf(int value, GLenum& face, bool& enabled)
{
    static constexpr GLenum table[] = {GL_BACK, GL_FRONT, GL_BACK};
    if (!Lookup(table, value, face))
        return false;
    enabled = value != 1;
    return true;
}

bool FillModeOf(int value, GLenum& mode)
{
    static constexpr GLenum table[] = {Missing, GL_LINE, GL_FILL};
    return Lookup(table, value, mode);
}

}
