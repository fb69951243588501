// The handlers menus share: where "GoToUrl" may lead, the downloaded-level list saved from the
// page, and the web site handed to the desktop's opener.
#include "../Engine/EngineTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "Platform/OpenAddress.h"
#include "UI/DownloadedLevels.h"
#include "UI/Menus/MenuHandlers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Orlavane;

TEST(MenuAddressOf, PagesOfTheGameAndAddressesOfItsHostOnly)
{
    struct Case {
        const char* address;
        const char* url;
    };
    const Case cases[] = {
        {"options.htm", "Resources/Default/UI/Html/options.htm"},
        {"level_select.htm?from=pause", "Resources/Default/UI/Html/level_select.htm?from=pause"},
        {"http://levels.example.test/levels.php", "http://levels.example.test/levels.php"},
        {"http://levels.example.test", "http://levels.example.test"},
        {"", nullptr},
        {"../../Save.trr", nullptr},
        {"..", nullptr},
        {"sub/page.htm", nullptr},
        {"sub\\page.htm", nullptr},
        {"c:page.htm", nullptr},
        {"/etc/passwd", nullptr},
        {"file:///etc/passwd", nullptr},
        {"page\n.htm", nullptr},
        {"page.htm\x7f", nullptr},
        {"http://evil.test/levels.php", nullptr},
        {"http://levels.example.test.evil.test/", nullptr},
        {"http://levels.example.test@evil.test/", nullptr},
        {"https://levels.example.test/", nullptr},
    };
    String host = String::FromLiteral("levels.example.test");
    for (const Case& c : cases) {
        String url = String::FromLiteral("untouched");
        bool allowed = MenuAddressOf(String::FromCString(c.address), host, url);
        EXPECT_EQ(allowed, c.url != nullptr) << c.address;
        EXPECT_STREQ(url.CStr(), c.url ? c.url : "untouched") << c.address;
    }
    // Without a host no web address is allowed.
    String url;
    EXPECT_FALSE(MenuAddressOf(String::FromLiteral("http:///x"), String(), url));
}

TEST(OpenInSystemBrowser, TheAddressGoesToTheDesktopsOpenerWithoutAShell)
{
    TestSupport::TempDir bin;
    std::filesystem::path record = bin / "opened";
    TestSupport::WriteWholeFile(bin / "xdg-open",
        "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.string()
            + ".part'\n"
              "mv '"
            + record.string() + ".part' '" + record.string() + "'\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    TestSupport::ErrorCapture errors;
    {
        FileTestSupport::ScopedEnvironment path("PATH", (bin.Path().string() + ":/usr/bin:/bin").c_str());
        EXPECT_TRUE(OpenInSystemBrowser(String::FromLiteral("http://levels.example.test/a b;$(x)")));
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(TestSupport::ReadWholeFile(record), "1|http://levels.example.test/a b;$(x)");

    // No opener at all: reported.
    FileTestSupport::ScopedEnvironment path("PATH", (bin / "empty").string().c_str());
    EXPECT_FALSE(OpenInSystemBrowser(String::FromLiteral("http://levels.example.test/")));
    EXPECT_TRUE(errors.Contains("xdg-open"));
}

TEST_F(EngineRuntimeTest, TheMainMenuPageSavesTheDownloadedLevelList)
{
    std::string dataHome = (m_dir / "data").string();
    FileTestSupport::ScopedEnvironment data("XDG_DATA_HOME", dataHome.c_str());
    WritePrototype("Menu", "");
    Start();
    GameObject* menu = Create("Menu", nullptr, "Menu");
    BindDownloadAndUpdateHandlers(menu);
    String list = String::FromLiteral("[{\"name\":\"Level9\"}]");
    GetMessager(menu)->Send(StringRange("SaveDownloaded"), list);
    std::filesystem::path file = std::filesystem::path(dataHome) / "Sennacor/Lanternfold/downloadedLevels.json";
    EXPECT_EQ(TestSupport::ReadWholeFile(file), "[{\"name\":\"Level9\"}]");
    int notText = 3;
    GetMessager(menu)->Send(StringRange("SaveDownloaded"), notText);
    EXPECT_TRUE(m_errors.Contains("SaveDownloaded"));
    EXPECT_EQ(TestSupport::ReadWholeFile(file), "[{\"name\":\"Level9\"}]");
    DownloadedLevels::Forget();
}
