#pragma once
// For page tests: the engine of EngineRuntimeTest with the "UI" system (a real headless browser),
// the pages of the repository copied into the scratch resources, objects carrying a Browser, and
// a frame pump that runs frames until something holds or a time runs out.
#include "../Engine/EngineTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "Graphics/Resources/Texture.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/Clock.h"
#include "UI/Browser.h"
#include "UI/PageTexture.h"
#include "UI/PageValues.h"
#include "UI/ViewSizes.h"

#include "Math/IVector2.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// What a page texture received, kept for the test to read.
struct RecordedUpload {
    std::vector<Orlavane::u8> pixels;
    Orlavane::u32 width = 0;
    Orlavane::u32 height = 0;
    bool mipmapped = false;
};

class RecordingTexture : public Orlavane::PageTexture {
public:
    void Upload(const Orlavane::u8* bgra, Orlavane::u32 width, Orlavane::u32 height, bool mipmapped) override
    {
        Uploads().push_back(RecordedUpload{
            std::vector<Orlavane::u8>(bgra, bgra + std::size_t(width) * height * 4), width, height, mipmapped});
    }
    static std::vector<RecordedUpload>& Uploads()
    {
        static std::vector<RecordedUpload> uploads;
        return uploads;
    }
    // A texture for the object to be sent; it never reaches a device.
    Orlavane::Texture* GetTexture() override { return &m_texture; }
    static std::unique_ptr<Orlavane::PageTexture> Make() { return std::make_unique<RecordingTexture>(); }

private:
    Orlavane::Texture m_texture;
};

class BrowserTest : public EngineRuntimeTest {
protected:
    using Clock = std::chrono::steady_clock;

    BrowserTest()
    {
        TestSupport::WriteWholeFile(m_dir / "Resources/Extensions.ext",
            "Extensions = {\n  .trr = TrrResource,\n  .htm = TextResource,\n"
            "  .css = TextResource,\n  .js = TextResource,\n}\n");
        std::filesystem::copy(std::filesystem::path(LF_SOURCE_DIR) / "Resources/Default/UI",
            m_dir / "Resources/Default/UI", std::filesystem::copy_options::recursive);
        WriteSystems("Gameplay, UI");
        Write("UI.trr", "resource = {\n  UI = { },\n}\n");
        Write("Gameplay.trr", "resource = {\n  Gameplay = { },\n}\n");
        WritePrototype("UISpace", "    ObjectSpace = { },\n    TimeSpace = { },");
        RecordingTexture::Uploads().clear();
        Orlavane::SetPageTextureMaker(&RecordingTexture::Make);
        // An earlier test in the process may have shown the main menu, which gives the pages the
        // menu's values (and with them the game's settings files, which these tests do not write).
        Orlavane::SetViewSizesSource(nullptr);
        Orlavane::SetPageValuesSource(nullptr);
    }
    ~BrowserTest() override
    {
        m_engine.reset();
        Orlavane::SetPageTextureMaker(nullptr);
        Orlavane::SetViewSizesSource(nullptr);
        Orlavane::SetPageValuesSource(nullptr);
    }

    // A prototype named name whose Browser shows the page file homepage at width × height.
    void WriteBrowserPrototype(const std::string& name, const std::string& homepage, int width, int height)
    {
        WritePrototype(name,
            "    Browser = { homepage = \"Resources/Default/UI/Html/" + homepage
                + "\", width = " + std::to_string(width) + ", height = " + std::to_string(height)
                + ", mipmapped = false, },\n    ActionList = { },");
    }
    // A page file of the scratch resources.
    void WritePage(const std::string& name, const std::string& html) { Write("UI/Html/" + name, html); }

    // Starts the engine and makes a page object in "UISpace"; its Browser.
    Orlavane::Browser* StartWithPage(const std::string& homepage, int width = 800, int height = 600)
    {
        WriteBrowserPrototype("Page", homepage, width, height);
        StartSystems();
        m_space = Create("UISpace", nullptr, "UISpace");
        m_object = Create("Page", m_space, "Page");
        return m_object ? m_object->Get<Orlavane::Browser>() : nullptr;
    }

