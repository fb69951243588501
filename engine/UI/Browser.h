#pragma once
// The component that turns a game object into a web page: one page of the headless browser,
// painted into the object's texture, fed with the player's input and trading named messages with
// the engine through the bridge. Every operation runs on the main thread; the browser side talks
// to it only through the client's event queue.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "Meta/Variants/Variant.h"
#include "UI/BridgeValues.h"
#include "UI/PageFrame.h"
#include "UI/PageValues.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace Orlavane {

class ClientHandler;
class PageSession;
class PageTexture;
class Texture;
class Window;
struct BrowserEvent;
struct WindowEventCallback;
struct WindowEventInfo;
enum class WindowEvent : u8;

class Browser : public ObjectComponent {
public:
    LF_OBJECT(Browser)

    // The longest wait for a new page, unless SetCreateTimeout gave another.
    static constexpr int CreateTimeoutMs = 10000;
    // The wait is on the wall clock: tests on a loaded machine give a longer one. Main thread.
    static void SetCreateTimeout(int ms);
    static int GetCreateTimeout();
    // Most values an engine message carries to or from a page.
    static constexpr u32 MaxMessageValues = 4;
    // Largest downloaded level.
    static constexpr std::int64_t MaxDownloadBytes = 16 << 20;
    // The longest a load asked for holds the page's messages and keeps a blanked picture off, in
    // seconds of the page's clock (its space's steps, paused or not): a document whose load event
    // never comes (a part of it that never arrives) then gets its messages and shows as it is.
    static constexpr float LoadWaitSeconds = 10.0f;
    // A page is asked for a new frame at most once per this wall-clock beat (60 a second): the
    // browser paints at a display's pace, not at the game loop's, which has no limit of its own.
    static constexpr std::chrono::microseconds FrameInterval{16667};

    Browser() = default;
    // Copies the four reflected members only: a copy has no page.
    Browser(const Browser& other);
    Browser& operator=(const Browser& other);
    ~Browser() override;

    // Opens the page (at most CreateTimeoutMs), sizes it, loads the home page, listens for the
    // resize and input messages and hands Update and a second texture send to the action list. Without a running browser, or when the page is not made in time,
    // it reports "ERROR: FAILED TO CREATE BROWSER" and the object goes on without a page.
    void Initialize(GameObject* space, Engine* engine) override;
    // Drops the queued events and closes the page.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Loads address: a local path (made absolute, served from the resources) or an address with a
    // scheme (loaded as given); the query goes along unchanged. An empty path loads the blank page.
    void LoadURL(const String& address);
    void LoadBlankPage();
    String GetCurrentPath() const { return m_currentPath; }
    // The texture the page is painted into; null when it has none.
    Texture* GetPageTexture() const;
    // Sizes the page: m_width × m_height, each 0 taking the game view's.
    void Resize();
    // Once per pass of the object's action list (Initialize appends the action): "Update" to the
    // object, the queue handled, a load that has waited LoadWaitSeconds ended, page messages posted,
    // a new frame asked for when none is awaited and FrameInterval has passed since the last was
    // asked for.
    void Update();

    // "RawInput" and "XBOXInput" of the engine.
    void HandleRawInput(u32 message, u32 wParam, u32 lParam);
    void HandleGamepadInput(u32 button, bool pressed);
    // The game window's file changes: a changed page part reloads the page.
    void OnFileChanged(WindowEvent event, const WindowEventInfo& info);

    bool HasPage() const;
    // The address the page was last sent to.
    const std::string& GetPageAddress() const { return m_pageAddress; }
    // Script contexts alive in the page.
    int GetContextCount() const;
    // The newest frame uploaded (empty before the first paint).
    const BgraImage& GetLastFrame() const { return m_lastFrame; }
    // Page functions registered by "Listen", by message name.
    std::size_t GetPageListenerCount() const { return m_pageListeners.size(); }
    // Whether no frame is awaited from the browser.
    bool IsFrameIdle() const;
    // Downloads the browser has begun and not yet ended.
    std::size_t GetDownloadCount() const { return m_downloads.size(); }

