// fuzz-target-of: engine
// The menus' page messages with fuzzed arguments, as a page could send them, to the main menu's,
// the options', the level select's, the pause menu's and the HUD's handlers: nothing crashes, and
// the settings stay in their ranges with a valid host. The input is a run of messages: a message
// byte, an argument count byte (0 to 4), then each argument as a kind byte and its bytes.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Name.h"
#include "Gameplay/Settings.h"
#include "Math/IVector2.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"
#include "UI/BridgeValues.h"
#include "UI/Menus/GameStart.h"
#include "UI/Menus/HudLevelData.h"
#include "UI/Menus/LevelSelect.h"
#include "UI/Menus/MenuHandlers.h"
#include "UI/Menus/OptionsMenu.h"
#include "UI/Menus/PauseMenu.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace MenuMessagesCases {

using namespace Orlavane;

namespace {

// Every handled message but those that end the program.
const char* const MenuMessages[] = {"InitOptionsMenu", "SetResolution", "SetVolume", "SaveOptions", "InitLevelSelect",
    "MainMenuLoaded", "StartGame", "GoToUrl", "SaveDownloaded"};
const char* const PauseMessages[] = {"ResumeGame", "RestartLevel", "GoToArcade", "InitPauseMenu", "SetVolume"};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    template <typename T>
    T Value()
    {
        T value{};
        std::size_t take = std::min(sizeof value, m_size - m_at);
        std::memcpy(&value, m_data + m_at, take);
        m_at += take;
        return value;
    }
    std::string Text()
    {
        std::size_t length = std::min<std::size_t>(Byte(), m_size - m_at);
        std::string text(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

Variant Argument(Reader& in)
{
    switch (in.Byte() % 6) {
    case 0:
        return Variant::Of(in.Value<int>());
    case 1:
        return Variant::Of(in.Value<double>());
    case 2:
        return Variant::Of(in.Byte() % 2 == 1);
    case 3:
        return Variant::Of(String::FromRange(StringRange(in.Text())));
    case 4:
        return Variant::Of(IVector2{in.Value<int>(), in.Value<int>()});
    default: {
        Array<Variant> list;
        for (uint8_t i = in.Byte() % 4; i > 0; --i)
            list.PushBack(Variant::Of(in.Value<int>()));
        return Variant::Of(list);
    }
    }
}

void Send(GameObject* target, const char* name, Array<Variant>& values)
{
    RefVariant references[4];
    RefVariant* args[7] = {};
    for (std::size_t i = 0; i < values.Size(); ++i) {
        references[i] = RefVariant::FromVariant(values[i]);
        args[i + 2] = &references[i];
    }
    if (Messager* messager = GetMessager(target))
        messager->SendMessage(args, StringRange(name));
}

Engine& Prepare()
{
    static Engine* engine = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-menu-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Systems.trr", "resource = { StringArray = [ Gameplay ], }"},
                {"Gameplay.trr", "resource = { Gameplay = { }, }"},
                {"MainSpace.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, "
                    "TimeSpace = { }, GameplaySpace = { levelList = [ Level1, ], levelSelectList = [ Level1, ], }, "
                    "ActionList = { }, }, }"},
                {"UISpace.trr", "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, }, }"},
                {"Menu.trr", "resource = { GameObjectPrototype = { }, }"},
                {"PauseMenu.trr", "resource = { GameObjectPrototype = { }, }"},
                {"Level1.trr", "resource = { Level = { objects = [ ], properties = { }, }, }"}});
        // The player's files go to the scratch folder.
        setenv("XDG_DATA_HOME", (std::filesystem::current_path() / "data").c_str(), 1);
        auto* made = new Engine;
        made->Initialize();
        made->GetSystemManager()->InitializeAll();
        GameObjectManager* objects = made->GetObjectManager();
        GameObject* ui = objects->Create(String::FromLiteral("UISpace"), nullptr, String::FromLiteral("UISpace"));
        GameObject* menu = objects->Create(String::FromLiteral("Menu"), ui, String::FromLiteral("MainMenu"));
        BindOptionsMenu(menu);
        BindLevelSelect(menu);
        BindGameStart(menu);
        BindPageAndQuitHandlers(menu);
        BindDownloadAndUpdateHandlers(menu);
        BindHudLevelData(objects->Create(String::FromLiteral("Menu"), ui, String::FromLiteral("HUDBrowser")));
        CreatePauseMenu();
        return made;
    }();
    return *engine;
}

}

LF_FUZZ_TARGET(MenuMessages, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    Prepare();
    Reader in(data, size);
    while (in.More()) {
        uint8_t pick = in.Byte();
        bool toPause = pick & 0x80;
        const char* name = toPause ? PauseMessages[(pick & 0x7F) % std::size(PauseMessages)]
                                   : MenuMessages[pick % std::size(MenuMessages)];
        Array<Variant> values;
        for (uint8_t count = in.Byte() % 5; count > 0; --count)
            values.PushBack(Argument(in));
        Send(Name::FindObject(StringRange(toPause ? "PauseMenu" : "MainMenu")), name, values);
        const Settings* settings = GetSettings();
        FuzzSetup::Check(settings->m_volume >= 0.0f && settings->m_volume <= Settings::MaxVolume);
        FuzzSetup::Check(settings->m_mouseSensitivity >= Settings::MinSensitivity
            && settings->m_mouseSensitivity <= Settings::MaxSensitivity);
        FuzzSetup::Check(IsValidHost(settings->m_host.Range()));
    }
    return 0;
}

} // namespace MenuMessagesCases
