#version 450 core
// The avatar's sprite: its instance rows already place the square in device coordinates.
layout(location = 0) in vec3 position;
layout(location = 8) in vec2 texcoord;
layout(location = 9) in vec4 world0;
layout(location = 10) in vec4 world1;
layout(location = 11) in vec4 world2;
layout(location = 0) out vec2 uv;
out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vec4 p = vec4(position, 1.0);
    gl_Position = vec4(dot(p, world0), dot(p, world1), 0.0, 1.0);
    uv = texcoord;
}
