// The save file's round trip: a save of 64 stack entries written as the text data format and read
// back through the checks the game reads it with, against the same data written as JSON and read
// back with nlohmann::json.
#include "Gameplay/SaveFile.h"
#include "Meta/MetaStartup.h"
#include "Shared/OutputHandler.h"
#include "Shared/OutputManagerImpl.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace Orlavane;

namespace {

constexpr int Entries = 64;

class QuietHandler : public OutputHandler {
public:
    bool HandleError(StringRange) override { return false; }
    void Print(StringRange) override {}
};

void Start()
{
    static bool started = [] {
        static OutputManagerImpl output;
        output.AddHandler(new QuietHandler);
        OutputManager::SetInstance(&output);
        StartMeta();
        return true;
    }();
    (void)started;
}

GameplaySpace::SaveData MakeSave()
{
    GameplaySpace::SaveData save;
    save.m_prevLevelData.Clear();
    for (int i = 0; i < Entries; ++i) {
        GameplaySpace::PrevLevelData entry;
        float f = static_cast<float>(i);
        entry.m_projPos = Vector(f * 0.01f, -f * 0.02f, 0.0f, 0.0f);
        entry.m_scale = Vector(1.0f, 1.0f + f * 0.1f, 1.0f, 0.0f);
        entry.m_avatarPos = Vector(f, f * 2.0f, f * 3.0f, 1.0f);
        entry.m_portalName = String::Format("Portal%d", 32, i);
        entry.m_levelName = String::Format("Level%d", 32, i);
        entry.m_transform.SetPosition(Vector(f, -f, 0.5f * f, 1.0f));
        save.m_prevLevelData.PushBack(entry);
        save.m_completedLevels.PushBack(entry.m_levelName);
        save.m_openedDoors.PushBack(String::Format("Door%d", 32, i));
    }
    save.m_completedTutorial = true;
    return save;
}

nlohmann::json VectorJson(const Vector& v)
{
    return nlohmann::json::array({v.x, v.y, v.z, v.w});
}

Vector VectorOf(const nlohmann::json& j)
{
    return Vector(j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>());
}

nlohmann::json ToJson(const GameplaySpace::SaveData& save)
{
    nlohmann::json entries = nlohmann::json::array();
    for (const GameplaySpace::PrevLevelData& entry : save.m_prevLevelData) {
        const Transform& transform = entry.m_transform;
        nlohmann::json rotation = nlohmann::json::array();
        for (int row = 0; row < 4; ++row)
            rotation.push_back(VectorJson(transform.GetRotation()[row]));
        entries.push_back({{"projPos", VectorJson(entry.m_projPos)}, {"scale", VectorJson(entry.m_scale)},
            {"avatarPos", VectorJson(entry.m_avatarPos)}, {"portalName", entry.m_portalName.CStr()},
            {"levelName", entry.m_levelName.CStr()},
            {"transform",
                {{"position", VectorJson(transform.GetPosition())}, {"rotation", rotation},
                    {"scale", VectorJson(transform.GetScale())}}}});
    }
    nlohmann::json completed = nlohmann::json::array();
    for (const String& level : save.m_completedLevels)
        completed.push_back(level.CStr());
    nlohmann::json doors = nlohmann::json::array();
    for (const String& door : save.m_openedDoors)
        doors.push_back(door.CStr());
    return {{"resource",
        {{"completedLevels", completed}, {"completedTutorial", save.m_completedTutorial}, {"prevLevelData", entries},
            {"openedDoors", doors}}}};
}

void FromJson(const nlohmann::json& root, GameplaySpace::SaveData& save)
{
    const nlohmann::json& resource = root.at("resource");
    save.m_completedLevels.Clear();
    for (const nlohmann::json& level : resource.at("completedLevels"))
        save.m_completedLevels.PushBack(String::FromCString(level.get_ref<const std::string&>().c_str()));
    save.m_completedTutorial = resource.at("completedTutorial").get<bool>();
    save.m_prevLevelData.Clear();
    for (const nlohmann::json& item : resource.at("prevLevelData")) {
        GameplaySpace::PrevLevelData entry;
        entry.m_projPos = VectorOf(item.at("projPos"));
        entry.m_scale = VectorOf(item.at("scale"));
        entry.m_avatarPos = VectorOf(item.at("avatarPos"));
        entry.m_portalName = String::FromCString(item.at("portalName").get_ref<const std::string&>().c_str());
        entry.m_levelName = String::FromCString(item.at("levelName").get_ref<const std::string&>().c_str());
        const nlohmann::json& transform = item.at("transform");
        Matrix rotation;
        for (int row = 0; row < 4; ++row)
            rotation[row] = VectorOf(transform.at("rotation").at(row));
        entry.m_transform.Set(VectorOf(transform.at("position")), rotation, VectorOf(transform.at("scale")));
        save.m_prevLevelData.PushBack(entry);
    }
    save.m_openedDoors.Clear();
    for (const nlohmann::json& door : resource.at("openedDoors"))
        save.m_openedDoors.PushBack(String::FromCString(door.get_ref<const std::string&>().c_str()));
}

void SaveRoundTrip_Ours(benchmark::State& state)
{
    Start();
    GameplaySpace::SaveData save = MakeSave();
    for (auto _ : state) {
        String text = SaveFile::ToText(save);
        GameplaySpace::SaveData back;
        bool read = SaveFile::FromText(text.Range(), back);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(back.m_prevLevelData.Size());
    }
}

void SaveRoundTrip_Nlohmann(benchmark::State& state)
{
    Start();
    GameplaySpace::SaveData save = MakeSave();
    for (auto _ : state) {
        std::string text = ToJson(save).dump(2);
        GameplaySpace::SaveData back;
        FromJson(nlohmann::json::parse(text), back);
        benchmark::DoNotOptimize(back.m_prevLevelData.Size());
    }
}

}

BENCHMARK(SaveRoundTrip_Ours);
BENCHMARK(SaveRoundTrip_Nlohmann);

BENCHMARK_MAIN();
