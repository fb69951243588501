#pragma once
// The demo frame in plain OpenGL 4.5 (the peer of the demo-frame pair), on a context of its own made
// on the same window with the same attributes: the game's own shader files as separable programs,
// the cube read from "Cube.obj" by tinyobjloader, a 4 × 4 white texture with its mip chain, and per
// frame the same five steps as the Graphics frame of the demo scene: the back buffer cleared, the
// physics pass (the projected wall's ids into a 16-bit target, depth tested as the game's pass is), the scene pass (the four
// cubes instanced into an RGBA8 target with depth), the composite onto the back buffer, the back
// buffer blitted upside down onto the window and swapped, and the physics target read straight into
// memory, as the engine reads it when its staging copy has the target's size. The instances' world
// rows are rebuilt and uploaded every frame, as the engine does when its clock has stepped.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <tiny_obj_loader.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class PlainGLDemoFrame {
public:
    using Matrix4 = std::array<float, 16>; // row-major, row vectors: p' = p × M

    struct Scene {
        int width = 0;
        int height = 0;
        Matrix4 view{};
        Matrix4 projection{};
        Matrix4 normalView{};
        std::vector<Matrix4> cubes; // the scene pass's instances
        std::vector<Matrix4> projected; // the physics pass's instances
        unsigned objectId = 0; // the projected objects' physics bits
    };

    PlainGLDemoFrame(const std::string& resources, Scene scene) : m_scene(std::move(scene))
    {
        m_window = SDL_GL_GetCurrentWindow();
        m_outer = SDL_GL_GetCurrentContext();
        if (!m_window || !m_outer) {
            m_failure = "no current window and context to share";
            return;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context) {
            m_failure = SDL_GetError();
            return;
        }
        SDL_GL_SetSwapInterval(0);
        Build(resources);
        Leave();
    }
    ~PlainGLDemoFrame()
    {
        if (m_context) {
            Enter();
            glDeleteProgramPipelines(1, &m_pipeline);
            glDeleteSamplers(1, &m_sampler);
            for (GLuint program : {m_meshVs, m_meshPs, m_physicsPs, m_quadVs, m_compositePs})
                glDeleteProgram(program);
            GLuint buffers[] = {m_cube, m_quad, m_instances, m_vertexConstants, m_pixelConstants};
            glDeleteBuffers(5, buffers);
            GLuint arrays[] = {m_cubeLayout, m_quadLayout};
            glDeleteVertexArrays(2, arrays);
            GLuint textures[] = {m_white, m_sceneColor, m_sceneDepth, m_physicsIds, m_physicsDepth, m_backBuffer};
            glDeleteTextures(7, textures);
            GLuint framebuffers[] = {m_sceneTarget, m_physicsTarget, m_backTarget};
            glDeleteFramebuffers(3, framebuffers);
            Leave();
            SDL_GL_DeleteContext(m_context);
        }
    }
    PlainGLDemoFrame(const PlainGLDemoFrame&) = delete;
    PlainGLDemoFrame& operator=(const PlainGLDemoFrame&) = delete;

    // Empty when everything was made; else what was not.
    const std::string& Failure() const { return m_failure; }
    // The peer's context made current on the window, and the engine's given back.
    void Enter() { SDL_GL_MakeCurrent(m_window, m_context); }
    void Leave() { SDL_GL_MakeCurrent(m_window, m_outer); }

    void Frame()
    {
        const int w = m_scene.width;
        const int h = m_scene.height;
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glClearNamedFramebufferfv(m_backTarget, GL_COLOR, 0, black);

        const Matrix4 viewProjection = Multiply(m_scene.view, m_scene.projection);
        struct {
            Matrix4 viewProj;
            Matrix4 normalView;
        } vertexConstants{viewProjection, m_scene.normalView};
        glNamedBufferSubData(m_vertexConstants, 0, sizeof(vertexConstants), &vertexConstants);
        glViewport(0, 0, w, h);
        glBindProgramPipeline(m_pipeline);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_vertexConstants);
        glBindBufferBase(GL_UNIFORM_BUFFER, 1, m_pixelConstants);

        // Physics: the projected objects' ids as the game's physics pass draws them, back faces
        // culled, depth tested and written, no blending.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_physicsTarget);
        const GLuint noId[4] = {0, 0, 0, 0};
        glClearBufferuiv(GL_COLOR, 0, noId);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glUseProgramStages(m_pipeline, GL_VERTEX_SHADER_BIT, m_meshVs);
        glUseProgramStages(m_pipeline, GL_FRAGMENT_SHADER_BIT, m_physicsPs);
        const GLuint id[4] = {m_scene.objectId, 0, 0, 0};
        glNamedBufferSubData(m_pixelConstants, 0, sizeof(id), id);
        DrawInstances(m_scene.projected);

        // Scene: the cubes under the fixed light, with the physics pass's culling and depth.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_sceneTarget);
        const float sky[4] = {0.08f, 0.09f, 0.12f, 1.0f};
        glClearBufferfv(GL_COLOR, 0, sky);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
        glUseProgramStages(m_pipeline, GL_FRAGMENT_SHADER_BIT, m_meshPs);
        const float material[8] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}; // tex_offset, alpha, ...
        glNamedBufferSubData(m_pixelConstants, 0, sizeof(material), material);
        glBindTextureUnit(0, m_white);
        glBindSampler(0, m_sampler);
        DrawInstances(m_scene.cubes);

        // Composite: the scene onto the back buffer, no depth.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_backTarget);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgramStages(m_pipeline, GL_VERTEX_SHADER_BIT, m_quadVs);
        glUseProgramStages(m_pipeline, GL_FRAGMENT_SHADER_BIT, m_compositePs);
        glNamedBufferSubData(m_pixelConstants, 0, 4 * sizeof(float), material);
        glBindTextureUnit(0, m_sceneColor);
        glBindVertexArray(m_quadLayout);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindTextureUnit(0, 0);

        // Present: the back buffer upside down onto the window (its row 0 is the top).
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GL_GetDrawableSize(m_window, &windowWidth, &windowHeight);
        glBlitNamedFramebuffer(
            m_backTarget, 0, 0, 0, w, h, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(m_window);

        m_pixels.resize(std::size_t(w) * h);
        glGetTextureImage(m_physicsIds, 0, GL_RED_INTEGER, GL_UNSIGNED_SHORT,
            static_cast<GLsizei>(m_pixels.size() * sizeof(std::uint16_t)), m_pixels.data());
    }

    // The physics image the last frame read back.
    const std::vector<std::uint16_t>& Pixels() const { return m_pixels; }
    // The scene target's texels, RGBA8, row 0 first.
    std::vector<std::uint32_t> SceneImage() const
    {
        std::vector<std::uint32_t> texels(std::size_t(m_scene.width) * m_scene.height);
        glGetTextureImage(m_sceneColor, 0, GL_RGBA, GL_UNSIGNED_BYTE,
            static_cast<GLsizei>(texels.size() * sizeof(std::uint32_t)), texels.data());
        return texels;
    }

