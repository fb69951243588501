#version 450 core
// A point light's volume, a cube around the light: its corners in view space for the glow.
layout(std140, row_major) uniform Constants {
    mat4 modelViewMatrix;
    mat4 modelViewProjMatrix;
};
layout(location = 0) in vec3 position;
layout(location = 0) out vec3 viewPosition;
out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vec4 p = vec4(position, 1.0);
    viewPosition = (p * modelViewMatrix).xyz;
    gl_Position = p * modelViewProjMatrix;
}
