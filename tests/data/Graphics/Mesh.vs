#version 450 core
// A mesh vertex placed by one matrix, its texture coordinate passed on.
layout(std140, row_major) uniform Constants { mat4 viewProjMatrix; };
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 normal;
layout(location = 8) in vec2 texcoord;
layout(location = 0) out vec2 uv;
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    gl_Position = vec4(position, 1.0) * viewProjMatrix;
    uv = texcoord;
}
