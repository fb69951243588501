#version 450 core
// The avatar's sprite: its instance rows already place the square in device coordinates, scaled
// by the avatar's scale. The renderer's built-in quad spans -1 to 1; it is halved here so that the
// scale is the sprite's full width and height, as it is every mesh's size, and the figure matches
// the 2D controller's body.
layout(location = 0) in vec3 position;
layout(location = 8) in vec2 texcoord;
layout(location = 9) in vec4 world0;
layout(location = 10) in vec4 world1;
layout(location = 11) in vec4 world2;
layout(location = 0) out vec2 uv;
out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vec4 p = vec4(0.5 * position.xy, position.z, 1.0);
    gl_Position = vec4(dot(p, world0), dot(p, world1), 0.0, 1.0);
    uv = texcoord;
}
