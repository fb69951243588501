// Reading a data file: the text data format parsed with JSONInput and read through the reflection
// walk, against nlohmann::json parsing the same records written as JSON and converting them.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaStartup.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"
#include "Shared/OutputHandler.h"
#include "Shared/OutputManagerImpl.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Orlavane {

struct BenchPoint {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct BenchRecord {
    String m_name;
    int m_id = 0;
    float m_weight = 0;
    bool m_active = false;
    BenchPoint m_position;
};

using BenchRecords = Array<BenchRecord>;

LF_META_DECLARE(BenchPoint)
LF_META_DECLARE(BenchRecord)
LF_META_DECLARE(BenchRecords)

namespace {

void RegisterBenchPoint(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, BenchPoint, x, 0);
    LF_META_ADD_MEMBER(metaClass, BenchPoint, y, 0);
    LF_META_ADD_MEMBER(metaClass, BenchPoint, z, 0);
    meta->Set(metaClass);
    meta->Set(new DerivedMetaPrimitiveSerialize<BenchPoint>);
}

void RegisterBenchRecord(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<BenchRecord>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, BenchRecord, m_name, 0);
    LF_META_ADD_MEMBER(metaClass, BenchRecord, m_id, 0);
    LF_META_ADD_MEMBER(metaClass, BenchRecord, m_weight, 0);
    LF_META_ADD_MEMBER(metaClass, BenchRecord, m_active, 0);
    LF_META_ADD_MEMBER(metaClass, BenchRecord, m_position, 0);
    meta->Set(metaClass);
}

}

LF_META_DEFINE_POD(BenchPoint, "BenchPoint", RegisterBenchPoint)
LF_META_DEFINE(BenchRecord, "BenchRecord", RegisterBenchRecord)
LF_META_DEFINE(BenchRecords, "Array<BenchRecord>", RegisterArrayMeta<BenchRecord>)

}

using namespace Orlavane;

namespace {

struct PeerRecord {
    std::string name;
    int id = 0;
    float weight = 0;
    bool active = false;
    float position[3] = {};
};

class QuietHandler : public OutputHandler {
public:
    bool HandleError(StringRange) override
    {
        ++m_errors;
        return false;
    }
    void Print(StringRange) override {}
    int m_errors = 0;
};

// The same records as a ".trr" text and as JSON.
struct Texts {
    explicit Texts(int count)
    {
        BenchRecords records;
        nlohmann::json json = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            BenchRecord record;
            std::string name = "Object_" + std::to_string(i * 7919);
            record.m_name = String::FromCString(name.c_str());
            record.m_id = i;
            record.m_weight = 0.25f * static_cast<float>(i % 17);
            record.m_active = i % 3 == 0;
            record.m_position = {static_cast<float>(i), 1.5f, -2.0f};
            records.PushBack(record);
            json.push_back({{"name", name}, {"id", i}, {"weight", record.m_weight}, {"active", record.m_active},
                {"position", {record.m_position.x, record.m_position.y, record.m_position.z}}});
        }
        JSONOutput output;
        GetMetaData<BenchRecords>()->Serialize(output, &records, StringRange("records"));
        trr.assign(output.Text().first, output.Text().Size());
        jsonText = json.dump(2);
    }
    std::string trr;
    std::string jsonText;
};

const Texts& TextsOf(int count)
{
    static Texts small(100);
    static Texts large(2000);
    return count == 100 ? small : large;
}

void ReadDataFile_Ours(benchmark::State& state)
{
    const Texts& texts = TextsOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BenchRecords records;
        JSONInput input{StringRange(texts.trr)};
        GetMetaData<BenchRecords>()->Serialize(input, &records, StringRange("records"));
        benchmark::DoNotOptimize(records.Data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texts.trr.size()));
}

void ReadDataFile_Nlohmann(benchmark::State& state)
{
    const Texts& texts = TextsOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json json = nlohmann::json::parse(texts.jsonText);
        std::vector<PeerRecord> records;
        records.reserve(json.size());
        for (const nlohmann::json& item : json) {
            PeerRecord record;
            record.name = item.at("name").get<std::string>();
            record.id = item.at("id").get<int>();
            record.weight = item.at("weight").get<float>();
            record.active = item.at("active").get<bool>();
            const nlohmann::json& position = item.at("position");
            for (int i = 0; i < 3; ++i)
                record.position[i] = position.at(i).get<float>();
            records.push_back(std::move(record));
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texts.jsonText.size()));
}

void ReadDataFile_Rapidjson(benchmark::State& state)
{
    const Texts& texts = TextsOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rapidjson::Document json;
        json.Parse(texts.jsonText.c_str(), texts.jsonText.size());
        std::vector<PeerRecord> records;
        records.reserve(json.Size());
        for (const rapidjson::Value& item : json.GetArray()) {
            PeerRecord record;
            const rapidjson::Value& name = item["name"];
            record.name.assign(name.GetString(), name.GetStringLength());
            record.id = item["id"].GetInt();
            record.weight = item["weight"].GetFloat();
            record.active = item["active"].GetBool();
            const rapidjson::Value& position = item["position"];
            for (rapidjson::SizeType i = 0; i < 3; ++i)
                record.position[i] = position[i].GetFloat();
            records.push_back(std::move(record));
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texts.jsonText.size()));
}

}

BENCHMARK(ReadDataFile_Ours)->Arg(100)->Arg(2000);
BENCHMARK(ReadDataFile_Nlohmann)->Arg(100)->Arg(2000);
BENCHMARK(ReadDataFile_Rapidjson)->Arg(100)->Arg(2000);

int main(int argc, char** argv)
{
    OutputManagerImpl output;
    QuietHandler* handler = new QuietHandler;
    output.AddHandler(handler);
    OutputManager::SetInstance(&output);
    StartMeta();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OutputManager::SetInstance(nullptr);
    return handler->m_errors ? 1 : 0;
}