    static void RegisterMeta(MetaData* meta);

    String m_homepage;
    u32 m_width = 0;
    u32 m_height = 0;
    bool m_mipmapped = false;

private:
    struct ListenedName {
        Browser* browser;
        String name;
        u32 count;
    };
    struct PageListener {
        int contextId;
        int listenerId;
    };
    struct PendingJSMessage {
        String name;
        Array<Variant> values;
    };
    struct Download {
        std::string name;
        bool accepted;
    };
    // Where the page's next document stands after a load the engine asked for: until it has run
    // its load event, and so given its page functions, messages for the page wait.
    // A load asked for waits for its navigation's answer, then for its document's load event; a
    // reload, whose answer names no document, for the next load event.
    enum class Loading : u8 { done, awaitingNavigation, awaitingLoad, awaitingReload };
    // The loads remembered for a navigation whose answer comes after its document has loaded.
    static constexpr std::size_t RecentLoads = 4;

    void HandleEvent(BrowserEvent& event);
    // A new frame when none is awaited and the frame beat has come.
    void AskForFrame();
    void UploadNewestFrame();
    void HandleBridgeCall(int contextId, const std::string& payload);
    void SendPageMessage(Object* target, const String& name, Array<Variant>& values);
    void Listen(int contextId, const nlohmann::json& call);
    void AddJSListener(const String& name, u32 count, int contextId, int listenerId);
    static void QueueJSMessage(Variant& result, RefVariant** args);
    void PostPendingMessages();
    void PushMirrorIfChanged();
    void ServeRequest(const std::string& requestId, const std::string& url);
    void OnLoadError(const std::string& url, const std::string& errorText, bool alerted);
    void Navigate(const std::string& url);
    // A load asked for: the page's messages wait from now until its document has loaded.
    void AwaitDocument(Loading awaited);
    void EndLoad();
    void OnLoadEvent(const BrowserEvent& event);
    void OnDownloadBegin(const std::string& guid, const std::string& url, const std::string& name);
    void OnDownloadDone(const std::string& guid, const std::string& state, std::int64_t received, std::int64_t total);
    void ClosePage();
    void SendTexture();
    void SendMouse(const char* type, int x, int y, const char* button);

    std::shared_ptr<ClientHandler> m_client;
    std::unique_ptr<PageSession> m_page;
    std::unique_ptr<PageTexture> m_texture;
    Window* m_window = nullptr;
    WindowEventCallback* m_fileCallback = nullptr;
    u32 m_mouseMoves = 0;
    // Control and Shift as their keys last went down or up (the protocol's modifier bits).
    int m_heldModifiers = 0;
    String m_currentPath;
    std::string m_pageAddress;
    // The values the pages' mirror holds, and its JSON.
    PageValues m_mirrorValues;
    std::string m_mirror;
    Array<ListenedName*> m_listenedNames;
    std::map<std::string, PageListener> m_pageListeners;
    Array<PendingJSMessage> m_pending;
    Loading m_loading = Loading::done;
    // The page's clock's seconds since the load under way was asked for.
    float m_loadWaited = 0.0f;
    // The loader of the document awaited, and those of the last documents loaded.
    std::string m_awaitedLoader;
    std::deque<std::string> m_loadedLoaders;
    // The blank page is on its way and the old page's picture already gone: its late frames are not
    // shown.
    bool m_blanking = false;
    // A picture was not shown while a page loaded.
    bool m_pictureAfterLoad = false;
    // The last frame request made before the last load ended.
    std::uint64_t m_framesBeforeLoad = 0;
    // The number of the last load asked for.
    std::uint64_t m_navigation = 0;
    // The page's name in the page trail: its object's.
    std::string m_trailName;
    // The pending messages the trail last said were held.
    std::size_t m_heldInTrail = 0;
    std::map<int, BridgeObjects> m_contextObjects;
    std::map<std::string, Download> m_downloads;
    BgraImage m_lastFrame;
    std::chrono::steady_clock::time_point m_nextFrame;
};

LF_META_DECLARE(Browser)

}
