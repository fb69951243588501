#include "UI/Menus/MenuHandlers.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Quit.h"
#include "Gameplay/Settings.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/OpenAddress.h"
#include "UI/Browser.h"
#include "UI/DownloadedLevels.h"
#include "UI/LevelSharing.h"
#include "UI/LocalAddress.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/PageMessages.h"

#include <algorithm>

namespace Orlavane {

namespace {

constexpr std::string_view PageFolder = "Resources/Default/UI/Html/";
constexpr std::string_view WebScheme = "http://";

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

void OnGoToUrl(Variant&, RefVariant** args)
{
    String address;
    if (!MenuArguments::Expect(args, 1, PageMessages::GoToUrl))
        return;
    if (!MenuArguments::Text(args[2], address)) {
        LF_ERROR("\"GoToUrl\" needs an address; no page is loaded.");
        return;
    }
    String url;
    const Settings* settings = GetSettings();
    if (!MenuAddressOf(address, settings->m_defaultHost, url) && !MenuAddressOf(address, settings->ServerHost(), url)) {
        LF_ERROR(
            "\"GoToUrl\" refuses the address %s: it is neither a page of the game nor of its host.", address.CStr());
        return;
    }
    GameObject* menu = MenuArguments::Menu(args);
    if (menu && menu->Has<Browser>())
        menu->Get<Browser>()->LoadURL(url);
}

void OnQuitGame(Variant&, RefVariant**)
{
    QuitProgram();
}

void OnSaveDownloaded(Variant&, RefVariant** args)
{
    String text;
    if (!MenuArguments::Expect(args, 1, PageMessages::SaveDownloaded))
        return;
    if (!MenuArguments::Text(args[2], text)) {
        LF_ERROR("\"SaveDownloaded\" needs the list's text; nothing is saved.");
        return;
    }
    DownloadedLevels::Save(text.Range());
}

// Without a web site to open the choice says so and the game goes on: quitting would only lose
// the player's place.
void OnUpdatePage(Variant&, RefVariant** args)
{
    String host = GetSettings()->m_defaultHost;
    if (host.Range().Empty() || !IsValidHost(host.Range())) {
        SendToObject(MenuArguments::Menu(args), PageMessages::ShowNotice,
            String::FromLiteral("This copy of the game has no web site to look for a newer version."));
        return;
    }
    OpenInSystemBrowser(String::Format("http://%s/", 1024, host.CStr()));
    QuitProgram();
}

}

bool MenuAddressOf(const String& address, const String& hostAllowed, String& url)
{
    std::string_view text = address.Range().View();
    if (text.empty() || std::any_of(text.begin(), text.end(), IsControl))
        return false;
    if (text.starts_with(WebScheme)) {
        std::string host = LevelSharing::HostOf(text);
        if (host.empty() || host != hostAllowed.Range().View())
            return false;
        url = address;
        return true;
    }
    std::string_view path = LocalAddress::PathPart(text);
    if (path.empty() || path.find("..") != std::string_view::npos
        || path.find_first_of("/\\:") != std::string_view::npos)
        return false;
    std::string page = std::string(PageFolder) + std::string(text);
    url = String::FromRange(StringRange(page));
    return true;
}

void BindPageAndQuitHandlers(GameObject* menu)
{
    MenuArguments::Bind(menu, PageMessages::GoToUrl, &OnGoToUrl);
    MenuArguments::Bind(menu, PageMessages::QuitGame, &OnQuitGame);
}

void BindDownloadAndUpdateHandlers(GameObject* menu)
{
    MenuArguments::Bind(menu, PageMessages::SaveDownloaded, &OnSaveDownloaded);
    MenuArguments::Bind(menu, PageMessages::UpdatePage, &OnUpdatePage);
}

}
