#pragma once
// Vertex usage codes (the Direct3D 9 declaration usages) and their semantic names.
namespace Orlavane::VertexUsage {

constexpr int Position = 0, BlendWeight = 1, BlendIndices = 2, Normal = 3, PSize = 4, TexCoord = 5, Tangent = 6,
              Binormal = 7, TessFactor = 8, PositionT = 9, Color = 10, Fog = 11, Depth = 12, Sample = 13, Unknown = 14;

// "POSITION" ... "UNKNOWN"; a code outside the table gives "UNKNOWN".
const char* SemanticName(int usage);

}
