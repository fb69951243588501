// The options page's engine side: the offered resolutions, the page filled with the settings, the
// volume changed at once but saved only with the other options, and wrong arguments refused.
#include "../Engine/EngineTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "Gameplay/Settings.h"
#include "Meta/Variants/Variant.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/Menus/OptionsMenu.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

std::string Text(const Array<IVector2>& sizes)
{
    std::string text;
    for (const IVector2& size : sizes)
        text += std::to_string(size.x) + "x" + std::to_string(size.y) + " ";
    return text;
}

Array<IVector2> Sizes(std::initializer_list<IVector2> sizes)
{
    Array<IVector2> array;
    for (const IVector2& size : sizes)
        array.PushBack(size);
    return array;
}

class OptionsMenuTest : public EngineRuntimeTest {
protected:
    OptionsMenuTest() : m_dataHome(m_dir.Path().string() + "/data"), m_environment("XDG_DATA_HOME", m_dataHome.c_str())
    {
        Write("DefaultSettings.trr",
            "resource = {\n  Settings = {\n    mouseSensitivity = 1.5,\n"
            "    inverseMouse = false,\n    defaultHost = \"levels.example.test\",\n"
            "    host = \"\",\n    useDefaultHost = true,\n    volume = 80,\n  },\n}\n");
        WritePrototype("Menu", "");
        StartSettingsAfresh();
        Start();
        m_menu = Create("Menu", nullptr, "OptionsMenu");
        BindOptionsMenu(m_menu);
        for (const char* message : {"SetResolutions", "SetMouseData", "SetHostData", "SetVolumeData"})
            m_engine->Listen(m_menu, String::FromCString(message), VariantFunction::BindPointer(this, &Record));
        for (const char* message : {"AudioParam", "ResolutionChange"})
            m_engine->Listen(m_engine.get(), String::FromCString(message), VariantFunction::BindPointer(this, &Record));
        m_errors.Clear();
    }
    ~OptionsMenuTest() override { StartSettingsAfresh(); }

    // Each message heard, as its name's first letters and its arguments' text forms.
    static void Record(Variant&, RefVariant** args)
    {
        auto* self = VariantFunction::BoundPointer<OptionsMenuTest>(args);
        std::string line;
        for (std::size_t i = 0; i < MenuArguments::Count(args); ++i) {
            const RefVariant* argument = args[2 + i];
            double number = 0;
            bool flag = false;
            String text;
            if (MenuArguments::Number(argument, number))
                line += std::to_string(number).substr(0, std::to_string(number).find('.') + 2) + " ";
            else if (MenuArguments::Bool(argument, flag))
                line += flag ? "true " : "false ";
            else if (MenuArguments::Text(argument, text))
                line += "\"" + std::string(text.CStr()) + "\" ";
            else if (auto* sizes = argument->As<Array<IVector2>>())
                line += "[" + Text(*sizes) + "] ";
            else if (argument->m_type == GetMetaData<IVector2>())
                line += Text(Sizes({*static_cast<IVector2*>(argument->m_data)}));
        }
        self->m_heard.push_back(line);
    }
    template <typename... Args>
    void Page(const char* message, Args... arguments)
    {
        GetMessager(m_menu)->Send(StringRange(message), arguments...);
    }
    std::filesystem::path PlayerFile() const
    {
        return std::filesystem::path(m_dataHome) / "Sennacor/Lanternfold/Settings.trr";
    }

    std::string m_dataHome;
    FileTestSupport::ScopedEnvironment m_environment;
    GameObject* m_menu = nullptr;
    std::vector<std::string> m_heard;
};

}

