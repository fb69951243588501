#version 450 core
// Passes triangles through unchanged; reads the camera and view constants the geometry stage gets.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
layout(std140, row_major) uniform Constants {
    vec4 cam_pos;
    vec4 cam_forward;
    mat4 viewMatrix;
    mat4 projMatrix;
    mat4 viewProjMatrix;
};
in gl_PerVertex { vec4 gl_Position; } gl_in[];
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    vec4 all = cam_pos + cam_forward + viewMatrix[0] + projMatrix[0] + viewProjMatrix[0];
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position + vec4(0.0, 0.0, 0.0, all.x == 1e30 ? 1.0 : 0.0);
        EmitVertex();
    }
    EndPrimitive();
}
