#version 450 core
// An instanced mesh vertex: placed by its instance's world rows, its normal carried into view
// space for lighting.
layout(std140, row_major) uniform Constants {
    mat4 viewProjMatrix;
    mat4 normalViewMatrix;
};
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 normal;
layout(location = 8) in vec2 texcoord;
layout(location = 9) in vec4 world0;
layout(location = 10) in vec4 world1;
layout(location = 11) in vec4 world2;
layout(location = 0) out vec2 uv;
layout(location = 1) out vec3 viewNormal;
out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vec4 p = vec4(position, 1.0);
    vec4 world = vec4(dot(p, world0), dot(p, world1), dot(p, world2), 1.0);
    gl_Position = world * viewProjMatrix;
    vec3 worldNormal = vec3(dot(normal.xyz, world0.xyz), dot(normal.xyz, world1.xyz), dot(normal.xyz, world2.xyz));
    viewNormal = (vec4(worldNormal, 0.0) * normalViewMatrix).xyz;
    uv = texcoord;
}
