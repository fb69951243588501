#include "GameplayTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Gameplay/Level/TriggerText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orlavane;

namespace {

using Log = std::vector<std::string>;

Log& Calls()
{
    static Log calls;
    return calls;
}

std::string Text(StringRange text)
{
    return "'" + std::string(text.View()) + "'";
}

std::string NameOf(GameObjectHandle handle)
{
    GameObject* object = handle.Get();
    return object ? std::string(object->GetNameText().Range().View()) : "<stale>";
}

void OneText(StringRange a)
{
    Calls().push_back("text " + Text(a));
}

void TextAndNumber(StringRange a, float b)
{
    Calls().push_back("text+number " + Text(a) + " " + std::to_string(b));
}

void ThreeTexts(StringRange a, StringRange b, StringRange c)
{
    Calls().push_back("three " + Text(a) + " " + Text(b) + " " + Text(c));
}

void TwoTextsAndHandle(StringRange a, StringRange b, GameObjectHandle object)
{
    Calls().push_back("two+handle " + Text(a) + " " + Text(b) + " " + NameOf(object));
}

void HandleOnly(GameObjectHandle object)
{
    Calls().push_back("handle " + NameOf(object));
}

class GameplaySystemTest : public GameplayTest {
public:
    GameObject* SpawnProbe(const char* label)
    {
        GameObject* object = Spawn("Probe", label);
        object->Get<GameplayProbe>()->m_label = String::FromCString(label);
        return object;
    }

protected:
    GameplaySystemTest()
    {
        Calls().clear();
        WritePrototype("Probe", "    Transform = { },\n    GameplayProbe = { },");
    }

    // The probes' log since the last call, without the initialisations.
    Log Updates()
    {
        Log updates;
        for (const std::string& line : ProbeLog()) {
            if (line.find(" init") == std::string::npos)
                updates.push_back(line);
        }
        ProbeLog().clear();
        return updates;
    }

    void AddRows()
    {
        Gameplay& gameplay = GameplaySystem();
        gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessage"), TriggerRow<&OneText>());
        gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessageTimed"), TriggerRow<&TextAndNumber>());
        gameplay.AddTriggerFunction(String::FromLiteral("F"), TriggerRow<&ThreeTexts>());
        gameplay.AddTriggerFunction(String::FromLiteral("PortalExit"), TriggerRow<&TwoTextsAndHandle>());
        gameplay.AddTriggerFunction(String::FromLiteral("HideMessage"), TriggerRow<&HandleOnly>());
    }
};

}

