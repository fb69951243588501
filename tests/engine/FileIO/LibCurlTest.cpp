#include "FileIO/CurlHandle.h"
#include "FileIO/CurlLibrary.h"
#include "FileIO/LibCurl.h"

#include "ErrorCapture.h"
#include "RecordingServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Orlavane;
using TestSupport::RecordingServer;
using TestSupport::RefusedUrl;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds Wait(10);

String Text(const std::string& text)
{
    return String::FromRange(StringRange(std::string_view(text)));
}

std::string Std(const String& text)
{
    return std::string(text.CStr(), static_cast<std::size_t>(text.Size()));
}

// How a server reads a query value: %XX is a byte and '+' is a space.
std::string FormDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += text[i];
    }
    return out;
}

class LibCurl : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A proxy from the environment must not stand between the tests and their server.
        setenv("no_proxy", "127.0.0.1", 1);
        ASSERT_TRUE(CurlLibrary::Shared().IsOpen());
        s_folder = std::make_unique<TestSupport::TempDir>();
        s_server = std::make_unique<RecordingServer>(s_folder->Path());
    }
    static void TearDownTestSuite()
    {
        s_server.reset();
        s_folder.reset();
    }
    void SetUp() override { ASSERT_TRUE(s_server->Running()) << "python3 test server did not start"; }

    static std::unique_ptr<TestSupport::TempDir> s_folder;
    static std::unique_ptr<RecordingServer> s_server;
};

std::unique_ptr<TestSupport::TempDir> LibCurl::s_folder;
std::unique_ptr<RecordingServer> LibCurl::s_server;

}

