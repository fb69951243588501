#version 450 core
// The full-screen quad: positions are already in clip space.
layout(location = 0) in vec3 position;
layout(location = 8) in vec2 texcoord;
layout(location = 0) out vec2 uv;
out gl_PerVertex { vec4 gl_Position; };

void main()
{
    gl_Position = vec4(position.xy, 0.0, 1.0);
    uv = texcoord;
}