TEST(OfferedResolutions, TheNearestModeComesFirstAndSmallModesAreDropped)
{
    struct Case {
        IVector2 current;
        Array<IVector2> modes;
        const char* offered;
    };
    const Case cases[] = {
        {{1280, 720}, Sizes({{640, 480}, {1024, 768}, {1280, 720}, {1920, 1080}}), "1280x720 1024x768 1920x1080 "},
        {{1200, 700}, Sizes({{1024, 768}, {1280, 720}}), "1280x720 1024x768 "},
        // Equal distances: the first listed wins.
        {{1100, 700}, Sizes({{800, 600}, {1000, 700}, {1200, 700}}), "1000x700 800x600 1200x700 "},
        // A current size below every mode still brings its nearest mode forward.
        {{320, 200}, Sizes({{1920, 1080}, {800, 600}, {1024, 768}}), "800x600 1920x1080 1024x768 "},
        // A nearest mode too small is dropped like the others.
        {{640, 480}, Sizes({{1024, 768}, {640, 480}}), "1024x768 "},
        {{640, 480}, Sizes({}), ""},
        {{0, 0}, Sizes({{2147483647, 2147483647}, {-2147483647, 800}}), "2147483647x2147483647 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(OfferedResolutions(c.modes, c.current)), c.offered);
}

TEST_F(OptionsMenuTest, TheFilledPageHearsTheSettingsInOrder)
{
    Page("InitOptionsMenu");
    ASSERT_EQ(m_heard.size(), 4u);
    // No display here: no modes.
    EXPECT_EQ(m_heard[0], "[] ");
    EXPECT_EQ(m_heard[1], "1.5 false ");
    EXPECT_EQ(m_heard[2], "\"levels.example.test\" \"\" true ");
    EXPECT_EQ(m_heard[3], "80.0 ");
}

TEST_F(OptionsMenuTest, TheVolumeChangesAtOnceAndIsSavedOnlyWithTheOtherOptions)
{
    Page("SetVolume", 40);
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0], "\"VolumeSetting\" 40.0 ");
    EXPECT_FALSE(std::filesystem::exists(PlayerFile()));

    String host = String::FromLiteral("127.0.0.1:8080");
    Page("SaveOptions", host, false, true, 2);
    std::string saved = TestSupport::ReadWholeFile(PlayerFile());
    for (const char* member : {"mouseSensitivity = 2,", "inverseMouse = true,", "host = \"127.0.0.1:8080\",",
             "useDefaultHost = false,", "volume = 40,"})
        EXPECT_NE(saved.find(member), std::string::npos) << member << "\n" << saved;
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(OptionsMenuTest, WrongArgumentsAreReportedAndChangeNothing)
{
    String text = String::FromLiteral("loud");
    String badHost = String::FromLiteral("evil.test/x");
    String goodHost = String::FromLiteral("a.test");
    double nan = std::nan("");
    double infinity = HUGE_VAL;
    int one = 1;
    Page("SetResolution", one);
    Page("SetResolution", text);
    Page("SetResolution");
    Page("SetVolume", nan);
    Page("SetVolume", infinity);
    Page("SetVolume", text);
    Page("SetVolume");
    Page("SetVolume", one, one);
    Page("SaveOptions", badHost, true, false, 2);
    Page("SaveOptions", goodHost, true, false, nan);
    Page("SaveOptions", goodHost, one, false, 2);
    Page("SaveOptions", goodHost, true, false);
    EXPECT_EQ(m_errors.Count(), 12u);
    // Short messages in the words of the message binding.
    EXPECT_EQ(m_errors.Count("Function argument mismatch. Expected 2 arguments. (1 + message name)"), 2u);
    EXPECT_EQ(m_errors.Count("Function argument mismatch. Expected 5 arguments. (4 + message name)"), 1u);
    EXPECT_TRUE(m_heard.empty());
    EXPECT_FALSE(std::filesystem::exists(PlayerFile()));
    EXPECT_FLOAT_EQ(GetSettings()->m_volume, 80.0f);
    EXPECT_STREQ(GetSettings()->m_host.CStr(), "");
}

TEST_F(OptionsMenuTest, AnOfferedResolutionIsPassedOnToTheRenderer)
{
    IVector2 size{1280, 720};
    Page("SetResolution", size);
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0], "1280x720 ");
}