TEST(UrlEncode, KeepsTheSafeSetEscapesQuotesAndPercentEncodesTheRest)
{
    struct Case {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"abcXYZ0129-", "abcXYZ0129-"},
        {"()*,-[]^_`{|}~", "()*,-[]^_`{|}~"},
        {" ", "%20"},
        {".", "%2E"},
        {"\"", "%22"},
        {"'", "\\'"},
        {"\\", "\\\\"},
        {"\t", "%09"},
        {"\xE9", "%E9"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
        {std::string("a\0b", 3), "a%00b"},
        {"\x7F\x01", "%7F%01"},
        {"!#$%&/:;<=>?@", "%21%23%24%25%26%2F%3A%3B%3C%3D%3E%3F%40"},
        // A raw '+' would reach the server as a space.
        {"+", "%2B"},
        {"C++ rocks", "C%2B%2B%20rocks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Std(UrlEncode(Text(c.text))), c.encoded) << "text: " << c.text;
}

TEST(GetServerHost, ChoosesTheDefaultHostOnlyWhenAsked)
{
    String shipped = Text("levels.example.test");
    String entered = Text("127.0.0.1:8080");
    EXPECT_EQ(Std(GetServerHost(true, shipped, entered)), "levels.example.test");
    EXPECT_EQ(Std(GetServerHost(false, shipped, entered)), "127.0.0.1:8080");
}

TEST_F(LibCurl, SynchronousGetReturnsTheStatusAndKeepsTheBodyOffStandardOutput)
{
    CurlHandle handle;
    testing::internal::CaptureStdout();
    int ok = HttpGet(handle, Text(s_server->Url("/report?eventName=SessionStart")), false);
    int missing = HttpGet(handle, Text(s_server->Url("/status/404")), false);
    int failed = HttpGet(handle, Text(s_server->Url("/status/500")), false);
    int refused = HttpGet(handle, Text(RefusedUrl("/report")), false);
    int empty = HttpGet(handle, String(), false);
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(ok, 200);
    EXPECT_EQ(missing, 404);
    EXPECT_EQ(failed, 500);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(s_server->NextRequest(), "GET /report?eventName=SessionStart");
    EXPECT_EQ(s_server->NextRequest(), "GET /status/404");
    EXPECT_EQ(s_server->NextRequest(), "GET /status/500");
}

TEST_F(LibCurl, EncodedQueryValuesReachTheServerUnchangedAndDecodeToTheOriginal)
{
    CurlHandle handle;
    const std::string values[] = {"C++ level", "a&b=c #1", "caf\xC3\xA9 100%", "x/y?z"};
    for (const std::string& value : values) {
        std::string encoded = Std(UrlEncode(Text(value)));
        EXPECT_EQ(HttpGet(handle, Text(s_server->Url("/rate_level.php?comment=" + encoded)), false), 200);
        std::string request = s_server->NextRequest();
        ASSERT_EQ(request, "GET /rate_level.php?comment=" + encoded);
        EXPECT_EQ(FormDecode(request.substr(request.find('=') + 1)), value);
    }
}

TEST_F(LibCurl, AsynchronousGetReturnsAtOnceAndOutlivesTheCallersHandleAndUrl)
{
    {
        CurlHandle handle;
        String url = Text(s_server->Url("/analytics_input.php?eventName=LevelEnd&deaths=3"));
        EXPECT_EQ(HttpGet(handle, url, true), 0);
    }
    EXPECT_EQ(s_server->NextRequest(), "GET /analytics_input.php?eventName=LevelEnd&deaths=3");

    // Several at once, each on its own thread.
    CurlHandle handle;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(HttpGet(handle, Text(s_server->Url("/many?i=" + std::to_string(i))), true), 0);
    std::multiset<std::string> seen;
    for (int i = 0; i < 4; ++i)
        seen.insert(s_server->NextRequest());
    EXPECT_EQ(seen, (std::multiset<std::string>{"GET /many?i=0", "GET /many?i=1", "GET /many?i=2", "GET /many?i=3"}));
}

TEST_F(LibCurl, DownloadWritesTheFileAndTheHandleStaysUsable)
{
    std::string content;
    for (int i = 0; i < 200000; ++i)
        content += static_cast<char>(i * 7 % 256);
    TestSupport::WriteWholeFile(s_folder->Path() / "level.json", content);
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    CurlHandle handle;

    String destination = Text((temp / "level.json").string());
    EXPECT_TRUE(DownloadToFile(destination, handle, Text(s_server->Url("/files/level.json"))));
    EXPECT_EQ(s_server->NextRequest(), "GET /files/level.json");
    EXPECT_EQ(TestSupport::ReadWholeFile(temp / "level.json"), content);

    // A later GET on the same handle neither writes into the closed file nor prints its body.
    testing::internal::CaptureStdout();
    EXPECT_EQ(HttpGet(handle, Text(s_server->Url("/after")), false), 200);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(s_server->NextRequest(), "GET /after");
    EXPECT_EQ(TestSupport::ReadWholeFile(temp / "level.json"), content);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(LibCurl, FailedDownloadDeletesThePartialFileAndReports)
{
    TestSupport::TempDir temp;
    CurlHandle handle;
    struct Case {
        std::string url;
        std::string reason;
    };
    const Case cases[] = {
        {s_server->Url("/status/404"), "HTTP status 404"},
        {s_server->Url("/status/500"), "HTTP status 500"},
        {s_server->Url("/files/absent.json"), "HTTP status 404"},
        {RefusedUrl("/files/level.json"), "Failed to download"},
    };
    for (const Case& c : cases) {
        TestSupport::ErrorCapture errors;
        TestSupport::WriteWholeFile(temp / "level.json", "an older download");
        EXPECT_FALSE(DownloadToFile(Text((temp / "level.json").string()), handle, Text(c.url))) << c.url;
        EXPECT_FALSE(std::filesystem::exists(temp / "level.json")) << c.url;
        ASSERT_EQ(errors.Count(), 1u) << c.url;
        EXPECT_TRUE(errors.Contains(c.reason)) << errors.Errors()[0];
        EXPECT_TRUE(errors.Contains(c.url)) << errors.Errors()[0];
    }
    EXPECT_EQ(s_server->NextRequest(), "GET /status/404");
    EXPECT_EQ(s_server->NextRequest(), "GET /status/500");
    EXPECT_EQ(s_server->NextRequest(), "GET /files/absent.json");
}

TEST_F(LibCurl, DownloadIntoAMissingFolderReportsAndSendsNothing)
{
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    CurlHandle handle;
    String destination = Text((temp / "no-such-folder" / "level.json").string());
    EXPECT_FALSE(DownloadToFile(destination, handle, Text(s_server->Url("/files/never"))));
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.Contains("Invalid download destination."));

    // The next request the server sees is this marker, not the download.
    EXPECT_EQ(HttpGet(handle, Text(s_server->Url("/marker")), false), 200);
    EXPECT_EQ(s_server->NextRequest(), "GET /marker");
}

TEST(CurlLibraryLoad, TheLibraryIsLoadedByTheFirstRequestHandleNotAtStart)
{
    // A process of its own, so that no earlier test has made a handle yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto loaded = [] {
                void* library = dlopen(CurlLibrary::DefaultFileName, RTLD_LAZY | RTLD_NOLOAD);
                if (library)
                    dlclose(library);
                return library != nullptr;
            };
            bool atStart = loaded();
            {
                CurlHandle handle;
            }
            std::fprintf(stderr, "at start %d, after a handle %d\n", atStart, loaded());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "at start 0, after a handle 1");
}

