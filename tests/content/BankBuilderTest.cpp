#include "BankScript.h"
#include "PcmWave.h"

#include "Base/SeIdFromString.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace Content;

namespace {

const char* const InitText = "bank Init\nbus Master\nbus Effects parent Master\nparameter Loudness 100\n";

struct LineCase {
    const char* lines;
    const char* says;
};

// Each case's lines after a well-formed head are refused on a line past the head, saying why.
void ExpectRefusedAfter(const std::string& head, size_t firstLine, const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        BankPlan plan;
        ScriptError error;
        EXPECT_FALSE(ReadBankPlan(head + c.lines, {}, plan, error)) << c.lines;
        EXPECT_GE(error.line, firstLine) << c.lines << " -> " << error.message;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.lines << " -> " << error.message;
    }
    BankPlan plan;
    ScriptError error;
    EXPECT_TRUE(ReadBankPlan(head, {}, plan, error)) << error.message;
}

}

TEST(BankBuilder, ADescriptionReadsIntoItsBusesSoundsAndEvents)
{
    KnownNames known;
    BankPlan init;
    ScriptError error;
    ASSERT_TRUE(ReadBankPlan(InitText, {}, init, error)) << error.message;
    AddKnownNames(init, known);
    BankPlan plan;
    ASSERT_TRUE(ReadBankPlan("bank Game\n"
                             "media beep_wave pcm synth 0.1 sine 440\n"
                             "media words_said speech Hello there\n"
                             "sound Beep beep_wave bus Effects volume -6 loop\n"
                             "sound Words words_said bus Master\n"
                             "event Play_beep play Beep play Words\n"
                             "event Stop_beep stop Beep\n"
                             "event Nothing\n",
        known, plan, error))
        << error.message;
    EXPECT_EQ(plan.name, "Game");
    ASSERT_EQ(plan.media.size(), 2u);
    EXPECT_EQ(plan.media[0].arguments, (std::vector<std::string>{"synth", "0.1", "sine", "440"}));
    EXPECT_EQ(plan.media[1].arguments, (std::vector<std::string>{"Hello there"}));
    ASSERT_EQ(plan.items.size(), 2u);
    const PlannedNode& beep = std::get<PlannedSound>(plan.items[0]).node;
    EXPECT_EQ(beep.params.outputBusId, SE::SoundEngine::GetIDFromString("Effects"));
    std::map<uint8_t, uint32_t> properties;
    for (const SE::Tools::BankProperty& property : beep.params.properties)
        properties[property.id] = property.bits;
    EXPECT_EQ(properties[SE::SeProp_Volume], SE::Tools::BankProperty::Float(0, -6.0f).bits);
    EXPECT_EQ(properties[SE::SeProp_LoopCount], 0u);
    ASSERT_EQ(plan.events.size(), 3u);
    EXPECT_EQ(plan.events[0].actions.size(), 2u);
    EXPECT_EQ(plan.events[1].actions[0].type, 0x0103);
    EXPECT_TRUE(plan.events[2].actions.empty());
}