    // Starts the engine and its systems, as the program does once its window is up.
    void StartSystems()
    {
        Start();
        Systems().InitializeAll();
    }

    // One frame as the program runs it: the clocks, the systems (the pages' action lists run in
    // Gameplay's), then the objects' deferred work.
    void Frame()
    {
        Orlavane::u64 counter = Orlavane::Clock::Counter();
        for (Orlavane::TimeSpace* clock : m_engine->GetTimeSpaces())
            clock->Update(counter, Orlavane::Clock::Frequency());
        Systems().Update();
        m_engine->GetObjectManager()->Update();
    }
    // Runs frames until done holds (true) or timeout passes (false). What a page waits for takes
    // well under a second on a free machine and many times that on a loaded one or under the
    // sanitizers: the bound only ends a wait that would never end.
    bool Pump(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            Frame();
            if (done())
                return true;
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Runs frames for a while, for checks that something does not happen.
    void PumpFor(int ms)
    {
        Pump([] { return false; }, ms);
    }

    // Every message called name that obj receives, recorded as its argument type names and texts.
    struct Received {
        std::vector<std::string> types;
        std::vector<std::string> texts;
    };
    std::vector<Received>& Record(Orlavane::Object* obj, const char* name)
    {
        auto* log = new std::vector<Received>;
        m_logs.emplace_back(log);
        Orlavane::Object* listener = m_object;
        listener->Listen(
            obj, Orlavane::String::FromCString(name), Orlavane::VariantFunction::BindPointer(log, &RecordInto));
        return *log;
    }

    Orlavane::GameObject* m_space = nullptr;
    Orlavane::GameObject* m_object = nullptr;

private:
    static void RecordInto(Orlavane::Variant&, Orlavane::RefVariant** args)
    {
        auto* log = Orlavane::VariantFunction::BoundPointer<std::vector<Received>>(args);
        Received received;
        for (std::size_t i = 2; i < Orlavane::VariantFunction::ArgumentSlots && args[i]; ++i) {
            Orlavane::MetaData* type = args[i]->GetType();
            received.types.push_back(type ? std::string(type->Name().Range().View()) : "?");
            received.texts.push_back(Describe(*args[i]));
        }
        log->push_back(received);
    }
    static std::string Describe(const Orlavane::RefVariant& value)
    {
        using namespace Orlavane;
        MetaData* type = value.GetType();
        if (!type)
            return "?";
        if (type == GetMetaData<String>())
            return std::string(static_cast<String*>(value.GetData())->Range().View());
        if (type == GetMetaData<bool>())
            return *static_cast<bool*>(value.GetData()) ? "true" : "false";
        if (type == GetMetaData<i32>())
            return std::to_string(*static_cast<i32*>(value.GetData()));
        if (type == GetMetaData<double>() || type == GetMetaData<float>()) {
            char text[64];
            double number = type == GetMetaData<float>() ? *static_cast<float*>(value.GetData())
                                                         : *static_cast<double*>(value.GetData());
            std::snprintf(text, sizeof text, "%g", number);
            return text;
        }
        if (type == GetMetaData<IVector2>()) {
            auto* vector = static_cast<IVector2*>(value.GetData());
            return std::to_string(vector->x) + "," + std::to_string(vector->y);
        }
        if (type == GetMetaData<Array<Variant>>()) {
            std::string text = "[";
            for (const Variant& element : *static_cast<Array<Variant>*>(value.GetData()))
                text += (text.size() > 1 ? " " : "") + Describe(RefVariant::FromVariant(element));
            return text + "]";
        }
        return "<" + std::string(type->Name().Range().View()) + ">";
    }

    std::vector<std::unique_ptr<std::vector<Received>>> m_logs;
};