TEST_F(LibCurl, ALibraryThatCannotBeUsedIsReportedAndEveryRequestFailsCleanly)
{
    // The requests are counted for the whole process: those of an earlier test, answered before
    // their threads have ended, end first.
    ASSERT_TRUE(WaitForRequests(30000)) << "an earlier test's requests are still running";
    TestSupport::TempDir temp;
    struct Case {
        const char* fileName;
        std::string reported;
    };
    const Case cases[] = {
        {"liblanternfold-absent-curl.so.4", "Could not load liblanternfold-absent-curl.so.4"},
        // Opens, but is not libcurl.
        {"libc.so.6", "libc.so.6 has no curl_global_init"},
    };
    for (const Case& c : cases) {
        TestSupport::ErrorCapture errors;
        CurlLibrary library(c.fileName);
        EXPECT_FALSE(library.IsOpen()) << c.fileName;
        ASSERT_EQ(errors.Count(), 1u) << c.fileName;
        EXPECT_TRUE(errors.Contains(c.reported)) << errors.Errors()[0];
        errors.Clear();

        CurlHandle handle(library);
        EXPECT_EQ(handle.Get(), nullptr);
        std::atomic<bool> never(false);
        handle.GiveUpWhen(never);
        EXPECT_EQ(HttpGet(handle, Text(s_server->Url("/sync")), false), 0) << c.fileName;
        EXPECT_EQ(HttpGet(handle, Text(s_server->Url("/async")), true), 0) << c.fileName;
        EXPECT_TRUE(WaitForRequests(0)) << "no request thread was started for " << c.fileName;
        // A failed download: the older file is gone and the reason names the URL.
        TestSupport::WriteWholeFile(temp / "level.json", "an older download");
        std::string url = s_server->Url("/files/level.json");
        EXPECT_FALSE(DownloadToFile(Text((temp / "level.json").string()), handle, Text(url))) << c.fileName;
        EXPECT_FALSE(std::filesystem::exists(temp / "level.json")) << c.fileName;
        ASSERT_EQ(errors.Count(), 1u) << c.fileName;
        EXPECT_TRUE(errors.Contains("libcurl is not available")) << errors.Errors()[0];
        EXPECT_TRUE(errors.Contains(url)) << errors.Errors()[0];
    }
    // None of those reached the server: the next request it sees is this marker.
    CurlHandle working;
    EXPECT_EQ(HttpGet(working, Text(s_server->Url("/marker")), false), 200);
    EXPECT_EQ(s_server->NextRequest(), "GET /marker");
}

TEST_F(LibCurl, ALibraryOpenedByNameServesItsOwnHandles)
{
    TestSupport::ErrorCapture errors;
    {
        CurlLibrary library(CurlLibrary::DefaultFileName);
        ASSERT_TRUE(library.IsOpen());
        CurlHandle handle(library);
        EXPECT_EQ(HttpGet(handle, Text(s_server->Url("/named")), false), 200);
        EXPECT_EQ(s_server->NextRequest(), "GET /named");
    }
    // Closing it leaves the process's library working.
    CurlHandle handle;
    EXPECT_EQ(HttpGet(handle, Text(s_server->Url("/after-close")), false), 200);
    EXPECT_EQ(s_server->NextRequest(), "GET /after-close");
    EXPECT_EQ(errors.Count(), 0u);
}