TEST(BankBuilder, AMalformedDescriptionNamesItsLine)
{
    struct Case {
        const char* text;
        size_t line;
        const char* says;
    };
    const Case cases[] = {
        {"", 0, "names no bank"},
        {"bus Master\n", 1, "must come first"},
        {"bank A\nbank B\n", 2, "one bank"},
        {"bank A b\n", 1, "takes its name"},
        {"bank A\nbus Master\nbus Master\n", 3, "given twice"},
        {"bank A\nbus Master\nbus Other\n", 3, "only the first bus"},
        {"bank A\nbus Master\nbus Sub parent Nowhere\n", 3, "no bus \"Nowhere\""},
        {"bank A\nbus Master volume 90\n", 2, "from -96 to 24"},
        {"bank A\nbus Master colour red\n", 2, "knows parent, volume"},
        {"bank A\nbus Mäster\n", 2, "is not a name"},
        {"bank A\nparameter P\n", 2, "name and its default"},
        {"bank A\nbus M\nparameter P 1\ncontrol M volume by Q 0:0 1:0\n", 4, "no parameter \"Q\""},
        {"bank A\nbus M\nparameter P 1\ncontrol M volume by P 0:0 0:1\n", 4, "must rise"},
        {"bank A\nbus M\nparameter P 1\ncontrol M volume by P 0:0 1\n", 4, "should be a point <x>:<y>"},
        {"bank A\nbus M\nparameter P 1\ncontrol M volume by P 0:0 1:90\n", 4, "y from -96 to 24"},
        {"bank A\nbus M\nparameter P 1\ncontrol M colour by P 0:0 1:0\n", 4, "drives one of volume, pitch"},
        {"bank A\nbus M\nparameter P 1\ncontrol N volume by P 0:0 1:0\n", 4, "no bus, node, layer or effect \"N\""},
        {"bank A\nmedia m wav synth 1\n", 2, "pcm, speech or stream"},
        {"bank A\nmedia m pcm\n", 2, "what makes it"},
        {"bank A\nbus M\nmedia tone pcm synth 1\n", 3, "played by no sound"},
        {"bank A\nbus M\nsound S nothing bus M\n", 3, "no media \"nothing\""},
        {"bank A\nbus M\nmedia tone pcm synth 1\nsound S tone\n", 4, "needs its bus"},
        {"bank A\nbus M\nmedia tone pcm synth 1\nsound S tone bus M pan 3\n", 4, "knows the node options"},
        {"bank A\nbus M\nmedia tone pcm synth 1\nsound S tone bus N\n", 4, "no bus \"N\""},
        {"bank A\nbus M\nmedia tone pcm synth 1\nsound S tone bus M\nevent E play\n", 5, "needs the name of a node"},
        {"bank A\nbus M\nmedia tone pcm synth 1\nsound S tone bus M\nevent E launch S\n", 5,
            "an event's action is play"},
        {"bank A\nbus M\nmedia tone pcm synth 1\nsound S tone bus M\nevent E play T\n", 5, "no node \"T\""},
        {"bank A\nbus M\nmedia tone pcm synth 1\nsound S tone bus M\nevent S play S\n", 5, "given twice"},
        {"bank A\nfrobnicate\n", 2, "unknown command"},
    };
    for (const Case& c : cases) {
        BankPlan plan;
        ScriptError error;
        EXPECT_FALSE(ReadBankPlan(c.text, {}, plan, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.message;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
    }
}

TEST(BankBuilder, MalformedMusicAndGameSyncLinesNameTheirLine)
{
    // Lines 1 to 8 are well formed; each case's first line is line 9.
    const std::string head = "bank A\nbus M\nparameter Speed 0\nstategroup Mood Calm Tense\n"
                             "media wave pcm synth 1\nsegment S bus M\ntrack T\nclip wave\n";
    const std::vector<LineCase> cases = {
        {"event E\ncue Bridge 100\n", "\"cue\" follows a segment"},
        {"segment R bus M\nclip wave\n", "\"clip\" follows a track"},
        {"segment R bus M duration 100 entry 200\n", "entry comes before its exit"},
        {"segment R bus M exit 300 duration 200\n", "exit before its end"},
        {"segment R bus M duration 1000\ncue Late 5000\n", "from 0 to 1000"},
        {"segment R bus M\ncue B 500\ncue A 100\n", "order of their places"},
        {"segment R bus M meter 5/3\n", "time signature"},
        {"segment R bus M\ntrack U\n", "needs a duration, or a clip to end with"},
        {"segment R bus M tempo 0\n", "from 1 to 960"},
        {"segment R\ntrack U\nclip wave\n", "\"R\" needs its bus, or a parent that lists it"},
        {"clip nothing\n", "no media \"nothing\""},
        {"clip wave pan 3\n", "knows at, from, length and subtrack"},
        {"automation volume 0:0\n", "two points"},
        {"automation pan 0:0 1:1\n", "an automation is one of volume"},
        {"automation fadein 0:0 100:2\n", "y from 0 to 1"},
        {"automation fadein 100:0 100:1\n", "must rise"},
        {"track T\n", "given twice"},
        {"playlist P bus M\nitem Nowhere\n", "no segment \"Nowhere\""},
        {"playlist P bus M\nitem S\nend\n", "no group is open"},
        {"playlist P bus M\ngroup mode sideways\n", "a group's mode is one of sequence"},
        {"playlist P bus M\nitem S as Twice\nitem S as Twice\n", "\"Twice\" is given twice"},
        {"item S\n", "\"item\" follows a playlist"},
        {"musicswitch W bus M\n", "names \"switch <Group>\" or \"state <Group>\""},
        {"musicswitch W bus M state Nope\n", "no state group \"Nope\""},
        {"musicswitch W bus M switch Mood\n", "no switch group \"Mood\""},
        {"musicswitch W bus M state Mood default Angry\n", "\"Mood\" has no value \"Angry\""},
        {"musicswitch W bus M state Mood\ncase Calm S\ncase Calm S\n", "given a node twice"},
        {"musicswitch W bus M state Mood\ncase Calm T\n", "no segment, playlist or musicswitch \"T\""},
        {"musicswitch W bus M state Mood\nrule S any sync sometime\n", "a sync point is one of"},
        {"musicswitch W bus M state Mood\nrule any any fadein -5\n", "from 0 to 600000"},
        {"musicswitch W bus M state Mood\nrule any any fadeout 5 curve wobbly\n", "a curve is one of"},
        {"musicswitch W bus M state Mood\nrule nothing any\n", "no segment, playlist or musicswitch \"nothing\""},
        {"musicswitch W bus M state Mood\nrule any any via S jump same\n", "after \"via\""},
        {"musicswitch W bus M state Mood\nrule any any toitem S\n", "no playlist item \"S\""},
        {"rule any any\n", "\"rule\" follows a playlist or musicswitch"},
        {"stinger Boom NoSegment\n", "no segment \"NoSegment\""},
        {"stinger Boom S sync later\n", "a sync point is one of"},
        {"stategroup G\n", "takes a name and its values"},
        {"stategroup G A A\n", "gives \"A\" twice"},
        {"stategroup G A time -1\n", "needs a number from 0"},
        {"switchgroup G A B by Speed 0:C\n", "should be a point <x>:<Switch> of \"G\""},
        {"switchgroup G A B by Speed 1:A 0:B\n", "must rise"},
        {"switchgroup G A B by Nowhere 0:A\n", "no parameter \"Nowhere\""},
        {"statetime Mood Calm Nope 100\n", "\"Mood\" has no value \"Nope\""},
        {"marker 10 Up\n", "\"marker\" follows a media"},
    };
    ExpectRefusedAfter(head, 9, cases);
}

TEST(BankBuilder, MalformedObjectEventAndMotionLinesNameTheirLine)
{
    // Lines 1 to 9 are well formed; each case's first line is line 10.
    const std::string head = "bank A\nbus M\nparameter Speed 0\nstategroup Mood Calm Tense\n"
                             "media wave pcm synth 1\nsound S wave bus M\nattenuation At\ncurve volume 0:0 10:-20\n"
                             "effect E pitchshift\n";
    const std::vector<LineCase> cases = {
        {"attenuation Room cone 90 45 -12 30\n", "needs a number from 90 to 360"},
        {"attenuation Room\ncurve volume 0:0 1:5\n", "y from -96.3 to 0"},
        {"attenuation Room\ncurve volume 0:0\n", "two points"},
        {"attenuation Room\ncurve pan 0:0 1:1\n", "an attenuated property is one of volume"},
        {"attenuation Room\ncurve volume 0:0 1:-1\ncurve volume 0:0 1:-2\n", "\"volume\" has a curve already"},
        {"attenuation Room\ncurve 0:0 1:-2\n", "names the properties it attenuates"},
        {"effect F reverb\n", "an effect is one of pitchshift, timestretch"},
        {"effect F timestretch window 1000\n", "power of two"},
        {"effect F pitchshift pitch 9000\n", "from -4800 to 4800"},
        {"effect F pitchshift filter lowpass\n", "needs a number from 1 to 24000"},
        {"control E stretch by Speed 0:100 1:200\n", "drives one of dry, wet, delay, pitch"},
        {"control E pitch by Speed 0:100 1:9000\n", "y from -4800 to 4800"},
        {"sound T wave bus M position 3d Nowhere\n", "not \"Nowhere\""},
        {"sound T wave bus M position 4d\n", "a placement is one of 2d, 3d, path"},
        {"sound T wave bus M effect 4 E\n", "from 0 to 3"},
        {"sound T wave bus M effect 0 Nope\n", "no effect \"Nope\""},
        {"sound T wave bus M effect 0 E effect 0 E\n", "slot 0 is given twice"},
        {"sound T wave bus M aux M\n", "no auxiliary bus \"M\""},
        {"sound T wave bus M limit 0\n", "from 1 to 1000"},
        {"sound T wave bus M belowthreshold sleep\n", "behaviour below the threshold is one of continue"},
        {"sound T wave bus M\nsubpath\n", "follows a node placed with \"position path\""},
        {"sound T wave bus M position path\nvertex 0 0 0 100\n", "follows a \"subpath\""},
        {"sound T wave bus M position path\nsubpath\nvertex 0 0 100\n", "needs a number"},
        {"sound T wave bus M\nstate Mood Angry volume 1\n", "\"Mood\" has no value \"Angry\""},
        {"sound T wave bus M\nstate Mood Calm colour 1\n", "a state sets one of volume"},
        {"sound T wave bus M\nstate Mood Calm volume 1 volume 2\n", "\"volume\" is given twice"},
        {"bus V parent M effect 0 E effect 0 E\n", "slot 0 is given twice"},
        {"sound T wave bus M\nstate Nope Calm volume 1\n", "no state group \"Nope\""},
        {"event F\nstate Mood Calm volume 1\n", "\"state\" follows a node or a bus"},
        {"event F launch S\n", "an event's action is play"},
        {"event F setstate Mood Angry\n", "\"Mood\" has no value \"Angry\""},
        {"event F setbusvolume S -3\n", "\"S\" is no bus"},
        {"event F seek S 150%\n", "should be a place in ms or a percentage"},
        {"event F play S delay -1\n", "needs a number from 0"},
        {"event F setparameter Nope 1\n", "no parameter \"Nope\""},
        {"event F stop At\n", "no node or bus \"At\""},
        {"dialogue D\n", "names one to sixteen arguments after \"by\""},
        {"dialogue D by Who\nline Hero\n", "needs the name of a node"},
        {"dialogue D by Who\nline Hero S\nline Hero S\n", "given a node twice"},
        {"dialogue D by Who\nline Hero S weight 500\n", "from 0 to 100"},
        {"line Hero S\n", "\"line\" follows a dialogue"},
        {"motion Q bus M\nsource 1\n", "needs a number"},
        {"motion Q bus M\nsource 1 2 params 0g\n", "should be bytes in hexadecimal"},
        {"source 1 2\n", "\"source\" follows a motion node"},
        {"auxbus H\n", "an auxiliary bus names its parent"},
        {"bus V parent M duck Nowhere -3\n", "no bus \"Nowhere\""},
        {"bus V parent M duck M 5\n", "from -96 to 0"},
        {"motionbus R\nmotionbus R2\n", "only the first bus is without a parent"},
        {"obstruction pitch 0:0 1:1\n", "what \"obstruction\" sets is one of volume, lowpass"},
        {"occlusion volume 0:0 100:-6\nocclusion volume 0:0 100:-9\n", "occlusion volume curve is given twice"},
        {"occlusion lowpass 0:0 200:50\n", "x from 0 to 100"},
        {"motionbus R\nmotionbus R2 parent M\n", "no motion bus \"M\""},
    };
    ExpectRefusedAfter(head, 10, cases);
}

TEST(BankBuilder, ListsPastWhatTheBankCountsHoldAreRefused)
{
    std::string points;
    for (int x = 0; x <= 1000; ++x)
        points += " " + std::to_string(x) + ":0";
    std::string sounds, children;
    for (int i = 0; i <= 32767; ++i) {
        sounds += "sound S" + std::to_string(i) + " wave\n";
        children += " S" + std::to_string(i);
    }
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"bank A\nbus M\nparameter P 0\ncontrol M volume by P" + points + "\n", "1000 points at the most"},
        {"bank A\nbus M\nmedia wave pcm synth 1\n" + sounds + "random R bus M of" + children + "\n",
            "32767 children at the most"},
        {"bank A\ndialogue D by A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12 A13 A14 A15 A16 A17\n", "one to sixteen"},
    };
    for (const Case& c : cases) {
        BankPlan plan;
        ScriptError error;
        EXPECT_FALSE(ReadBankPlan(c.text, {}, plan, error));
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    }
}

