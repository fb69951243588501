#pragma once
// For tests of the engine started as the program starts it: a copy of the game's data tree as
// "./Resources" with "Systems.trr" listing the systems the test runs, entered for the test, and a
// frame loop to start over it.
#include "../Meta/MetaTestSupport.h"
#include "TestSupport.h"

#include "Gameplay/GameplaySpace.h"
#include "Program/GameLoop.h"
#include "Resource/ResourceManager.h"

#include <filesystem>
#include <memory>
#include <string>

class GameDataTest : public MetaTest {
protected:
    // systems: the comma-separated list "Systems.trr" holds.
    explicit GameDataTest(const std::string& systems)
        : m_previousPath(std::filesystem::current_path()), m_previousResources(Orlavane::ResourceManager::Instance())
    {
        namespace fs = std::filesystem;
        fs::copy(fs::path(LF_SOURCE_DIR) / "Resources", m_dir / "Resources", fs::copy_options::recursive);
        TestSupport::WriteWholeFile(
            m_dir / "Resources/Default/Systems.trr", "resource = {\n  StringArray = [ " + systems + " ],\n}\n");
        fs::current_path(m_dir.Path());
        Orlavane::ResourceManager::SetInstance(nullptr);
    }
    ~GameDataTest() override
    {
        m_loop.reset();
        Orlavane::ResourceManager::SetInstance(m_previousResources);
        std::filesystem::current_path(m_previousPath);
    }

    // Starts the loop for a test that builds its own scene in "MainSpace": the main menu's scene,
    // which would replace it at the first frame, is not begun.
    void StartForOwnScene()
    {
        m_loop->Start();
        if (Orlavane::GameplaySpace* flow = Orlavane::GetMainGameplaySpace())
            flow->m_pendingLevel = Orlavane::String();
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<Orlavane::GameLoop> m_loop = std::make_unique<Orlavane::GameLoop>();

private:
    std::filesystem::path m_previousPath;
    Orlavane::ResourceManager* m_previousResources;
};
