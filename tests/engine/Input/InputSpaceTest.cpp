#include "Input/InputSpace.h"

#include "Input/Input.h"
#include "InputTestSupport.h"
#include "Meta/MetaClass.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orlavane;

namespace {

// Whether message is down, asked by a range, by a kept name and through its keys found once,
// which must agree; without an input system nothing is down.
bool Down(const InputSpace* bindings, const char* message)
{
    const bool byRange = bindings->IsBindingDown(StringRange(message));
    const String name = String::FromCString(message);
    EXPECT_EQ(bindings->IsBindingDown(name), byRange) << message;
    const Array<u32>* keys = bindings->FindBindingKeys(name);
    EXPECT_EQ(InputSpace::AnyKeyDown(keys, GetInput()), byRange) << message;
    EXPECT_FALSE(InputSpace::AnyKeyDown(keys, nullptr)) << message;
    return byRange;
}

using Lines = std::vector<std::string>;

std::string Any(WindowEvent event, u32 key)
{
    return "AnyInput " + std::to_string(static_cast<int>(event)) + " " + std::to_string(key);
}

class InputSpaceTest : public InputTest {
protected:
    // messages come with the event's info, bare ones (the pad's) without arguments.
    void StartWith(const std::string& bindings, const std::vector<const char*>& messages,
        const std::vector<const char*>& bare = {})
    {
        WriteMainSpace(bindings);
        StartInput();
        ASSERT_NE(m_space, nullptr);
        m_log.HearAnyInput(m_space);
        for (const char* message : messages)
            m_log.Hear(m_space, message);
        for (const char* message : bare)
            m_log.HearBare(m_space, message);
    }
};

TEST_F(InputSpaceTest, KeysMouseButtonsAndMotionSendTheirBoundMessagesWithTheEventsInfo)
{
    StartWith(
        "upBindings = [ ( \"W\", \"ProjectUp\" ), ( \"RightClick\", \"Menu\" ) ],\n"
        "downBindings = [ ( \"W\", \"Project\" ), ( \"VK_LEFT\", \"Left\" ), ( \"W\", \"Second\" ), ( \"LeftClick\", \"Click\" ), ( \"w\", \"Lower\" ),\n"
        "                 ( \"Escape\", \"Pause\" ), ( \"VK_LEFT\", \"Back\" ) ],\n"
        "mouseMsgs = [ Look, Turn ],",
        {"Project", "ProjectUp", "Second", "Left", "Back", "Click", "Menu", "Lower", "Pause", "Look", "Turn"});
    EXPECT_EQ(Reports(), "");
    EXPECT_EQ(Bindings()->GetDownBindings().Size(), 7u);
    EXPECT_STREQ(Bindings()->GetDownBindings()[2].second.CStr(), "Second");

    struct Case {
        WindowEvent event;
        u32 key;
        Lines heard;
    };
    const Case cases[] = {
        // Two messages on one key go in file order; one message may have several keys.
        {WindowEvent::keyPressed, 'W', {Any(WindowEvent::keyPressed, 87), "Project 87", "Second 87"}},
        {WindowEvent::keyReleased, 'W', {Any(WindowEvent::keyReleased, 87), "ProjectUp 87"}},
        {WindowEvent::keyPressed, 37, {Any(WindowEvent::keyPressed, 37), "Left 37", "Back 37"}},
        {WindowEvent::keyReleased, 37, {Any(WindowEvent::keyReleased, 37)}},
        {WindowEvent::keyPressed, 27, {Any(WindowEvent::keyPressed, 27), "Pause 27"}},
        // The mouse buttons are keys 0 (left), 1 (middle, no name) and 2 (right).
        {WindowEvent::keyPressed, 0, {Any(WindowEvent::keyPressed, 0), "Click 0"}},
        {WindowEvent::keyReleased, 0, {Any(WindowEvent::keyReleased, 0)}},
        {WindowEvent::keyPressed, 1, {Any(WindowEvent::keyPressed, 1)}},
        {WindowEvent::keyReleased, 2, {Any(WindowEvent::keyReleased, 2), "Menu 2"}},
        // A lower-case w is the code of F8, not of the W key.
        {WindowEvent::keyPressed, 119, {Any(WindowEvent::keyPressed, 119), "Lower 119"}},
        {WindowEvent::mouseMove, InputKey::NoKey,
            {Any(WindowEvent::mouseMove, InputKey::NoKey), "Look 65535", "Turn 65535"}},
        {WindowEvent::mouseWheel, 'W', {Any(WindowEvent::mouseWheel, 87)}},
        {WindowEvent::gainedFocus, 'W', {Any(WindowEvent::gainedFocus, 87)}},
    };
    for (const Case& c : cases) {
        Event(c.event, c.key);
        EXPECT_EQ(Heard(), c.heard) << static_cast<int>(c.event) << " " << c.key;
    }
    EXPECT_EQ(Reports(), "");
}

// Keys found once hold only for the generation of bindings they were found in: each building of
// bindings gets a number none had before.
TEST_F(InputSpaceTest, FoundKeysNameTheirGenerationOfBindings)
{
    StartWith("downBindings = [ ( \"Shift\", \"Run\" ), ( \"Backspace\", \"Run\" ) ],", {});
    InputSpace* bindings = Bindings();
    const Array<u32>* run = bindings->FindBindingKeys(String::FromLiteral("Run"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(std::vector<u32>(run->begin(), run->end()), (std::vector<u32>{16, 8}));
    EXPECT_EQ(bindings->FindBindingKeys(String::FromLiteral("Nothing")), nullptr);

    const u64 first = bindings->BindingsGeneration();
    EXPECT_NE(first, 0u);
    bindings->Uninitialize(m_space, nullptr);
    bindings->Initialize(m_space, nullptr);
    EXPECT_GT(bindings->BindingsGeneration(), first);
}

TEST_F(InputSpaceTest, DevMessagesAreNeverSentButTheirKeysCanBeAskedAndBadNamesAreReportedOnce)
{
    StartWith(
        "downBindings = [ ( \"Shift\", \"DEV_Fly\" ), ( \"Tab\", \"Broken\" ), ( \"Shift\", \"Run\" ), ( \"Backspace\", \"Run\" ) ],\n"
        "upBindings = [ ( \"Shift\", \"DEV_Land\" ), ( \"Tilde\", \"Console\" ) ],",
        {"DEV_Fly", "DEV_Land", "Broken", "Run", "Console"});
    EXPECT_EQ(m_errors.Count(), 1u);
    EXPECT_EQ(m_errors.Count("InputSpace: Tab is not a properly formatted binding for Broken."), 1u);

    InputSpace* bindings = Bindings();
    EXPECT_FALSE(Down(bindings, "DEV_Fly"));
    Event(WindowEvent::keyPressed, 16);
    EXPECT_EQ(Heard(), (Lines{Any(WindowEvent::keyPressed, 16), "Run 16"}));
    EXPECT_TRUE(Down(bindings, "DEV_Fly"));
    EXPECT_TRUE(Down(bindings, "Run"));
    // Up bindings, broken pairs and unknown messages hold no keys.
    EXPECT_FALSE(Down(bindings, "DEV_Land"));
    EXPECT_FALSE(Down(bindings, "Broken"));
    EXPECT_FALSE(Down(bindings, "Nothing"));

    // Released in a later frame than it was pressed in.
    m_input->Update();
    Event(WindowEvent::keyReleased, 16);
    EXPECT_EQ(Heard(), (Lines{Any(WindowEvent::keyReleased, 16)}));
    EXPECT_FALSE(Down(bindings, "DEV_Fly"));
    // Any one of a message's keys holds it.
    Event(WindowEvent::keyPressed, 8);
    EXPECT_TRUE(Down(bindings, "Run"));
    Event(WindowEvent::keyReleased, 192);
    EXPECT_EQ(
        Heard(), (Lines{Any(WindowEvent::keyPressed, 8), "Run 8", Any(WindowEvent::keyReleased, 192), "Console 192"}));
    EXPECT_EQ(m_errors.Count(), 1u);
}

// Game code asks whether a key is down once a frame; a press let go before that frame ran (a quick
// tap at a low frame rate, or both events in one pump) was never seen.
TEST_F(InputSpaceTest, APressCountsForTheFrameThatReadsItEvenWhenReleasedBeforeIt)
{
    StartWith("downBindings = [ ( \" \", \"Jump\" ), ( \"E\", \"Interact\" ), ( \"LeftClick\", \"Interact\" ) ],", {});
    InputSpace* bindings = Bindings();
    using Events = std::vector<std::pair<WindowEvent, u32>>;
    struct Case {
        const char* name;
        Events events;
        bool downInTheFrame;
    };
    const Case cases[] = {
        {"a tap", {{WindowEvent::keyPressed, ' '}, {WindowEvent::keyReleased, ' '}}, true},
        {"two taps",
            {{WindowEvent::keyPressed, ' '}, {WindowEvent::keyReleased, ' '}, {WindowEvent::keyPressed, ' '},
                {WindowEvent::keyReleased, ' '}},
            true},
        {"a release only", {{WindowEvent::keyReleased, ' '}}, false},
        // The window's focus went elsewhere: nothing the player pressed before it counts.
        {"a tap, then the focus lost", {{WindowEvent::keyPressed, ' '}, {WindowEvent::lostFocus, InputKey::NoKey}},
            false},
        {"another key's tap", {{WindowEvent::keyPressed, 'E'}, {WindowEvent::keyReleased, 'E'}}, false},
        // A press after the focus came back counts, and the frame's Update still lets it go.
        {"the focus lost, then a tap",
            {{WindowEvent::lostFocus, InputKey::NoKey}, {WindowEvent::keyPressed, ' '},
                {WindowEvent::keyReleased, ' '}},
            true},
    };
    for (const Case& c : cases) {
        for (const auto& [event, key] : c.events)
            Event(event, key);
        EXPECT_EQ(bindings->IsBindingDown(StringRange("Jump")), c.downInTheFrame) << c.name;
        EXPECT_FALSE(m_input->IsKeyDown(' ')) << c.name;
        // The frame has read its input: a released key is up from the next frame on.
        m_input->Update();
        EXPECT_FALSE(bindings->IsBindingDown(StringRange("Jump"))) << c.name;
    }

    // A key held over frames stays down until it is let go, and a mouse button taps like a key.
    Event(WindowEvent::keyPressed, 'E');
    m_input->Update();
    m_input->Update();
    EXPECT_TRUE(bindings->IsBindingDown(StringRange("Interact")));
    Event(WindowEvent::keyReleased, 'E');
    EXPECT_FALSE(bindings->IsBindingDown(StringRange("Interact")));
    Event(WindowEvent::keyPressed, 0);
    Event(WindowEvent::keyReleased, 0);
    EXPECT_TRUE(bindings->IsBindingDown(StringRange("Interact")));
    EXPECT_EQ(Reports(), "");
}

TEST_F(InputSpaceTest, PadButtonsSendWithoutArgumentsAndAnInactiveSpaceIgnoresEverything)
{
    StartWith("downBindings = [ ( \"XBOX_A\", \"Jump\" ), ( \"XBOX_Dpad_Left\", \"Left\" ), ( \"W\", \"Project\" ) ],\n"
              "upBindings = [ ( \"XBOX_A\", \"Land\" ) ],\n"
              "mouseMsgs = [ Look ],",
        {"Project", "Look"}, {"Jump", "Left", "Land"});
    InputSpace* bindings = Bindings();
    EXPECT_TRUE(bindings->IsActive());

    bindings->HandlePadButton(10, true);
    bindings->HandlePadButton(2, true);
    bindings->HandlePadButton(10, false);
    bindings->HandlePadButton(11, true);
    EXPECT_EQ(Heard(), (Lines{"Jump", "Left", "Land"}));

    bindings->SetActive(false);
    Event(WindowEvent::keyPressed, 'W');
    Event(WindowEvent::mouseMove);
    Event(WindowEvent::closed);
    bindings->HandlePadButton(10, true);
    EXPECT_EQ(Heard(), Lines{});
    // The key table is the system's: it still follows the keys.
    EXPECT_TRUE(m_input->IsKeyDown('W'));

    bindings->SetActive(true);
    Event(WindowEvent::keyPressed, 'W');
    EXPECT_EQ(Heard(), (Lines{Any(WindowEvent::keyPressed, 87), "Project 87"}));
    EXPECT_EQ(Reports(), "");
}

TEST_F(InputSpaceTest, BindingsAreWrittenAsPositionalPairsAndReadBackEqual)
{
    StartWith("downBindings = [ ( \"W\", \"Project\" ), ( \"XBOX_A\", \"Jump\" ) ],\n"
              "upBindings = [ ( \"Escape\", \"Pause Menu\" ) ],\n"
              "mouseMsgs = [ Look ],",
        {});
    // Members in registration order, stored without their prefix.
    std::vector<std::string> members;
    for (const RawMember& member : GetMetaData<InputSpace>()->GetComponent<MetaClass>()->m_rawMembers)
        members.push_back(std::string(member.name.Range().View()) + ":" + member.type->TypeName());
    EXPECT_EQ(members,
        (Lines{"upBindings:InputSpace::SerializedMessageBindings", "downBindings:InputSpace::SerializedMessageBindings",
            "mouseMsgs:InputSpace::MouseMessages"}));
    EXPECT_NE(MetaData::TryFindByName(StringRange("InputSpace::MouseMessages")), nullptr);

    InputSpace* bindings = Bindings();
    JSONOutput output;
    GetMetaData<InputSpace>()->Serialize(output, bindings, StringRange("InputSpace"));
    std::string text(output.Text().View());
    for (const char* part : {"upBindings = [", "downBindings = [", "mouseMsgs = [", "( \"W\", \"Project\" )",
             "( \"Escape\", \"Pause Menu\" )"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    InputSpace read;
    JSONInput input{StringRange(text)};
    GetMetaData<InputSpace>()->Serialize(input, &read, StringRange("InputSpace"));
    auto pairs = [](const InputSpace::SerializedMessageBindings& list) {
        std::vector<std::string> all;
        for (const StringPair& pair : list)
            all.push_back(std::string(pair.first.Range().View()) + "|" + std::string(pair.second.Range().View()));
        return all;
    };
    EXPECT_EQ(pairs(read.GetDownBindings()), (Lines{"W|Project", "XBOX_A|Jump"}));
    EXPECT_EQ(pairs(read.GetUpBindings()), (Lines{"Escape|Pause Menu"}));
    ASSERT_EQ(read.GetMouseMessages().Size(), 1u);
    EXPECT_STREQ(read.GetMouseMessages()[0].CStr(), "Look");
    EXPECT_EQ(Reports(), "");
}

}
