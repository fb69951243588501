#pragma once
// For resource tests: a scratch working directory holding "./Resources", entered for the test and
// left afterwards, with helpers that write the tree and pack folders into encrypted archives.
#include "../Meta/MetaTestSupport.h"
#include "TestSupport.h"

#include "Containers/String.h"
#include "Resource/ReloadHooks.h"

#include <filesystem>
#include <string>
#include <vector>

class ResourceTest : public MetaTest {
protected:
    // Loads ".trr", ".txt" and ".link" files.
    static constexpr const char* DefaultExtensions =
        "Extensions = {\n  .trr = TrrResource,\n  .txt = TextResource,\n  .link = LinkResource,\n}\n";

    ResourceTest() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(m_dir.Path()); }
    ~ResourceTest() override { std::filesystem::current_path(m_previous); }

    // Writes a file below the working directory, creating its folders.
    void Write(const std::string& relative, const std::string& content)
    {
        TestSupport::WriteWholeFile(m_dir / relative, content);
    }
    std::string Read(const std::string& relative) { return TestSupport::ReadWholeFile(m_dir / relative); }

    // A ".trr" text holding a TuningRecord.
    static std::string Tuning(float speed, int count, float volume, const std::string& label = "\"plain\"")
    {
        return "resource = {\n  TuningRecord = {\n    speed = " + std::to_string(speed) + ",\n    label = " + label
            + ",\n    count = " + std::to_string(count) + ",\n    volume = " + std::to_string(volume)
            + ",\n    gain = 7,\n  },\n}\n";
    }

    // Packs the files of folder (relative to the working directory) into archive with Info-ZIP, in
    // the order given, as paths relative to folder.
    void Pack(const std::string& folder, const std::string& archive, const std::vector<std::string>& files)
    {
        std::string command = "cd '" + (m_dir / folder).string() + "' && zip -q -r -D -P marlowquince '"
            + (m_dir / archive).string() + "'";
        for (const std::string& file : files)
            command += " '" + file + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    static Orlavane::String Text(const char* text) { return Orlavane::String::FromCString(text); }

    TestSupport::TempDir m_dir;

private:
    std::filesystem::path m_previous;
};

// Installs reload hooks for one test and puts the previous ones back.
class ScopedReloadHooks {
public:
    explicit ScopedReloadHooks(const Orlavane::ReloadHooks& hooks) : m_previous(Orlavane::GetReloadHooks())
    {
        Orlavane::GetReloadHooks() = hooks;
    }
    ~ScopedReloadHooks() { Orlavane::GetReloadHooks() = m_previous; }
    ScopedReloadHooks(const ScopedReloadHooks&) = delete;
    ScopedReloadHooks& operator=(const ScopedReloadHooks&) = delete;

private:
    Orlavane::ReloadHooks m_previous;
};
