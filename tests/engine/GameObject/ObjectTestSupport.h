#pragma once
// For object-model tests: a scratch "./Resources" tree (entered for the test), a resource manager
// over it and an engine with its object manager. A test writes the files it needs, then Start()s.
#include "../Meta/MetaTestSupport.h"
#include "TestComponents.h"
#include "TestSupport.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Resource/ResourceManager.h"

#include <filesystem>
#include <memory>
#include <string>

class ObjectTest : public MetaTest {
protected:
    ObjectTest()
        : m_previousPath(std::filesystem::current_path()), m_previousResources(Orlavane::ResourceManager::Instance())
    {
        std::filesystem::current_path(m_dir.Path());
        TestSupport::WriteWholeFile(m_dir / "Resources/Extensions.ext", "Extensions = {\n  .trr = TrrResource,\n}\n");
        WriteDefaults("");
        Orlavane::ComponentLog().clear();
    }
    ~ObjectTest() override
    {
        // Objects first, then the prototypes they were built from.
        m_engine.reset();
        m_resources.reset();
        Orlavane::ResourceManager::SetInstance(m_previousResources);
        std::filesystem::current_path(m_previousPath);
    }

    // "DefaultComponents.trr" naming the given component types (a comma-separated list).
    void WriteDefaults(const std::string& names)
    {
        Write("DefaultComponents.trr", "resource = {\n  StringArray = [ " + names + " ],\n}\n");
    }
    // A prototype file whose body holds its members.
    void WritePrototype(const std::string& name, const std::string& body)
    {
        Write(name + ".trr", "resource = {\n  GameObjectPrototype = {\n" + body + "\n  },\n}\n");
    }
    void Write(const std::string& file, const std::string& content)
    {
        TestSupport::WriteWholeFile(m_dir / "Resources/Default" / file, content);
    }

    // Loads every file written so far and builds the engine.
    void Start()
    {
        m_resources = std::make_unique<Orlavane::ResourceManager>(Orlavane::String::FromLiteral("./Resources"));
        Orlavane::ResourceManager::SetInstance(m_resources.get());
        m_resources->LoadDirectory(Orlavane::String::FromLiteral("Default"), true);
        m_engine = std::make_unique<Orlavane::Engine>();
    }

    // Every report so far, one after another.
    std::string Reports() const
    {
        std::string all;
        for (const std::string& error : m_errors.Errors())
            all += error;
        return all;
    }

    Orlavane::GameObjectManager& Objects() { return *m_engine->GetObjectManager(); }
    Orlavane::GameObjectPrototype* Prototype(const char* name)
    {
        return Orlavane::GameObjectPrototype::Find(Orlavane::StringRange(name));
    }
    // An object of a prototype file.
    Orlavane::GameObject* Create(const char* prototype, Orlavane::GameObject* space = nullptr, const char* name = "")
    {
        return Objects().Create(Orlavane::String::FromCString(prototype), space, Orlavane::String::FromCString(name));
    }
    // An object of an in-memory prototype.
    Orlavane::GameObject* Build(
        const Orlavane::GameObjectPrototype& prototype, Orlavane::GameObject* space = nullptr, const char* name = "")
    {
        return Objects().CreateFromPrototype(prototype, space, Orlavane::String::FromCString(name));
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<Orlavane::ResourceManager> m_resources;
    std::unique_ptr<Orlavane::Engine> m_engine;

private:
    std::filesystem::path m_previousPath;
    Orlavane::ResourceManager* m_previousResources;
};

// How many slots of type's handle table are in use.
inline Orlavane::u32 UsedSlots(Orlavane::MetaData* type)
{
    Orlavane::MetaHandleHolder* table = type->FindComponent<Orlavane::MetaHandleHolder>();
    Orlavane::u32 used = 0;
    for (Orlavane::u32 i = 0; i < table->SlotCount(); ++i)
        used += table->Slots()[i].id != -1;
    return used;
}

// A prototype built in memory with one default component of each given type.
template <typename... Types>
std::unique_ptr<Orlavane::GameObjectPrototype> NewPrototype(const char* name = "")
{
    auto prototype = std::make_unique<Orlavane::GameObjectPrototype>();
    (prototype->SetComponent(Orlavane::GetMetaData<Types>(), nullptr), ...);
    prototype->SetFilename(Orlavane::String::FromCString(name));
    return prototype;
}
