#version 450 core
// Debug lines: a position and a colour per vertex, placed by one matrix.
layout(std140, row_major) uniform Constants { mat4 modelViewProj; };
layout(location = 0) in vec3 pos;
layout(location = 4) in vec4 color;
layout(location = 0) out vec4 vertexColor;
out gl_PerVertex { vec4 gl_Position; };

void main()
{
    gl_Position = vec4(pos, 1.0) * modelViewProj;
    vertexColor = color;
}
