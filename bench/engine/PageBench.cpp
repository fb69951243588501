// Pages at 1280 × 720 in the headless browser. Paint to texture: our begin-frame capture, decoded
// and uploaded, against a plain headless browser's Page.captureScreenshot decoded by libpng. Bridge
// round trip: an engine message to a page listener and the page's answer back, against a bare
// Runtime.evaluate echo whose answer comes back through a binding call, as the bridge's does; on
// both sides the page's animation is paused meanwhile (its animation-frame callbacks go on), so
// that neither has a picture to show, and with it running (_Moving), where ours also captures and
// shows a picture every frame and the plain browser shows none. Ours updates the page with a short
// sleep between updates, as the peer's thread sleeps while it waits, and the paused round trips
// begin once the picture the pause changed has been shown.
// Animation frames: the frames a CSS animation gets delivered per frame the page's
// requestAnimationFrame sees (a counter, unpaired).
#include "BenchEngine.h"

#include "Engine/SystemManager.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/VariantFunction.h"
#include "UI/Browser.h"
#include "UI/Browser/Base64.h"
#include "UI/Browser/DevToolsConnection.h"
#include "UI/Browser/PageSession.h"
#include "UI/DownloadedLevels.h"
#include "UI/PageTexture.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using namespace Orlavane;

namespace {

// A page that always has something new to paint, counts its animation frames and answers pings.
constexpr const char* PageHtml = R"(<!DOCTYPE html><html><head><style>
html, body { margin: 0; background: #203040; }
#box { position: absolute; left: 100px; top: 100px; width: 400px; height: 300px; background: rgb(200, 120, 40);
       animation: move 1s linear infinite; }
@keyframes move { from { transform: translateX(0); } to { transform: translateX(600px); } }
</style></head><body><div id="box"></div><script>
var frames = 0;
(function tick() { ++frames; requestAnimationFrame(tick); })();
function animate(run) { document.getAnimations().forEach(function (a) { if (run) a.play(); else a.pause(); }); }
Listen('Animate', function (run) { animate(run); SendMessage('Animated', run); });
Listen('Ping', function (n) { SendMessage('Pong', n); });
Listen('Count', function () { SendMessage('Frames', frames); });
SendMessage('Ready');
</script></body></html>)";

std::size_t g_uploads = 0;

class CountingTexture : public PageTexture {
public:
    void Upload(const u8*, u32, u32, bool) override { ++g_uploads; }
};

struct Counter {
    int count = 0;
    int last = 0;
};

void CountInto(Variant&, RefVariant** args)
{
    auto* counter = VariantFunction::BoundPointer<Counter>(args);
    ++counter->count;
    if (args[2] && args[2]->GetType() == GetMetaData<i32>())
        counter->last = *static_cast<i32*>(args[2]->GetData());
}

// The engine, the browser and one page object, made once for the whole program.
struct PageWorld {
    PageWorld()
    {
        std::filesystem::path home = std::filesystem::temp_directory_path() / "lanternfold-page-bench";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        std::filesystem::path downloads(std::string(DownloadedLevels::DownloadsFolder().Range().View()));
        std::filesystem::create_directories(downloads);
        page = downloads / "bench.htm";
        std::ofstream(page) << PageHtml;
        std::filesystem::current_path(std::filesystem::path(LF_RESOURCES_DIR).parent_path());
        SetPageTextureMaker([]() -> std::unique_ptr<PageTexture> { return std::make_unique<CountingTexture>(); });

        engine = StartBenchEngine();
        // The page's action list lives in Gameplay's update list; the page is painted into a
        // counting texture, so neither the renderer nor input is needed, nor a space that uses them.
        engine->GetSystemManager()->CreateSystems(
            Array<String>{String::FromLiteral("Gameplay"), String::FromLiteral("UI")});
        engine->GetSystemManager()->InitializeAll();
        std::string prototype = "resource = {\n  GameObjectPrototype = {\n    Browser = { homepage = \"" + page.string()
            + "\", width = 1280, height = 720, mipmapped = false, },\n    ActionList = { },\n  },\n}\n";
        ResourceManager::Instance()->AddResource(String::FromLiteral("BenchPage.trr"), StringRange(prototype));
        ResourceManager::Instance()->AddResource(String::FromLiteral("BenchPageSpace.trr"),
            StringRange(
                "resource = {\n  GameObjectPrototype = {\n    ObjectSpace = { },\n    TimeSpace = { },\n  },\n}\n"));
        space = engine->GetObjectManager()->Create(
            String::FromLiteral("BenchPageSpace"), nullptr, String::FromLiteral("BenchPageSpace"));
        object = engine->GetObjectManager()->Create(
            String::FromLiteral("BenchPage"), space, String::FromLiteral("BenchPage"));
        browser = object->Get<Browser>();
        for (const char* name : {"Ready", "Pong", "Frames", "Animated"}) {
            Counter* counter = name[0] == 'R' ? &ready : name[0] == 'P' ? &pongs : name[0] == 'F' ? &frames : &animated;
            object->Listen(object, String::FromCString(name), VariantFunction::BindPointer(counter, &CountInto));
        }
        Pump([&] { return ready.count > 0 && g_uploads > 0; });
    }

