#pragma once
// For engine tests: a scratch working directory holding "./Resources" with the least data the
// engine starts from, entered for the test, and an engine built over it the way the program
// builds it (its own resource manager on "./Resources").
#include "../Meta/MetaTestSupport.h"
#include "ProbeSystems.h"
#include "TestSupport.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Name.h"
#include "Resource/ResourceManager.h"

#include <filesystem>
#include <memory>
#include <string>

class EngineRuntimeTest : public MetaTest {
protected:
    EngineRuntimeTest()
        : m_previousPath(std::filesystem::current_path()), m_previousResources(Orlavane::ResourceManager::Instance())
    {
        std::filesystem::current_path(m_dir.Path());
        Orlavane::ResourceManager::SetInstance(nullptr);
        Orlavane::SystemLog().clear();
        TestSupport::WriteWholeFile(m_dir / "Resources/Extensions.ext", "Extensions = {\n  .trr = TrrResource,\n}\n");
        Write("DefaultComponents.trr", "resource = {\n  StringArray = [ ],\n}\n");
        WriteSystems("");
        WritePrototype("MainSpace", "    ObjectSpace = { },\n    TimeSpace = { },\n    AnalyticsSpace = { },");
    }
    ~EngineRuntimeTest() override
    {
        m_engine.reset();
        Orlavane::ResourceManager::SetInstance(m_previousResources);
        std::filesystem::current_path(m_previousPath);
    }

    // A file of the pack "Default".
    void Write(const std::string& file, const std::string& content)
    {
        TestSupport::WriteWholeFile(m_dir / "Resources/Default" / file, content);
    }
    void WritePrototype(const std::string& name, const std::string& body)
    {
        Write(name + ".trr", "resource = {\n  GameObjectPrototype = {\n" + body + "\n  },\n}\n");
    }
    // "Systems.trr" naming the given types (a comma-separated list).
    void WriteSystems(const std::string& names)
    {
        Write("Systems.trr", "resource = {\n  StringArray = [ " + names + " ],\n}\n");
    }
    // A system file: the type's members as written inside its braces.
    void WriteSystem(const std::string& type, const std::string& members)
    {
        Write(type + ".trr", "resource = {\n  " + type + " = { " + members + " },\n}\n");
    }

    // Every report so far, one after another.
    std::string Reports() const
    {
        std::string all;
        for (const std::string& error : m_errors.Errors())
            all += error;
        return all;
    }

    // Builds the engine and initialises it: the pack, the systems, "MainSpace".
    void Start()
    {
        m_engine = std::make_unique<Orlavane::Engine>();
        m_engine->Initialize();
    }

    Orlavane::SystemManager& Systems() { return *m_engine->GetSystemManager(); }
    Orlavane::GameObject* Find(const char* name) { return Orlavane::Name::FindObject(Orlavane::StringRange(name)); }
    Orlavane::GameObject* Create(const char* prototype, Orlavane::GameObject* space, const char* name)
    {
        return m_engine->GetObjectManager()->Create(
            Orlavane::String::FromCString(prototype), space, Orlavane::String::FromCString(name));
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<Orlavane::Engine> m_engine;

private:
    std::filesystem::path m_previousPath;
    Orlavane::ResourceManager* m_previousResources;
};
