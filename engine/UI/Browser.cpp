#include "UI/Browser.h"

#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "Engine/Engine.h"
#include "FileIO/FileChange.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/SingleCallAction.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/Resources/Texture.h"
#include "Input/InputMessages.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/MetaClassBuilder.h"
#include "Platform/Window/NoticeBox.h"
#include "Platform/Window/Window.h"
#include "Shared/OutputManager.h"
#include "UI/Browser/DevToolsConnection.h"
#include "UI/Browser/JsonDepth.h"
#include "UI/Browser/NetErrors.h"
#include "UI/Browser/PageSession.h"
#include "UI/Browser/PageTrail.h"
#include "UI/ClientHandler.h"
#include "UI/DownloadedLevels.h"
#include "UI/LocalAddress.h"
#include "UI/PageBootstrap.h"
#include "UI/PageMessages.h"
#include "UI/PageTexture.h"
#include "UI/PageValues.h"
#include "UI/UI.h"
#include "UI/ViewSizes.h"

#include <algorithm>
#include <filesystem>

namespace Orlavane {

void Browser::RegisterMeta(MetaData* meta)
{
    RegisterComponent<Browser>(meta);
    MetaClassBuilder<Browser> metaClass(meta);
    LF_META_MEMBER(metaClass, m_homepage, 0);
    LF_META_MEMBER(metaClass, m_width, 0);
    LF_META_MEMBER(metaClass, m_height, 0);
    LF_META_MEMBER(metaClass, m_mipmapped, 0);
}

LF_META_DEFINE(Browser, "Browser", Browser::RegisterMeta)

namespace {

int s_createTimeoutMs = Browser::CreateTimeoutMs;

constexpr const char* BlankPage = "Resources/Default/UI/Html/blank.htm";
constexpr const char* MainMenuPage = "./Resources/Default/UI/Html/main_menu.htm";
// The title of the box that shows a page's alert to the player.
constexpr const char* NoticeTitle = "Lanternfold page";
// Values that the bridge's JSON form nests inside a call: the call object and its value list.
constexpr std::size_t CallWrapperDepth = 2;

std::string WorkingFolder()
{
    std::error_code ignored;
    return std::filesystem::current_path(ignored).string();
}

std::string MirrorJson(const PageValues& values)
{
    auto list = [](const Array<String>& items) {
        nlohmann::json array = nlohmann::json::array();
        for (const String& item : items)
            array.push_back(std::string(item.Range().View()));
        return array;
    };
    nlohmann::json mirror{
        {"width", values.width},
        {"height", values.height},
        {"host", std::string(values.host.Range().View())},
        {"downloaded", std::string(values.downloaded.Range().View())},
        {"downloadsDir", std::string(values.downloadsDir.Range().View())},
        {"levels", list(values.levels)},
        {"taglines", list(values.levelTaglines)},
        {"unlocked", list(values.unlockedLevels)},
        {"completed", list(values.completedLevels)},
    };
    return mirror.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TimeSpace* SpaceClock(GameObject* owner)
{
    GameObject* space = owner->GetSpace() ? owner->GetSpace() : owner;
    return space->Has<TimeSpace>() ? space->Get<TimeSpace>() : nullptr;
}

}

void Browser::SetCreateTimeout(int ms)
{
    s_createTimeoutMs = ms;
}

int Browser::GetCreateTimeout()
{
    return s_createTimeoutMs;
}

Browser::Browser(const Browser& other)
    : ObjectComponent(other), m_homepage(other.m_homepage), m_width(other.m_width), m_height(other.m_height),
      m_mipmapped(other.m_mipmapped)
{
}

Texture* Browser::GetPageTexture() const
{
    return m_texture ? m_texture->GetTexture() : nullptr;
}

Browser& Browser::operator=(const Browser& other)
{
    m_homepage = other.m_homepage;
    m_width = other.m_width;
    m_height = other.m_height;
    m_mipmapped = other.m_mipmapped;
    return *this;
}

Browser::~Browser()
{
    ClosePage();
    for (ListenedName* listened : m_listenedNames)
        delete listened;
}

void Browser::Initialize(GameObject*, Engine* engine)
{
    m_trailName = GetOwner() ? GetOwner()->GetNameText().CStr() : "";
    if (m_trailName.empty())
        m_trailName = "-";
    m_client = std::make_shared<ClientHandler>(m_trailName);
    m_texture = MakePageTexture();
    const Array<Window*>& windows = Window::LiveWindows();
    if (!windows.Empty()) {
        m_window = windows[0];
        m_fileCallback = m_window->AddEventCallback(
            WindowEventCallback{this, [](void* self, WindowEvent event, const WindowEventInfo& info) {
                                    static_cast<Browser*>(self)->OnFileChanged(event, info);
                                }});
    }

    std::shared_ptr<DevToolsConnection> connection = UI::Connection();
    if (connection) {
        PageSession::Options options;
        ViewSizes sizes = GetViewSizes();
        options.width = m_width ? static_cast<int>(m_width) : sizes.viewport.x;
        options.height = m_height ? static_cast<int>(m_height) : sizes.viewport.y;
        options.bindingName = PageBootstrap::BindingName;
        m_mirrorValues = GatherPageValues();
        m_mirror = MirrorJson(m_mirrorValues);
        options.bootstrap = PageBootstrap::Source(m_mirror);
        options.interceptPrefix = std::string(LocalAddress::Origin) + "/";
        options.downloadFolder = DownloadedLevels::StagingFolder();
        auto page = std::make_unique<PageSession>(connection, m_client);
        std::string error;
        if (page->Open(options, s_createTimeoutMs, error))
            m_page = std::move(page);
    }
    if (!m_page)
        LF_ERROR("ERROR: FAILED TO CREATE BROWSER");
    else {
        Resize();
        LoadURL(m_homepage);
    }

    GameObject* owner = GetOwner();
    owner->Listen(owner, String::FromLiteral(PageMessages::CefClientResize),
        VariantFunction::BindLambda([this](Object*) { Resize(); }));
    owner->Listen(engine, String::FromLiteral(GraphicsMessages::WindowResized),
        VariantFunction::BindLambda([this](Object*) { Resize(); }));
    owner->Listen(engine, String::FromLiteral(InputMessages::RawInput),
        VariantFunction::BindLambda(
            [this](Object*, u32 message, u32 wParam, u32 lParam) { HandleRawInput(message, wParam, lParam); }));
    owner->Listen(engine, String::FromLiteral(InputMessages::XBOXInput),
        VariantFunction::BindLambda(
            [this](Object*, u32 button, bool pressed) { HandleGamepadInput(button, pressed); }));
    SendTexture();
    // The per-frame work runs from the object's action list; without one the page never updates.
    if (!HasSibling<ActionList>()) {
        LF_ERROR("No actionlist on this Browser!");
        return;
    }
    ActionList* list = GetSibling<ActionList>();
    auto* frame = new Action;
    frame->m_update = VariantFunction::BindLambda([this](float, ActionList*) { Update(); });
    list->AddAction(frame);
    // Once more on the next time step, for a render component that begins listening after us.
    list->AddAction(new SingleCallAction(VariantFunction::BindLambda([this] { SendTexture(); }), *list));
}

void Browser::SendTexture()
{
    Texture* texture = m_texture ? m_texture->GetTexture() : nullptr;
    if (texture && GetOwner() && GetOwner()->m_messager)
        GetOwner()->m_messager->Send(StringRange(GraphicsMessages::SetDiffuseTexture), *texture);
}

void Browser::Uninitialize(GameObject*, Engine*)
{
    if (m_client)
        m_client->Queue().Clear();
    ClosePage();
    if (m_fileCallback && Window::IsLive(m_window))
        m_window->RemoveEventCallback(m_fileCallback);
    m_fileCallback = nullptr;
    m_window = nullptr;
}

void Browser::ClosePage()
{
    if (m_page)
        m_page->Close();
    m_page.reset();
}

bool Browser::HasPage() const
{
    return m_page && m_page->IsOpen();
}

int Browser::GetContextCount() const
{
    return m_client ? m_client->ContextCount() : 0;
}

bool Browser::IsFrameIdle() const
{
    return !m_client || !m_client->IsFrameAwaited();
}

void Browser::LoadBlankPage()
{
    LF_ASSERT_MAIN_THREAD();
    m_currentPath = String::FromLiteral(BlankPage);
    Navigate(LocalAddress::ForPage(BlankPage, WorkingFolder()));
    // The page's picture goes at once, as the blank page draws it, not with the blank page's first
    // frame: a menu left for another would stay over it until then, its buttons with it.
    m_blanking = m_loading != Loading::done;
    if (m_client)
        m_client->ForgetPicture();
    if (m_texture && m_lastFrame.width > 0 && m_lastFrame.height > 0) {
        PageTrail::Line(m_trailName, "picture cleared for the blank page");
        std::fill(m_lastFrame.pixels.begin(), m_lastFrame.pixels.end(), u8{0});
        m_texture->Upload(m_lastFrame.pixels.data(), m_lastFrame.width, m_lastFrame.height, m_mipmapped);
    }
}

void Browser::LoadURL(const String& address)
{
    LF_ASSERT_MAIN_THREAD();
    std::string_view text = address.Range().View();
    std::string_view path = LocalAddress::PathPart(text);
    // However it is asked for, the blank page takes the old page's picture off at once.
    if (path.empty() || path == BlankPage) {
        LoadBlankPage();
        return;
    }
    m_currentPath = String::FromRange(StringRange(path));
    Navigate(LocalAddress::ForPage(text, WorkingFolder()));
}

void Browser::Navigate(const std::string& url)
{
    LF_ASSERT_MAIN_THREAD();
    m_pageAddress = url;
    if (!HasPage())
        return;
    AwaitDocument(Loading::awaitingNavigation);
    PageTrail::Line(m_trailName, "load %llu asked: %s", static_cast<unsigned long long>(m_navigation), url.c_str());
    std::weak_ptr<ClientHandler> client = m_client;
    m_page->Navigate(
        url, [client, url, navigation = m_navigation](const std::string& errorText, const std::string& loaderId) {
            auto alive = client.lock();
            if (!alive)
                return;
            if (loaderId.empty())
                alive->OnNavigationEnded(navigation);
            else
                alive->OnNavigationStarted(navigation, loaderId);
            // An aborted load was replaced by a newer one, or became a download.
            if (!errorText.empty() && errorText != "net::ERR_ABORTED")
                alive->OnLoadFailed(url, errorText, false);
        });
}

void Browser::AwaitDocument(Loading awaited)
{
    m_loading = awaited;
    m_loadWaited = 0.0f;
    m_awaitedLoader.clear();
    ++m_navigation;
}

void Browser::EndLoad()
{
    PageTrail::Line(m_trailName, "load %llu ended", static_cast<unsigned long long>(m_navigation));
    m_loading = Loading::done;
    m_framesBeforeLoad = m_client ? m_client->LastFrameRequest() : 0;
    // Asked for now, the picture is the loaded page's.
    if (m_pictureAfterLoad && m_client)
        m_client->AskPictureAgain();
    m_pictureAfterLoad = false;
}

// The old document takes messages until the new one replaces it, and the new one listens only as
// its scripts run; its load event has run the last of them. A document asked for before it (the
// blank page, a few frames before a menu) may still come and load meanwhile: a load counts by its
// loader.
void Browser::OnLoadEvent(const BrowserEvent& event)
{
    static const char* const states[] = {
        "done", "awaiting its navigation", "awaiting its document", "awaiting a reload"};
    const char* state = states[static_cast<int>(m_loading)];
    switch (event.kind) {
    case BrowserEvent::Kind::navigationStarted:
        PageTrail::Line(m_trailName, "load %lld brings loader %s (load %llu %s)",
            static_cast<long long>(event.received), event.text.c_str(), static_cast<unsigned long long>(m_navigation),
            state);
        if (static_cast<std::uint64_t>(event.received) != m_navigation || m_loading != Loading::awaitingNavigation)
            break;
        if (std::find(m_loadedLoaders.begin(), m_loadedLoaders.end(), event.text) != m_loadedLoaders.end()) {
            EndLoad();
        } else {
            m_loading = Loading::awaitingLoad;
            m_awaitedLoader = event.text;
        }
        break;
    case BrowserEvent::Kind::loaded:
        PageTrail::Line(m_trailName, "loader %s loaded (load %llu %s %s)", event.text.c_str(),
            static_cast<unsigned long long>(m_navigation), state, m_awaitedLoader.c_str());
        // A reload's document is the only one on its way.
        if (m_loading == Loading::awaitingReload
            || (m_loading == Loading::awaitingLoad && event.text == m_awaitedLoader))
            EndLoad();
        // Its navigation's answer may come after it.
        m_loadedLoaders.push_back(event.text);
        if (m_loadedLoaders.size() > RecentLoads)
            m_loadedLoaders.pop_front();
        break;
    case BrowserEvent::Kind::navigationEnded:
        PageTrail::Line(m_trailName, "load %lld brings no document (load %llu %s)",
            static_cast<long long>(event.received), static_cast<unsigned long long>(m_navigation), state);
        // Failed, or stayed in its document: only an older load's answer leaves the wait as it is.
        if (static_cast<std::uint64_t>(event.received) == m_navigation)
            EndLoad();
        break;
    default:
        break;
    }
}

void Browser::Resize()
{
    ViewSizes sizes = GetViewSizes();
    if (!sizes.deviceExists)
        LF_ERROR("GraphicsDevice does not exist when Cef Handler is created!");
    int width = m_width ? static_cast<int>(m_width) : sizes.viewport.x;
    int height = m_height ? static_cast<int>(m_height) : sizes.viewport.y;
    if (HasPage())
        m_page->SetSize(width, height);
}

void Browser::Update()
{
    LF_ASSERT_MAIN_THREAD();
    UI::CheckAlive();
    if (m_page && !UI::Connection())
        ClosePage(); // the browser died: the last picture stays in the texture
    m_mouseMoves = 0;
    float step = 0.0f;
    if (GameObject* owner = GetOwner()) {
        TimeSpace* clock = SpaceClock(owner);
        step = clock ? clock->m_realStep : 0.0f;
        if (Messager* messager = owner->m_messager)
            messager->Send(StringRange(PageMessages::Update), step);
    }
    if (!m_client)
        return;
    std::vector<BrowserEvent> events;
    m_client->Queue().TakeAll(events);
    for (BrowserEvent& event : events)
        HandleEvent(event);
    if (m_loading != Loading::done && (m_loadWaited += step) >= LoadWaitSeconds) {
        if (OutputManager* output = OutputManager::Instance())
            output->Print("The page %s has not loaded within %g s of the game's clock; it gets its messages and "
                          "shows as it is.",
                m_currentPath.CStr(), static_cast<double>(LoadWaitSeconds));
        EndLoad();
    }
    // Values first: a listener called now must read what the engine holds now.
    PushMirrorIfChanged();
    PostPendingMessages();
    AskForFrame();
}

void Browser::AskForFrame()
{
    const auto now = std::chrono::steady_clock::now();
    std::uint64_t request = 0;
    if (!HasPage() || now < m_nextFrame || !m_client->StartFrameRequest(request))
        return;
    std::weak_ptr<ClientHandler> client = m_client;
    // Whatever was sent to the page (a message, input, a load, a new size) is drawn by this frame,
    // which then brings its picture.
    const auto picture =
        m_client->NeedsPicture() ? PageSession::FramePicture::always : PageSession::FramePicture::ifChanged;
    bool asked = m_page->BeginFrame(picture, [client, request](bool pictureAsked, const std::string& png) {
        if (auto alive = client.lock())
            alive->OnFrame(request, pictureAsked, png);
    });
    if (!asked) {
        m_client->CancelFrameRequest(request); // another page's frame is on its way: next time
        return;
    }
    if (picture == PageSession::FramePicture::always)
        PageTrail::Line(m_trailName, "frame %llu asked with its picture", static_cast<unsigned long long>(request));
    // The asks keep to one beat while the loop keeps up; one that fell more than a beat behind
    // starts a new beat rather than catching up in a burst.
    m_nextFrame = now - m_nextFrame < FrameInterval ? m_nextFrame + FrameInterval : now + FrameInterval;
}

void Browser::HandleEvent(BrowserEvent& event)
{
    switch (event.kind) {
    case BrowserEvent::Kind::paint:
        UploadNewestFrame();
        break;
    case BrowserEvent::Kind::binding:
        HandleBridgeCall(event.contextId, event.text);
        break;
    case BrowserEvent::Kind::refusedBinding:
        LF_ERROR("A page's bridge call was refused: %s.", event.text.c_str());
        break;
    case BrowserEvent::Kind::contextCreated:
        // A new document starts without listeners; it registers its own again.
        m_pageListeners.clear();
        m_contextObjects[event.contextId];
        // It may have begun with the script of older values, if they changed while it loaded.
        if (event.flag && HasPage())
            m_page->Evaluate(event.contextId, PageBootstrap::MirrorUpdate(m_mirror));
        break;
    case BrowserEvent::Kind::contextDestroyed:
        m_contextObjects.erase(event.contextId);
        break;
    case BrowserEvent::Kind::request:
        ServeRequest(event.id, event.text);
        break;
    case BrowserEvent::Kind::dialog:
        // The page's script went on at once; the player reads the text before the game does.
        if (OutputManager* output = OutputManager::Instance())
            output->Print("Page dialog: %s", event.text.c_str());
        ShowNoticeBox(StringRange(NoticeTitle), StringRange(event.text.c_str()));
        break;
    case BrowserEvent::Kind::loadFailed:
        OnLoadError(event.url, event.text, event.flag);
        break;
    case BrowserEvent::Kind::navigationEnded:
    case BrowserEvent::Kind::navigationStarted:
    case BrowserEvent::Kind::loaded:
        OnLoadEvent(event);
        break;
    case BrowserEvent::Kind::downloadBegin:
        OnDownloadBegin(event.id, event.url, event.text);
        break;
    case BrowserEvent::Kind::downloadProgress:
        OnDownloadDone(event.id, event.text, event.received, event.total);
        break;
    }
}

void Browser::UploadNewestFrame()
{
    // Several paints in one frame upload the newest picture once.
    if (!m_client->Frame().TakeNewest(m_lastFrame))
        return;
    // Until the page after the blank one has loaded, a frame may be the old page's, already taken
    // off the screen; so may one asked for before the load ended, decoded after it.
    if (m_blanking) {
        if (m_loading != Loading::done || m_lastFrame.request <= m_framesBeforeLoad) {
            PageTrail::Line(m_trailName, "picture %llu not shown: %s",
                static_cast<unsigned long long>(m_lastFrame.request),
                m_loading != Loading::done ? "a load is under way" : "asked for before the load ended");
            std::fill(m_lastFrame.pixels.begin(), m_lastFrame.pixels.end(), u8{0});
            // It may be the first picture of the loaded page, which paints nothing more: a frame
            // asked for after the load brings it again.
            if (m_loading == Loading::done)
                m_client->AskPictureAgain();
            else
                m_pictureAfterLoad = true;
            return;
        }
        m_blanking = false;
    }
    if (m_texture && m_lastFrame.width > 0 && m_lastFrame.height > 0) {
        PageTrail::Line(m_trailName, "picture %llu shown", static_cast<unsigned long long>(m_lastFrame.request));
        m_texture->Upload(m_lastFrame.pixels.data(), m_lastFrame.width, m_lastFrame.height, m_mipmapped);
    }
}

void Browser::PushMirrorIfChanged()
{
    if (!HasPage())
        return;
    // Asked every frame: the values are compared as they are, the JSON made only when one changed.
    PageValues values = GatherPageValues();
    if (SamePageValues(values, m_mirrorValues))
        return;
    m_mirrorValues = std::move(values);
    std::string mirror = MirrorJson(m_mirrorValues);
    if (mirror == m_mirror)
        return;
    m_mirror = std::move(mirror);
    m_page->ReplaceBootstrap(PageBootstrap::Source(m_mirror));
    for (const auto& context : m_contextObjects)
        m_page->Evaluate(context.first, PageBootstrap::MirrorUpdate(m_mirror));
}

void Browser::OnLoadError(const std::string& url, const std::string& errorText, bool alerted)
{
    if (!alerted) {
        // The main menu follows once the player has been told.
        int code = NetErrorCode(errorText);
        if (HasPage()) {
            std::weak_ptr<ClientHandler> client = m_client;
            m_page->EvaluateInPage("alert(\"Failed to connect to server. (Error: " + std::to_string(code) + ")\")",
                [client, url, errorText] {
                    if (auto alive = client.lock())
                        alive->OnLoadFailed(url, errorText, true);
                });
        }
        return;
    }
    std::string menu = LocalAddress::ForPage(MainMenuPage, WorkingFolder());
    if (url == menu) {
        // Loading the menu again would fail again, for ever.
        LF_ERROR("The main menu page failed to load (%s); it is not loaded again.", errorText.c_str());
        return;
    }
    Navigate(menu);
}

void Browser::OnFileChanged(WindowEvent event, const WindowEventInfo& info)
{
    if (event != WindowEvent::fileChange || !info.fileChange || !HasPage())
        return;
    const FileChange& change = *info.fileChange;
    if (!change.path.IsFile() || change.action != FileChange::modified)
        return;
    std::string_view extension = change.path.GetExtension().View();
    if (extension == "js" || extension == "htm" || extension == "css" || extension == "html" || extension == "php") {
        AwaitDocument(Loading::awaitingReload);
        PageTrail::Line(m_trailName, "load %llu asked: a reload", static_cast<unsigned long long>(m_navigation));
        m_page->Reload(true);
    }
}

}