    // Pauses or resumes the page's animation and waits until the page has done so.
    void Animate(bool run)
    {
        int before = animated.count;
        object->m_messager->Send(StringRange("Animate"), run);
        Pump([&] { return animated.count > before; });
    }

    // Pumps until the page's pictures have stopped: a quarter of a second without a new one and
    // no frame awaited. The picture that pausing the animation changed is no part of a round trip.
    void Settle()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::size_t before = g_uploads;
            auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            Pump([&] { return g_uploads != before || std::chrono::steady_clock::now() >= quiet; });
            if (g_uploads == before && browser->IsFrameIdle())
                return;
        }
    }

    // Updates the page until done holds. The game updates a page once a frame and sleeps between;
    // updating without a pause would take a core from the browser, which on a shared machine slows
    // the very answers awaited, where the peer's thread sleeps until its answer comes.
    template <typename Done>
    void Pump(Done done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            browser->Update();
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    std::filesystem::path page;
    Engine* engine = nullptr;
    GameObject* space = nullptr;
    GameObject* object = nullptr;
    Browser* browser = nullptr;
    Counter ready;
    Counter pongs;
    Counter frames;
    Counter animated;
};

PageWorld& World()
{
    static PageWorld* world = new PageWorld;
    return *world;
}

// A plain headless browser (painting on its own clock) with one page of the same content.
struct PlainBrowser {
    PlainBrowser()
    {
        std::string error;
        connection = std::make_shared<DevToolsConnection>();
        if (!connection->Start(ChromiumProcess::BinaryFromEnvironment(), 10000, error, false))
            return;
        Json result;
        connection->Call(
            "Target.createTarget", Json{{"url", "about:blank"}, {"width", 1280}, {"height", 720}}, {}, result, 10000);
        std::string target = result.value("targetId", std::string());
        connection->Call("Target.attachToTarget", Json{{"targetId", target}, {"flatten", true}}, {}, result, 10000);
        session = result.value("sessionId", std::string());
        connection->Call("Page.enable", Json::object(), session, result, 10000);
        // The echo's way back is a binding call, as the bridge's is.
        connection->SetEventSink(session, [echo = echo](const std::string& method, const Json& params) {
            if (method != "Runtime.bindingCalled")
                return;
            std::lock_guard<std::mutex> hold(echo->lock);
            echo->last = params.value("payload", std::string());
            echo->arrived.notify_all();
        });
        connection->Call("Runtime.addBinding", Json{{"name", "pong"}}, session, result, 10000);
        connection->Call("Runtime.enable", Json::object(), session, result, 10000);
        // The binding is in every document begun from now on.
        connection->Call(
            "Page.navigate", Json{{"url", "data:text/html;base64," + Base64Encode(PageHtml)}}, session, result, 10000);
        // Ready once the page shows, as ours is once its first picture is up: until then the browser
        // refuses a screenshot ("Not attached to an active page").
        for (int tries = 0; tries < 100; ++tries) {
            if (connection->Call("Page.captureScreenshot", Json{{"format", "png"}}, session, result, 10000))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // Pauses or resumes the page's animation; false when the page did not answer within 10 s.
    bool Animate(bool run)
    {
        Json result;
        return connection->Call("Runtime.evaluate",
            Json{{"expression", std::string("animate(") + (run ? "true" : "false") + ")"}}, session, result, 10000);
    }
    // Sends payload to the page, which hands it back through the binding; false after 10 s.
    bool Echo(const std::string& payload)
    {
        connection->Send("Runtime.evaluate", Json{{"expression", "pong('" + payload + "')"}}, session);
        std::unique_lock<std::mutex> hold(echo->lock);
        return echo->arrived.wait_for(hold, std::chrono::seconds(10), [&] { return echo->last == payload; });
    }
    struct Echoed {
        std::mutex lock;
        std::condition_variable arrived;
        std::string last;
    };
    std::shared_ptr<Echoed> echo = std::make_shared<Echoed>();
    std::shared_ptr<DevToolsConnection> connection;
    std::string session;
};

PlainBrowser& Plain()
{
    static PlainBrowser* plain = new PlainBrowser;
    return *plain;
}

bool DecodeWithLibpng(const std::string& bytes, std::vector<u8>& bgra)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    bgra.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr) != 0;
}

