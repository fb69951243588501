#version 450 core
// A light volume placed by the light's matrices; the model and model-view matrices are affine, so
// their corners add nothing, but keep them declared.
layout(std140, row_major) uniform Constants {
    mat4 modelMatrix;
    mat4 modelViewMatrix;
    mat4 modelViewProjMatrix;
};
layout(location = 0) in vec3 position;
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    gl_Position = vec4(position, 1.0) * modelViewProjMatrix;
    gl_Position.w += modelMatrix[3][3] + modelViewMatrix[3][3] - 2.0;
}