TEST(BankBuilder, NamesWhoseIdsCollideAreRefused)
{
    // Two names the engine would take for one item: the id hash ignores the case of letters.
    BankPlan plan;
    ScriptError error;
    EXPECT_FALSE(ReadBankPlan("bank A\nbus Master\nbus MASTER parent Master\n", {}, plan, error));
    EXPECT_EQ(error.line, 3u);
    EXPECT_NE(error.message.find("has the id of \"Master\""), std::string::npos) << error.message;
}

TEST(BankBuilder, SoxWavesAreReadAndHostileOnesRefused)
{
    auto wave = [](const std::string& format, uint32_t dataSize, size_t actualData) {
        std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        bytes.insert(bytes.end(), {'f', 'm', 't', ' '});
        u32(static_cast<uint32_t>(format.size()));
        bytes.insert(bytes.end(), format.begin(), format.end());
        bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
        u32(dataSize);
        bytes.insert(bytes.end(), actualData, 7);
        return bytes;
    };
    // 16-bit, one channel, 48 kHz.
    const std::string mono16("\x01\x00\x01\x00\x80\xbb\x00\x00\x00\x77\x01\x00\x02\x00\x10\x00", 16);
    const std::string stereo8("\x01\x00\x02\x00\x80\xbb\x00\x00\x00\x77\x01\x00\x02\x00\x08\x00", 16);
    const std::string sixChannels("\x01\x00\x06\x00\x80\xbb\x00\x00\x00\x77\x01\x00\x02\x00\x10\x00", 16);
    PcmWave pcm;
    EXPECT_EQ(ReadPcmWave(wave(mono16, 6, 6), pcm), "");
    EXPECT_EQ(pcm.channels, 1u);
    EXPECT_EQ(pcm.sampleRate, 48000u);
    EXPECT_EQ(pcm.data.size(), 6u);

    std::vector<uint8_t> noData = wave(mono16, 6, 6);
    noData.resize(36);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {{}, "not a RIFF"},
        {wave(mono16, 600, 6), "past the end"},
        {wave(mono16.substr(0, 12), 6, 6), "too short"},
        {wave(stereo8, 6, 6), "16-bit"},
        {wave(sixChannels, 6, 6), "one or two channels"},
        {wave(mono16, 1, 1), "no samples"},
        {noData, "no data chunk"},
    };
    for (const Case& c : cases)
        EXPECT_NE(ReadPcmWave(c.bytes, pcm).find(c.says), std::string::npos) << c.says;
}

