#version 450 core
// An instanced mesh whose instance rows place it straight in clip space, without the camera.
layout(location = 0) in vec3 position;
layout(location = 9) in vec4 world0;
layout(location = 10) in vec4 world1;
layout(location = 11) in vec4 world2;
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    vec4 p = vec4(position, 1.0);
    gl_Position = vec4(dot(p, world0), dot(p, world1), dot(p, world2), 1.0);
}
