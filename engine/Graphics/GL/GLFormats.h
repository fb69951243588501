#pragma once
// The device's names for the formats and state values the renderer keeps as DXGI and Direct3D 11
// numbers. Device layer only.
#include "Meta/PrimitiveTypes.h"

#include <epoxy/gl.h>

namespace Orlavane {

class MetaData;

struct GLTextureFormat {
    GLenum internalFormat;
    // How pixels move to and from the processor.
    GLenum format;
    GLenum type;
    // B8G8R8X8 samples its alpha as 1.
    bool alphaIsOne;
    // Unsigned integer texels: sampled only without filtering.
    bool integer;
};

// Null for a number no texture can have (0 included).
const GLTextureFormat* TextureFormatOf(int dxgiFormat);

struct GLVertexFormat {
    GLint components;
    GLenum type;
    GLboolean normalized;
};

// False for a member type that is no vertex component.
bool VertexFormatOf(const MetaData* type, GLVertexFormat& format);

// Direct3D 11 state values; false outside their tables.
bool BlendFactorOf(int value, GLenum& factor);
bool BlendOpOf(int value, GLenum& op);
bool ComparisonOf(int value, GLenum& function);
bool CullModeOf(int value, GLenum& face, bool& enabled);
bool FillModeOf(int value, GLenum& mode);

}
