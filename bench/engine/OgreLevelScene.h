#pragma once
// The level scene in Ogre 1.12 (the peer of the level-frame pair): its GL 3+ render system on a
// hidden window of the display, the spheres read from the same OBJ text by tinyobjloader into
// meshes, the textures made from the same texels, one entity a placement, eight point lights, and a
// 1280 × 720 render texture drawn by the camera and read back. Its materials light each vertex as
// Ogre's shader generator does by default: the engine's fixed light plus the eight lights within
// their reach, the texture sampled per pixel. Ogre keeps its GL context on a thread of its own, so
// that it never meets the engine's context on the main thread; each call waits for the thread's
// answer.
#include "LevelScene.h"

#include <OGRE/Ogre.h>
#include <tiny_obj_loader.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class OgreLevelScene {
public:
    OgreLevelScene()
    {
        m_thread = std::thread([this] { Serve(); });
        Call([this] { Build(); });
    }
    ~OgreLevelScene()
    {
        // Ogre's resources go before the root that owns their managers.
        Call([this] {
            m_meshes.clear();
            m_textures.clear();
            m_vertex.reset();
            m_fragment.reset();
            m_target = nullptr;
            m_root.reset();
            m_log.reset();
        });
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    OgreLevelScene(const OgreLevelScene&) = delete;
    OgreLevelScene& operator=(const OgreLevelScene&) = delete;

    // Empty when the scene was built; else why it was not.
    const std::string& Failure() const { return m_failure; }

    // One frame: the render texture drawn and read back into pixels.
    void Frame()
    {
        Call([this] { Draw(); });
    }

    const std::vector<unsigned char>& Pixels() const { return m_pixels; }

    // What the last frame drew.
    LevelScene::Figures Drawn()
    {
        LevelScene::Figures figures;
        Call([&] {
            if (!m_target)
                return;
            figures.triangles = static_cast<long long>(m_target->getStatistics().triangleCount);
            for (const Ogre::TexturePtr& texture : m_textures)
                figures.texels += static_cast<long long>(texture->getWidth()) * texture->getHeight();
            figures.textures = static_cast<int>(m_textures.size());
            figures.lights = static_cast<int>(m_scene->_getLightsAffectingFrustum().size());
            figures.width = static_cast<int>(m_target->getWidth());
            figures.height = static_cast<int>(m_target->getHeight());
        });
        return figures;
    }

private:
    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_job; });
            if (m_job) {
                std::function<void()> job = std::move(m_job);
                m_job = nullptr;
                lock.unlock();
                try {
                    job();
                } catch (const std::exception& error) {
                    m_failure = error.what();
                }
                lock.lock();
                m_done = true;
                m_wake.notify_all();
            } else if (m_stop) {
                return;
            }
        }
    }
    void Call(std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = std::move(job);
        m_done = false;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_done; });
    }

    void Build()
    {
        // Ogre's log stays in memory: the benchmark's output is its table.
        m_log = std::make_unique<Ogre::LogManager>();
        m_log->createLog("ogre.log", true, false, true);
        m_root = std::make_unique<Ogre::Root>("", "", "");
        m_root->loadPlugin(std::string(LF_OGRE_PLUGIN_DIR) + "/RenderSystem_GL3Plus");
        Ogre::RenderSystem* system = m_root->getRenderSystemByName("OpenGL 3+ Rendering Subsystem");
        if (!system) {
            m_failure = "Ogre has no GL 3+ render system";
            return;
        }
        m_root->setRenderSystem(system);
        m_root->initialise(false);
        Ogre::NameValuePairList options;
        options["hidden"] = "true";
        options["vsync"] = "false";
        m_root->createRenderWindow("LevelFrame", LevelScene::Width, LevelScene::Height, false, &options);
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

        m_scene = m_root->createSceneManager();
        MakePrograms();
        for (int i = 0; i < LevelScene::TextureCount; ++i)
            MakeTextureAndMaterial(i);
        for (int i = 0; i < LevelScene::MeshCount; ++i)
            m_meshes.push_back(ReadMesh(i));
        if (!m_failure.empty())
            return;

        const std::vector<LevelScene::Placement> objects = LevelScene::Objects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const LevelScene::Placement& object = objects[i];
            Ogre::Entity* entity = m_scene->createEntity(m_meshes[object.mesh]);
            entity->setMaterialName(Material(object.texture));
            Ogre::SceneNode* node =
                m_scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(object.x, object.y, object.z),
                    Ogre::Quaternion(Ogre::Radian(object.angle), Ogre::Vector3::UNIT_Z));
            node->setScale(object.scale, object.scale, object.scale);
            node->attachObject(entity);
        }
        for (const LevelScene::Light& light : LevelScene::Lights()) {
            Ogre::Light* made = m_scene->createLight();
            made->setType(Ogre::Light::LT_POINT);
            made->setDiffuseColour(light.r, light.g, light.b);
            made->setSpecularColour(0.0f, 0.0f, 0.0f);
            made->setAttenuation(light.radius, 1.0f, 0.0f, 0.0f);
            m_scene->getRootSceneNode()
                ->createChildSceneNode(Ogre::Vector3(light.x, light.y, light.z))
                ->attachObject(made);
        }

        Ogre::Camera* camera = m_scene->createCamera("LevelFrameCamera");
        camera->setNearClipDistance(LevelScene::Near);
        camera->setFarClipDistance(LevelScene::Far);
        camera->setFOVy(Ogre::Degree(60.0f));
        camera->setAspectRatio(static_cast<float>(LevelScene::Width) / static_cast<float>(LevelScene::Height));
        Ogre::SceneNode* eye = m_scene->getRootSceneNode()->createChildSceneNode(
            Ogre::Vector3(LevelScene::Eye[0], LevelScene::Eye[1], LevelScene::Eye[2]));
        eye->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
        eye->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        eye->attachObject(camera);

        Ogre::TexturePtr target = Ogre::TextureManager::getSingleton().createManual("LevelFrameTarget",
            Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, LevelScene::Width,
            LevelScene::Height, 0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
        m_target = target->getBuffer()->getRenderTarget();
        m_target->setAutoUpdated(false);
        Ogre::Viewport* viewport = m_target->addViewport(camera);
        viewport->setBackgroundColour(
            Ogre::ColourValue(LevelScene::Clear[0], LevelScene::Clear[1], LevelScene::Clear[2], LevelScene::Clear[3]));
        viewport->setClearEveryFrame(true);
        m_pixels.resize(static_cast<std::size_t>(LevelScene::Width) * LevelScene::Height * 4);
        // The first frames compile the driver's shaders and fill its caches.
        for (int frame = 0; frame < 3; ++frame)
            Draw();
    }

    void MakePrograms()
    {
        Ogre::HighLevelGpuProgramManager& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
        const std::string group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
        m_vertex = programs.createProgram("LevelFrameVertex", group, "glsl", Ogre::GPT_VERTEX_PROGRAM);
        m_vertex->setSource(R"(#version 330 core
in vec4 vertex;
in vec3 normal;
in vec2 uv0;
uniform mat4 worldViewProj;
uniform mat4 worldView;
uniform vec4 lightPosition[8];
uniform vec4 lightDiffuse[8];
uniform vec4 lightAttenuation[8];
out vec3 light;
out vec2 uv;
void main()
{
    gl_Position = worldViewProj * vertex;
    vec3 position = (worldView * vertex).xyz;
    vec3 n = normalize(mat3(worldView) * normal);
    light = vec3(min(1.0, 0.25 + 0.75 * max(dot(n, normalize(vec3(-0.4, 0.7, 0.6))), 0.0)));
    for (int i = 0; i < 8; ++i) {
        vec3 along = lightPosition[i].xyz - position;
        float distance = length(along);
        float falloff = clamp(1.0 - distance / max(lightAttenuation[i].x, 0.001), 0.0, 1.0);
        light += lightDiffuse[i].rgb * falloff * falloff * max(dot(n, along / max(distance, 0.001)), 0.0);
    }
    uv = uv0;
}
)");
        m_vertex->load();
        m_fragment = programs.createProgram("LevelFrameFragment", group, "glsl", Ogre::GPT_FRAGMENT_PROGRAM);
        m_fragment->setSource(R"(#version 330 core
in vec3 light;
in vec2 uv;
uniform sampler2D diffuseMap;
out vec4 result;
void main()
{
    vec4 albedo = texture(diffuseMap, uv);
    result = vec4(albedo.rgb * light, albedo.a);
}
)");
        m_fragment->load();
    }

    static std::string Material(int texture) { return "LevelFrameMaterial" + std::to_string(texture); }

    void MakeTextureAndMaterial(int index)
    {
        const std::string group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
        std::vector<unsigned char> texels = LevelScene::TexturePixels(index);
        Ogre::Image image;
        image.loadDynamicImage(texels.data(), LevelScene::TextureSide, LevelScene::TextureSide, 1, Ogre::PF_BYTE_RGBA);
        Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().loadImage(
            LevelScene::TextureName(index), group, image, Ogre::TEX_TYPE_2D, Ogre::MIP_DEFAULT);
        m_textures.push_back(texture);

        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(Material(index), group);
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(true);
        pass->setMaxSimultaneousLights(LevelScene::LightCount);
        pass->setVertexProgram(m_vertex->getName());
        pass->setFragmentProgram(m_fragment->getName());
        Ogre::GpuProgramParametersSharedPtr vertex = pass->getVertexProgramParameters();
        vertex->setNamedAutoConstant("worldViewProj", Ogre::GpuProgramParameters::ACT_WORLDVIEWPROJ_MATRIX);
        vertex->setNamedAutoConstant("worldView", Ogre::GpuProgramParameters::ACT_WORLDVIEW_MATRIX);
        vertex->setNamedAutoConstant(
            "lightPosition", Ogre::GpuProgramParameters::ACT_LIGHT_POSITION_VIEW_SPACE_ARRAY, LevelScene::LightCount);
        vertex->setNamedAutoConstant(
            "lightDiffuse", Ogre::GpuProgramParameters::ACT_LIGHT_DIFFUSE_COLOUR_ARRAY, LevelScene::LightCount);
        vertex->setNamedAutoConstant(
            "lightAttenuation", Ogre::GpuProgramParameters::ACT_LIGHT_ATTENUATION_ARRAY, LevelScene::LightCount);
        pass->getFragmentProgramParameters()->setNamedConstant("diffuseMap", 0);
        Ogre::TextureUnitState* unit = pass->createTextureUnitState();
        unit->setTexture(texture);
        unit->setTextureFiltering(Ogre::TFO_TRILINEAR);
        material->load();
    }

    // The sphere's OBJ text read by tinyobjloader into a triangle list without indices, as the
    // engine's meshes are drawn.
    Ogre::MeshPtr ReadMesh(int index)
    {
        std::istringstream text(LevelScene::SphereObj(index));
        tinyobj::attrib_t attributes;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warning;
        std::string error;
        if (!tinyobj::LoadObj(&attributes, &shapes, &materials, &warning, &error, &text)) {
            m_failure = "tinyobjloader read no sphere: " + error;
            return {};
        }
        Ogre::ManualObject object("LevelFrameSphere");
        object.begin(Material(0), Ogre::RenderOperation::OT_TRIANGLE_LIST);
        for (const tinyobj::shape_t& shape : shapes) {
            for (const tinyobj::index_t& corner : shape.mesh.indices) {
                const float* p = &attributes.vertices[3 * static_cast<std::size_t>(corner.vertex_index)];
                const float* n = &attributes.normals[3 * static_cast<std::size_t>(corner.normal_index)];
                const float* t = &attributes.texcoords[2 * static_cast<std::size_t>(corner.texcoord_index)];
                object.position(p[0], p[1], p[2]);
                object.normal(n[0], n[1], n[2]);
                object.textureCoord(t[0], 1.0f - t[1]);
            }
        }
        object.end();
        return object.convertToMesh(LevelScene::MeshName(index));
    }

    void Draw()
    {
        if (!m_target)
            return;
        m_target->update();
        m_target->copyContentsToMemory(Ogre::Box(0, 0, LevelScene::Width, LevelScene::Height),
            Ogre::PixelBox(LevelScene::Width, LevelScene::Height, 1, Ogre::PF_BYTE_RGBA, m_pixels.data()));
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_done = false;
    bool m_stop = false;

    std::string m_failure;
    std::unique_ptr<Ogre::LogManager> m_log;
    std::unique_ptr<Ogre::Root> m_root;
    Ogre::SceneManager* m_scene = nullptr;
    Ogre::HighLevelGpuProgramPtr m_vertex;
    Ogre::HighLevelGpuProgramPtr m_fragment;
    std::vector<Ogre::TexturePtr> m_textures;
    std::vector<Ogre::MeshPtr> m_meshes;
    Ogre::RenderTarget* m_target = nullptr;
    std::vector<unsigned char> m_pixels;
};
