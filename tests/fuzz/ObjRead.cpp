// fuzz-target-of: engine
// OBJ text read into a mesh: the reader's triangles turned into vertices, bounds measured and
// tangents computed. Every vertex must come from a checked index, so nothing reads outside the
// reader's arrays.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Graphics/Resources/Mesh.h"

#include <cstdint>

namespace ObjReadCases {

using namespace Orlavane;

LF_FUZZ_TARGET(ObjRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    FuzzSetup::InputCopy bytes(data, size);
    Mesh mesh;
    mesh.LoadFromMemory(String::FromLiteral("fuzz.obj"), bytes.Text());
    FuzzSetup::Check(mesh.GetVertices().Size() == static_cast<std::size_t>(mesh.GetTriangleCount()) * 3);
    mesh.ComputeTangents();
    FuzzSetup::Check(!(mesh.GetBoundingRadius() < 0.0f));
    return 0;
}

} // namespace ObjReadCases