TEST(BankBuilder, AFailedBuildKeepsThePreviousBankWhole)
{
    TestSupport::TempDir dir;
    const auto init = dir / "Init.bank";
    const auto game = dir / "Game.bank";
    const auto out = dir / "out";
    TestSupport::WriteWholeFile(init, InitText);
    const std::string good =
        "bank Game\nmedia beep_wave pcm synth 0.1 sine 440\nmedia loop_wave stream synth 0.5 sine 220\n"
        "sound Beep beep_wave bus Effects\nsound Loop loop_wave bus Master loop\n"
        "event Play_beep play Beep\nevent Play_loop play Loop\n";
    TestSupport::WriteWholeFile(game, good);
    const std::string command =
        std::string(LF_BANK_BUILDER) + " " + game.string() + " " + out.string() + " --refer " + init.string();
    ContentTest::ToolResult made = ContentTest::RunTool(command, dir.Path());
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    EXPECT_TRUE(std::filesystem::exists(out / "Game.bnk"));
    size_t streamed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        streamed += entry.path().extension() == ".wem";
    EXPECT_EQ(streamed, 1u);
    const std::string before = ContentTest::Snapshot(out);

    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        // A line the reader refuses.
        {"bank Game\nmedia beep_wave pcm synth 0.1 sine 440\nsound Beep beep_wave bus Nowhere\n", ":3: no bus"},
        // A line sox refuses: the media's line is named.
        {"bank Game\nmedia beep_wave pcm synth 0.1 sine 440\nmedia bad_wave stream synth 0.1 nonsense-wave\n"
         "sound Beep beep_wave bus Effects\nsound Bad bad_wave bus Effects\n",
            ":3: sox failed"},
        // Spoken words that begin like an option are still words, never a command of their own.
        {"bank Game\nmedia said_words speech ; rm -rf /\nsound Said said_words bus Effects volume 99\n",
            ":3: \"sound\" needs a number"},
    };
    for (const Case& c : cases) {
        TestSupport::WriteWholeFile(game, c.text);
        ContentTest::ToolResult broken = ContentTest::RunTool(command, dir.Path());
        EXPECT_EQ(broken.exitCode, 1) << c.says;
        EXPECT_NE(broken.errors.find(game.string() + c.says), std::string::npos) << broken.errors;
        EXPECT_EQ(ContentTest::Snapshot(out), before) << c.says;
    }
}