private:
    struct Vertex {
        float position[3];
        float normal[4];
        float texcoord[2];
    };
    struct Instance {
        float world[3][4];
    };

    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b)
    {
        Matrix4 out{};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                for (int k = 0; k < 4; ++k)
                    out[row * 4 + column] += a[row * 4 + k] * b[k * 4 + column];
        return out;
    }

    // The world matrices' first three columns as instance rows, uploaded, and the cube drawn once
    // per instance.
    void DrawInstances(const std::vector<Matrix4>& worlds)
    {
        m_instanceData.clear();
        for (const Matrix4& world : worlds) {
            Instance instance;
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 4; ++row)
                    instance.world[column][row] = world[row * 4 + column];
            m_instanceData.push_back(instance);
        }
        glNamedBufferSubData(
            m_instances, 0, GLsizeiptr(m_instanceData.size() * sizeof(Instance)), m_instanceData.data());
        glBindVertexArray(m_cubeLayout);
        glDrawArraysInstanced(GL_TRIANGLES, 0, m_cubeVertices, GLsizei(worlds.size()));
    }

    void Build(const std::string& resources)
    {
        const std::string shaders = resources + "/Default/Shaders/";
        m_meshVs = Program(GL_VERTEX_SHADER, shaders + "Mesh.vs");
        m_meshPs = Program(GL_FRAGMENT_SHADER, shaders + "Mesh.ps");
        m_physicsPs = Program(GL_FRAGMENT_SHADER, shaders + "PhysicsId.ps");
        m_quadVs = Program(GL_VERTEX_SHADER, shaders + "FullscreenQuad.vs");
        m_compositePs = Program(GL_FRAGMENT_SHADER, shaders + "Composite.ps");
        for (GLuint program : {m_meshVs, m_quadVs})
            BindConstants(program, 0);
        for (GLuint program : {m_meshPs, m_physicsPs, m_compositePs})
            BindConstants(program, 1);
        glCreateProgramPipelines(1, &m_pipeline);
        // The game's matrices are made for row 0 at the top and depth from 0 to 1; its cubes show the
        // faces this winding keeps.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glFrontFace(GL_CCW);

        BuildCube(resources + "/Default/Meshes/Cube.obj");
        BuildQuad();
        glCreateBuffers(1, &m_vertexConstants);
        glNamedBufferStorage(m_vertexConstants, 2 * sizeof(Matrix4), nullptr, GL_DYNAMIC_STORAGE_BIT);
        glCreateBuffers(1, &m_pixelConstants);
        glNamedBufferStorage(m_pixelConstants, 8 * sizeof(float), nullptr, GL_DYNAMIC_STORAGE_BIT);

        const std::vector<std::uint32_t> white(16, 0xffffffffu);
        glCreateTextures(GL_TEXTURE_2D, 1, &m_white);
        glTextureStorage2D(m_white, 3, GL_RGBA8, 4, 4);
        glTextureSubImage2D(m_white, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        glGenerateTextureMipmap(m_white);
        glCreateSamplers(1, &m_sampler);
        glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        const int w = m_scene.width;
        const int h = m_scene.height;
        m_sceneTarget = Target(GL_RGBA8, w, h, m_sceneColor, &m_sceneDepth);
        m_physicsTarget = Target(GL_R16UI, w, h, m_physicsIds, &m_physicsDepth);
        m_backTarget = Target(GL_RGBA8, w, h, m_backBuffer, nullptr);
        if (m_failure.empty() && glGetError() != GL_NO_ERROR)
            m_failure = "a GL call failed while building";
    }

    GLuint Program(GLenum stage, const std::string& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        const std::string source = text.str();
        const char* sources[] = {source.c_str()};
        GLuint program = glCreateShaderProgramv(stage, 1, sources);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked && m_failure.empty()) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof(log), nullptr, log);
            m_failure = path + ": " + log;
        }
        return program;
    }

    static void BindConstants(GLuint program, GLuint binding)
    {
        const GLuint block = glGetUniformBlockIndex(program, "Constants");
        if (block != GL_INVALID_INDEX)
            glUniformBlockBinding(program, block, binding);
    }

    void BuildCube(const std::string& path)
    {
        std::ifstream file(path);
        tinyobj::attrib_t attributes;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warning;
        std::string error;
        if (!tinyobj::LoadObj(&attributes, &shapes, &materials, &warning, &error, &file)) {
            m_failure = "tinyobjloader read no cube: " + error;
            return;
        }
        std::vector<Vertex> vertices;
        for (const tinyobj::shape_t& shape : shapes)
            for (const tinyobj::index_t& corner : shape.mesh.indices) {
                Vertex v{};
                for (int i = 0; i < 3; ++i) {
                    v.position[i] = attributes.vertices[3 * corner.vertex_index + i];
                    v.normal[i] = attributes.normals[3 * corner.normal_index + i];
                }
                v.texcoord[0] = attributes.texcoords[2 * corner.texcoord_index];
                v.texcoord[1] = 1.0f - attributes.texcoords[2 * corner.texcoord_index + 1];
                vertices.push_back(v);
            }
        m_cubeVertices = int(vertices.size());
        glCreateBuffers(1, &m_cube);
        glNamedBufferStorage(m_cube, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), 0);
        glCreateBuffers(1, &m_instances);
        glNamedBufferStorage(m_instances, 64 * sizeof(Instance), nullptr, GL_DYNAMIC_STORAGE_BIT);

        glCreateVertexArrays(1, &m_cubeLayout);
        glVertexArrayVertexBuffer(m_cubeLayout, 0, m_cube, 0, sizeof(Vertex));
        glVertexArrayVertexBuffer(m_cubeLayout, 1, m_instances, 0, sizeof(Instance));
        glVertexArrayBindingDivisor(m_cubeLayout, 1, 1);
        Attribute(m_cubeLayout, 0, 0, 3, offsetof(Vertex, position));
        Attribute(m_cubeLayout, 1, 0, 4, offsetof(Vertex, normal));
        Attribute(m_cubeLayout, 8, 0, 2, offsetof(Vertex, texcoord));
        for (GLuint row = 0; row < 3; ++row)
            Attribute(m_cubeLayout, 9 + row, 1, 4, row * 4 * sizeof(float));
    }

    void BuildQuad()
    {
        // Two triangles over the whole target, v down as the back buffer's rows run.
        const Vertex corners[] = {{{-1, -1, 0}, {}, {0, 1}}, {{1, -1, 0}, {}, {1, 1}}, {{1, 1, 0}, {}, {1, 0}},
            {{-1, -1, 0}, {}, {0, 1}}, {{1, 1, 0}, {}, {1, 0}}, {{-1, 1, 0}, {}, {0, 0}}};
        glCreateBuffers(1, &m_quad);
        glNamedBufferStorage(m_quad, sizeof(corners), corners, 0);
        glCreateVertexArrays(1, &m_quadLayout);
        glVertexArrayVertexBuffer(m_quadLayout, 0, m_quad, 0, sizeof(Vertex));
        Attribute(m_quadLayout, 0, 0, 3, offsetof(Vertex, position));
        Attribute(m_quadLayout, 8, 0, 2, offsetof(Vertex, texcoord));
    }

    static void Attribute(GLuint layout, GLuint location, GLuint binding, GLint size, GLuint offset)
    {
        glEnableVertexArrayAttrib(layout, location);
        glVertexArrayAttribFormat(layout, location, size, GL_FLOAT, GL_FALSE, offset);
        glVertexArrayAttribBinding(layout, location, binding);
    }

    // A framebuffer of one colour texture of this format and, when asked, a 32-bit float depth.
    static GLuint Target(GLenum format, int w, int h, GLuint& color, GLuint* depth)
    {
        GLuint framebuffer = 0;
        glCreateFramebuffers(1, &framebuffer);
        glCreateTextures(GL_TEXTURE_2D, 1, &color);
        glTextureStorage2D(color, 1, format, w, h);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, color, 0);
        if (depth) {
            glCreateTextures(GL_TEXTURE_2D, 1, depth);
            glTextureStorage2D(*depth, 1, GL_DEPTH_COMPONENT32F, w, h);
            glNamedFramebufferTexture(framebuffer, GL_DEPTH_ATTACHMENT, *depth, 0);
        }
        return framebuffer;
    }

    Scene m_scene;
    std::string m_failure;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_outer = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_pipeline = 0;
    GLuint m_meshVs = 0, m_meshPs = 0, m_physicsPs = 0, m_quadVs = 0, m_compositePs = 0;
    GLuint m_cube = 0, m_quad = 0, m_instances = 0, m_vertexConstants = 0, m_pixelConstants = 0;
    GLuint m_cubeLayout = 0, m_quadLayout = 0;
    GLuint m_white = 0, m_sampler = 0;
    GLuint m_sceneColor = 0, m_sceneDepth = 0, m_physicsIds = 0, m_physicsDepth = 0, m_backBuffer = 0;
    GLuint m_sceneTarget = 0, m_physicsTarget = 0, m_backTarget = 0;
    int m_cubeVertices = 0;
    std::vector<Instance> m_instanceData;
    std::vector<std::uint16_t> m_pixels;
};
