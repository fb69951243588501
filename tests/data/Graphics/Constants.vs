#version 450 core
// Every vertex-stage constant of the renderer's contract, and the instance rows as a clip-space
// placement.
layout(std140, row_major) uniform Constants {
    mat4 viewMatrix;
    mat4 projMatrix;
    mat4 viewProjMatrix;
    mat4 modelMatrix;
    mat4 normalViewMatrix;
    vec4 scale;
    float scale_y;
    vec4 pos_to_uv;
    vec4 buffer_dim;
    float near_plane;
    float far_plane;
};
layout(location = 0) in vec3 position;
layout(location = 9) in vec4 world0;
layout(location = 10) in vec4 world1;
layout(location = 11) in vec4 world2;
layout(location = 0) out vec4 kept;
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    vec4 p = vec4(position, 1.0);
    gl_Position = vec4(dot(p, world0), dot(p, world1), dot(p, world2), 1.0);
    kept = viewMatrix[0] + projMatrix[0] + viewProjMatrix[0] + modelMatrix[0] + normalViewMatrix[0] + scale + pos_to_uv +
           buffer_dim + vec4(scale_y, near_plane, far_plane, 0.0);
}
