#include "Meta/MetaTypeOrder.h"

#include <cstring>

namespace Orlavane {

namespace {

// Every reflected type of the program in the order its record is numbered. Records are built by
// static initialisers whose order the linker decides; this table gives them their ids instead, so
// start-up registers types (and hands out component ids) in the same order on every build.
const char* const s_metaTypeOrder[] = {
    "MetaSpecialProperty - Do Not Use", "StringRange", "String", "StringBuilder",
    "Engine", "StringArray", "System", "SystemManager",
    "Array<float>", "TimeSpace", "Path", "GameObjectManager",
    "ObjectGroup", "Array< ObjectGroup >", "Array< uint >", "Level",
    "GameObjectInstance", "Array<GameObjectInstance>", "LevelProperties", "Name",
    "GameObjectHandle", "GameObject", "ObjectComponent", "GameObjectPrototype",
    "Children", "ObjectSpace", "Transform", "Gameplay",
    "Array<Variant>", "Analytics", "AnalyticsSpace", "Screenshot",
    "Array< Screenshot >", "Settings", "ProjectedPlayer", "ProjectedPlayer::Circle",
    "Array<ProjectedPlayer::Circle>", "PlayerController", "AnimationInfo", "AnimationInfo::Frame",
    "AnimationInfo::State", "AnimationInfo::NameAndState", "AnimationInfo::StateMap", "Trigger3D",
    "Animation", "Timeline", "ObjectSlot", "TimelineTriggers",
    "Array<ObjectSlot>", "Array<TimelineTriggers>", "Rail", "Array< Transform >",
    "RailPlayer", "RotatingComponent", "LevelPortal", "LevelRequirements",
    "GameplaySpace", "Array<String>", "GameplaySpace::SaveData", "GameplaySpace::PrevLevelData",
    "Array<GameplaySpace::PrevLevelData>", "StringVariantMap", "GameplayGlobalsImpl", "GameplayUpdateBase",
    "PixelController", "ActionList", "Keyframe", "PropertyKeys",
    "Array<Keyframe>", "Array<PropertyKeys>", "Action", "BlockingActions",
    "Background2DComponent", "Projected", "ProjectedSpace", "Graphics",
    "PhysicsID", "Array<PhysicsID>", "Debug::Vertex", "GraphicsContext::TextureData",
    "GraphicsContext::SurfaceData", "GraphicsContext::BufferData", "GraphicsContext::VertexDeclarationData", "GraphicsContext::ShaderConstants",
    "GraphicsContext::ShaderData", "Camera", "RenderComponent", "PointLight",
    "Texture", "GraphicsSpace", "Array<u16>", "InstanceVertex",
    "Mesh::Vertex", "Mesh", "Array<Mesh::Vertex>", "DynamicTexture",
    "RenderTarget", "PixelShader", "VertexShader", "GeometryShader",
    "Shader", "VertexElement", "VertexDeclaration", "Array<VertexElement>",
    "VertexBuffer", "IndexBuffer", "Half2", "Half4",
    "Short4N", "Short2N", "UShort2N", "NoAlignVector2",
    "NoAlignVector3", "NoAlignVector4", "GraphicsPass", "GraphicsPass::Pass",
    "GraphicsPass::PassArray", "GraphicsPass::FloatConstantMap", "GraphicsTargets", "GraphicsTargets::RenderTargetData",
    "GraphicsTargets::BufferMap", "InputKey", "Input", "StringPair",
    "InputSpace", "InputSpace::MouseMessages", "InputSpace::SerializedMessageBindings", "IVector2",
    "Vector", "Matrix", "RGBA", "Quaternion",
    "MetaData", "MetaData*", "MetaTypeInfo", "Object",
    "MetaHashMap", "MetaArray", "MetaInherited", "MetaNumber",
    "MetaSpecialSerialize", "MetaNotPOD", "MetaComponent", "MetaComposite",
    "MetaSpecialStringize", "i8", "i16", "int",
    "i64", "u8", "u16", "uint",
    "u64", "float", "double", "bool",
    "void", "MetaClass", "MetaHandleHolder", "Physics",
    "RigidBody", "CollisionPair", "Collider", "ColliderType",
    "CollisionLayer", "PhysicsSpace", "ColliderSphere", "ColliderAABB",
    "ColliderBox", "ResourceManager", "ResourceManager::LoaderMap", "Resource",
    "TrrResource", "TextResource", "OutputManagerImpl", "OutputManager",
    "OutputHandler", "OutputHandlerWindow", "OutputHandlerFile", "OutputHandlerVS",
    "OutputHandlerStd", "VariantFunction", "GenericLambda", "Variant",
    "UI", "Browser", "Array<IVector2>", "BrowserOutputComponent",
    "WindowEventInfo", "KeyState", "MouseButtons", "WindowEvent",
    "WindowFormat", "Window", "Audio", "AudioListener",
    "AudioObject",
};

}

u32 MetaTypeOrderCount()
{
    return sizeof(s_metaTypeOrder) / sizeof(s_metaTypeOrder[0]);
}

i32 MetaTypeOrderIndex(const char* typeName)
{
    for (u32 i = 0; i < MetaTypeOrderCount(); ++i)
    {
        if (std::strcmp(s_metaTypeOrder[i], typeName) == 0)
            return static_cast<i32>(i);
    }
    return -1;
}

}
