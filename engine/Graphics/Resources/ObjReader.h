#pragma once
// The small Wavefront OBJ reader behind meshes: positions, normals, texture coordinates and faces
// turned into triangles, nothing else. A malformed line is reported on the standard output with
// the name given and the line counter, skipped, and reading goes on.
#include "Containers/Array.h"
#include "Meta/PrimitiveTypes.h"

#include <cstddef>

namespace Orlavane {

struct ObjPosition {
    float x, y, z, w;
};

struct ObjNormal {
    float x, y, z;
};

struct ObjTexcoord {
    float u, v, w;
};

// One triangle of a face. Indices are 1-based as in the file; 0 stands for an index the face
// form does not give.
struct ObjTriangle {
    // Which indices the face gave: 1 positions only, 3 with normals, 7 with texture coordinates
    // and normals.
    enum Form : u32 { PositionsOnly = 1, WithNormals = 3, WithAll = 7 };

    u16 position[3];
    u16 normal[3];
    u16 texcoord[3];
    u32 mask;
};

struct ObjData {
    Array<ObjPosition> positions;
    Array<ObjNormal> normals;
    Array<ObjTexcoord> texcoords;
    Array<ObjTriangle> triangles;
};

// Reads at most length bytes, stopping early at a zero byte. Lines end at a run of '\r' and '\n'
// (blank lines are not counted); the last line needs no line break. Numbers are read in the "C"
// locale whatever the process's locale.
ObjData ReadObjText(const char* name, const char* text, std::size_t length);

}