void PaintToTexture_Ours(benchmark::State& state)
{
    PageWorld& world = World();
    for (auto _ : state) {
        std::size_t before = g_uploads;
        world.Pump([&] { return g_uploads > before; });
    }
    state.counters["width"] = world.browser->GetLastFrame().width;
}
BENCHMARK(PaintToTexture_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void PaintToTexture_CaptureScreenshotLibpng(benchmark::State& state)
{
    PlainBrowser& plain = Plain();
    std::vector<u8> bgra;
    for (auto _ : state) {
        Json result;
        std::string png;
        if (!plain.connection->Call("Page.captureScreenshot", Json{{"format", "png"}}, plain.session, result, 10000)
            || !Base64Decode(result.value("data", std::string()), png) || !DecodeWithLibpng(png, bgra)) {
            state.SkipWithError("no screenshot");
            break;
        }
        benchmark::DoNotOptimize(bgra.data());
    }
}
BENCHMARK(PaintToTexture_CaptureScreenshotLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();

void RoundTripsOurs(benchmark::State& state, bool moving)
{
    PageWorld& world = World();
    world.Animate(moving);
    if (!moving)
        world.Settle();
    i32 n = 0;
    for (auto _ : state) {
        int before = world.pongs.count;
        ++n;
        world.object->m_messager->Send(StringRange("Ping"), n);
        world.Pump([&] { return world.pongs.count > before; });
    }
    world.Animate(true);
}

void RoundTripsPlain(benchmark::State& state, bool moving)
{
    PlainBrowser& plain = Plain();
    if (!plain.Animate(moving)) {
        state.SkipWithError("the page did not answer");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (!plain.Echo(std::to_string(++n))) {
            state.SkipWithError("no echo");
            break;
        }
    }
    plain.Animate(true);
}

void BridgeRoundTrip_Ours(benchmark::State& state)
{
    RoundTripsOurs(state, false);
}
BENCHMARK(BridgeRoundTrip_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BridgeRoundTrip_RuntimeEvaluateEcho(benchmark::State& state)
{
    RoundTripsPlain(state, false);
}
BENCHMARK(BridgeRoundTrip_RuntimeEvaluateEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BridgeRoundTripMoving_Ours(benchmark::State& state)
{
    RoundTripsOurs(state, true);
}
BENCHMARK(BridgeRoundTripMoving_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BridgeRoundTripMoving_RuntimeEvaluateEcho(benchmark::State& state)
{
    RoundTripsPlain(state, true);
}
BENCHMARK(BridgeRoundTripMoving_RuntimeEvaluateEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

void AnimationFramesPerAnimationFrameCallback(benchmark::State& state)
{
    PageWorld& world = World();
    auto count = [&] {
        int before = world.frames.count;
        world.object->m_messager->Send(StringRange("Count"));
        world.Pump([&] { return world.frames.count > before; });
        return world.frames.last;
    };
    int firstRaf = count();
    std::size_t firstUploads = g_uploads;
    for (auto _ : state) {
        std::size_t before = g_uploads;
        world.Pump([&] { return g_uploads > before; });
    }
    int rafFrames = count() - firstRaf;
    state.counters["delivered"] = static_cast<double>(g_uploads - firstUploads);
    state.counters["requestAnimationFrame"] = rafFrames;
    state.counters["ratio"] = rafFrames > 0 ? static_cast<double>(g_uploads - firstUploads) / rafFrames : 0.0;
}
BENCHMARK(AnimationFramesPerAnimationFrameCallback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

}

BENCHMARK_MAIN();