TEST_F(GameplaySystemTest, RemovingAMemberMovesTheLastIntoItsPlace)
{
    StartGameplay();
    GameObject* a = SpawnProbe("A");
    SpawnProbe("B");
    GameObject* c = SpawnProbe("C");
    Frame(0.1);
    EXPECT_EQ(Updates(), (Log{"A update 0.1", "B update 0.1", "C update 0.1"}));

    Destroy(a);
    EXPECT_EQ(Updates(), (Log{"A uninit"}));
    Frame(0.05);
    EXPECT_EQ(Updates(), (Log{"C update 0.05", "B update 0.05"}));
    EXPECT_EQ(c->Get<GameplayProbe>()->m_listIndex, 0);

    // The last member only shrinks the list.
    Destroy(Find("B"));
    Frame(0.05);
    EXPECT_EQ(Updates(), (Log{"B uninit", "C update 0.05"}));
    EXPECT_EQ(GameplaySystem().GetUpdateList().Size(), 1u);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(GameplaySystemTest, AnInactiveMemberIsSkippedAndResumesWithThatFramesStep)
{
    StartGameplay();
    GameplayProbe* probe = SpawnProbe("A")->Get<GameplayProbe>();
    probe->SetActiveFlag(false);
    probe->SetActiveFlag(false);
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(Updates(), (Log{"A deactivate", "A deactivate"}));
    EXPECT_EQ(probe->m_listIndex, 0);

    probe->SetActiveFlag(true);
    Frame(0.05);
    EXPECT_EQ(Updates(), (Log{"A activate", "A update 0.05"}));
}

TEST_F(GameplaySystemTest, APausedSpaceGivesAStepOfZero)
{
    StartGameplay();
    SpawnProbe("A");
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    Frame(0.1);
    EXPECT_EQ(Updates(), (Log{"A update 0"}));
}

TEST_F(GameplaySystemTest, AMemberAppendedDuringThePassRunsInIt)
{
    StartGameplay();
    GameplayProbe* first = SpawnProbe("A")->Get<GameplayProbe>();
    static GameplaySystemTest* test;
    test = this;
    first->m_onUpdate = [](GameplayProbe&) { test->SpawnProbe("Late"); };
    Frame(0.1);
    EXPECT_EQ(Updates(), (Log{"A update 0.1", "Late update 0.1"}));
}

TEST_F(GameplaySystemTest, ASpaceIsUpdatedWithItsOwnClockAndAnObjectWithoutAClockIsSkipped)
{
    WritePrototype("ProbeSpace", "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplayProbe = { label = S, },");
    WritePrototype("LoneProbe", "    GameplayProbe = { label = L, },");
    StartGameplay();
    Create("ProbeSpace", nullptr, "Other");
    Create("LoneProbe", nullptr, "Lone");
    Frame(0.1);
    EXPECT_EQ(Updates(), (Log{"S update 0.1"}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(GameplaySystemTest, AComponentOutsideTheListLeavesItAlone)
{
    StartGameplay();
    SpawnProbe("A");
    GameplayProbe loose;
    loose.m_label = String::FromLiteral("loose");
    EXPECT_EQ(loose.m_listIndex, -1);
    loose.Uninitialize(nullptr, m_engine.get());
    EXPECT_EQ(GameplaySystem().GetUpdateList().Size(), 1u);

    // A copy of a member carries its position but is not in the list until initialised.
    GameplayProbe copy(*Find("A")->Get<GameplayProbe>());
    EXPECT_EQ(copy.m_listIndex, 0);
    copy.Uninitialize(nullptr, m_engine.get());
    EXPECT_EQ(GameplaySystem().GetUpdateList().Size(), 1u);
    EXPECT_EQ(GameplaySystem().GetUpdateList()[0], Find("A")->Get<GameplayProbe>());
    EXPECT_EQ(Updates(), (Log{"loose uninit", "A uninit"}));
}

TEST(TriggerTextTest, TextsSplitIntoANameAndTrimmedPieces)
{
    struct Case {
        const char* text;
        bool names;
        std::string name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"DisplayMessage(  Hello world  )", true, "DisplayMessage", {"Hello world"}},
        {"F(a,,b)", true, "F", {"a", "", "b"}},
        {"F(,a)", true, "F", {"", "a"}},
        {"F(a,)", true, "F", {"a"}},
        {"F(a) trailing", true, "F", {"a"}},
        {"F( a , b )", true, "F", {"a", "b"}},
        {"F(  ,   , c)", true, "F", {"", "", "c"}},
        {"F()", true, "F", {}},
        {"F( )", true, "F", {}},
        {"F(", true, "F", {}},
        {"F(a, b", true, "F", {"a", "b"}},
        {"Name (x)", true, "Name ", {"x"}},
        {" F(x)", true, " F", {"x"}},
        {"a)b(c", true, "a)b", {}},
        {"(x)", true, "", {"x"}},
        {"NoParenthesis", false, "", {}},
        {"", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TriggerText parsed;
        ASSERT_EQ(parsed.Parse(StringRange(c.text)), c.names);
        if (!c.names)
            continue;
        EXPECT_EQ(std::string(parsed.name.View()), c.name);
        std::vector<std::string> arguments;
        for (StringRange piece : parsed.arguments)
            arguments.emplace_back(piece.View());
        EXPECT_EQ(arguments, c.arguments);
    }
}

TEST_F(GameplaySystemTest, TriggerTextsCallTheirRowWithThePiecesAndTheHandle)
{
    StartGameplay();
    AddRows();
    GameObject* volume = SpawnProbe("Volume");
    struct Case {
        const char* text;
        GameObject* object;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"DisplayMessage(  Hello world  )", nullptr, {"text 'Hello world'"}},
        {"DisplayMessage(Hi)", volume, {"text 'Hi'"}},
        {"DisplayMessageTimed(Hi, 3)", volume, {"text+number 'Hi' 3.000000"}},
        {"DisplayMessageTimed(Hi, 2.5)", nullptr, {"text+number 'Hi' 2.500000"}},
        {"F(a,,b)", nullptr, {"three 'a' '' 'b'"}},
        {"PortalExit(Level3, Portal2)", volume, {"two+handle 'Level3' 'Portal2' Volume"}},
        {"HideMessage()", volume, {"handle Volume"}},
        {"TriggerNothing(whatever, 1)", volume, {}},
        {"NoParenthesis", volume, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Calls().clear();
        GameplaySystem().CallTrigger(StringRange(c.text), c.object);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    }
}

TEST_F(GameplaySystemTest, AnUnknownNameOrArgumentsThatDoNotFitTheRowAreReportedAndCallNothing)
{
    StartGameplay();
    AddRows();
    GameObject* volume = SpawnProbe("Volume");
    struct Case {
        const char* text;
        GameObject* object;
        const char* report;
    };
    const Case cases[] = {
        {"Nowhere(1)", nullptr, "No trigger function exists for \"Nowhere(1)\""},
        {" DisplayMessage(x)", nullptr, "No trigger function exists for \" DisplayMessage(x)\""},
        {"DisplayMessage ()", nullptr, "No trigger function exists for \"DisplayMessage ()\""},
        {"DisplayMessage()", nullptr, "takes 1 arguments and was given 0"},
        {"HideMessage()", nullptr, "takes 1 arguments and was given 0"},
        {"HideMessage(x)", volume, "argument 1 should be the triggering object, not StringRange"},
        {"PortalExit(Level3)", volume, "takes 3 arguments and was given 2"},
        {"PortalExit(a, b, c)", volume, "argument 3 should be the triggering object, not StringRange"},
        {"DisplayMessageTimed(Hi)", volume, "argument 2 should be a number, not GameObjectHandle"},
        {"DisplayMessageTimed(Hi, nan)", volume, "argument 2 is not a finite number"},
        {"DisplayMessageTimed(Hi, -inf)", volume, "argument 2 is not a finite number"},
        {"DisplayMessageTimed(Hi, 1e39)", volume, "argument 2 is not a finite number"},
        {"F(a,b,c,d,e,f)", volume, "Too many parameters!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Calls().clear();
        m_errors.Clear();
        GameplaySystem().CallTrigger(StringRange(c.text), c.object);
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(m_errors.Count(), 1u) << Reports();
        EXPECT_TRUE(m_errors.Contains(c.report)) << Reports();
    }
}

TEST_F(GameplaySystemTest, TriggerFunctionOnTheEngineRunsItsText)
{
    StartGameplay();
    AddRows();
    GameObject* volume = SpawnProbe("Volume");
    String text = String::FromLiteral("HideMessage()");
    GetMessager(m_engine.get())->Send(StringRange("TriggerFunction"), text, *volume);
    // Without an object the second argument refers to none.
    StringRange range("DisplayMessage(range)");
    RefVariant rangeArgument = RefVariant::Of(range);
    RefVariant noObject(nullptr, GetMetaData<GameObject>());
    RefVariant* args[] = {nullptr, nullptr, &rangeArgument, &noObject, nullptr};
    GetMessager(m_engine.get())->SendMessage(args, StringRange("TriggerFunction"));
    EXPECT_EQ(Calls(), (Log{"handle Volume", "text 'range'"}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    GetMessager(m_engine.get())->Send(StringRange("TriggerFunction"), text);
    EXPECT_TRUE(m_errors.Contains("Function argument mismatch. Expected 3 arguments. (2 + message name)")) << Reports();
}

TEST_F(GameplaySystemTest, GameplaySpacesJoinAndLeaveTheSystem)
{
    StartGameplay();
    ASSERT_EQ(GameplaySystem().GetSpaces().Size(), 1u);
    EXPECT_EQ(GameplaySystem().GetSpaces()[0], MainSpace()->Get<GameplaySpace>());
    Destroy(MainSpace());
    EXPECT_TRUE(GameplaySystem().GetSpaces().Empty());
}
