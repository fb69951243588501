#include "Graphics/GL/VertexUsage.h"

namespace Orlavane::VertexUsage {

const char* SemanticName(int usage)
{
    static constexpr const char* names[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD",
        "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT", "COLOR", "FOG", "DEPTH", "SAMPLE", "UNKNOWN"};
    return usage >= 0 && usage <= Unknown ? names[usage] : names[Unknown];
}

}
