#include "../Banks/BankEngineTest.h"

#include "Api/SoundEngineDialogue.h"
#include "BankItems.h"
#include "Base/SeIdFromString.h"
#include "Platform/SeRandom.h"

#include <map>

using namespace SE;
using namespace SE::Tools;
using SE::SoundEngine::DynamicDialogue::ResolveDialogueEvent;

namespace
{
constexpr SeUniqueID Event = 0x900;

class DialogueEvents : public BankEngineTest
{
protected:
    SERESULT Load(SeBankID bankId, std::vector<BankItem> items)
    {
        BankDescription description;
        description.bankId = bankId;
        description.items = std::move(items);
        m_banks.push_back(std::make_unique<AlignedBank>(BankWriter::Write(description)));
        SeBankID id = 0;
        return SoundEngine::LoadBank(m_banks.back()->Data(), m_banks.back()->Size(), id);
    }
    SERESULT LoadEvent(const BankDialogueEvent& event, SeBankID bankId = 0x50)
    {
        return Load(bankId, {BankItems::DialogueEvent(Event, event)});
    }
    static SeUniqueID Resolve(std::vector<SeUInt32> values)
    {
        return ResolveDialogueEvent(Event, values.data(), static_cast<SeUInt32>(values.size()));
    }

    std::vector<std::unique_ptr<AlignedBank>> m_banks;
};

// One argument: keys 0 (the default), 5 and 9.
BankDialogueEvent OneLevel()
{
    BankDialogueEvent event;
    event.arguments = {0x71};
    event.tree = {BankDialogueNode::Branch(0, 1, 3), BankDialogueNode::Leaf(0, 100), BankDialogueNode::Leaf(5, 105),
        BankDialogueNode::Leaf(9, 109)};
    return event;
}
}

TEST_F(DialogueEvents, AnExactKeyOrElseTheDefaultEntry)
{
    ASSERT_EQ(LoadEvent(OneLevel()), SE_Success);
    struct Case
    {
        std::vector<SeUInt32> values;
        SeUniqueID node;
    };
    const Case cases[] = {{{5}, 105}, {{9}, 109}, {{7}, 100}, {{0}, 100}, {{0xFFFFFFFF}, 100}, {{5, 9}, 0}, {{}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.values), c.node) << c.values.size() << " values";
    EXPECT_EQ(ResolveDialogueEvent(0x901u, std::vector<SeUInt32>{5}.data(), 1), 0u) << "unknown event";
    ASSERT_EQ(SoundEngine::UnloadBank(0x50), SE_Success);
    EXPECT_EQ(Resolve({5}), 0u);
    ExpectNothingLeft();
}

TEST_F(DialogueEvents, ABranchWithoutALeafFallsBackWhereItFailed)
{
    BankDialogueEvent event;
    event.arguments = {0x71, 0x72};
    // root: 0 -> {0: 200, 4: 204}; 5 -> {3: 253}
    event.tree = {BankDialogueNode::Branch(0, 1, 2), BankDialogueNode::Branch(0, 3, 2),
        BankDialogueNode::Branch(5, 5, 1), BankDialogueNode::Leaf(0, 200), BankDialogueNode::Leaf(4, 204),
        BankDialogueNode::Leaf(3, 253)};
    ASSERT_EQ(LoadEvent(event), SE_Success);
    struct Case
    {
        std::vector<SeUInt32> values;
        SeUniqueID node;
    };
    const Case cases[] = {{{5, 3}, 253}, {{5, 4}, 204}, {{5, 8}, 200}, {{6, 4}, 204}, {{0, 0}, 200}, {{5, 0}, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.values), c.node) << c.values[0] << "," << c.values[1];
}

TEST_F(DialogueEvents, NamesAreHashedAndAnEmptyNameIsTheDefault)
{
    BankDialogueEvent event;
    event.arguments = {0x71};
    const SeUInt32 hero = SoundEngine::GetIDFromString("Hero");
    event.tree = {BankDialogueNode::Branch(0, 1, 2), BankDialogueNode::Leaf(0, 100), BankDialogueNode::Leaf(hero, 150)};
    ASSERT_EQ(Load(0x51, {BankItems::DialogueEvent(SoundEngine::GetIDFromString("Greeting"), event)}), SE_Success);
    const char* heroName[] = {"hero"};
    const char* empty[] = {""};
    const SeWChar* wideHero[] = {u"HERO"};
    EXPECT_EQ(ResolveDialogueEvent("Greeting", heroName, 1), 150u);
    EXPECT_EQ(ResolveDialogueEvent(u"greeting", wideHero, 1), 150u);
    EXPECT_EQ(ResolveDialogueEvent("Greeting", empty, 1), 100u);
    EXPECT_EQ(ResolveDialogueEvent("Greeting", heroName, 2), 0u);
}

TEST_F(DialogueEvents, ProbabilitiesOfAHundredDrawNothingAndLargerOnesCountAsAHundred)
{
    BankDialogueEvent event = OneLevel();
    event.tree[2].probability = 700; // the product of 700 and 100 would not fit 16 bits
    ASSERT_EQ(LoadEvent(event), SE_Success);
    SRand(5);
    const int32_t first = Rand();
    SRand(5);
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(Resolve({7}), 100u);
        EXPECT_EQ(Resolve({5}), 105u);
    }
    EXPECT_EQ(Rand(), first) << "a draw was made";
}

TEST_F(DialogueEvents, AnEventOfHalfChanceAnswersAboutHalfTheTime)
{
    BankDialogueEvent event = OneLevel();
    event.probability = 50;
    ASSERT_EQ(LoadEvent(event), SE_Success);
    SRand(11);
    int hits = 0;
    for (int i = 0; i < 2000; ++i)
        hits += Resolve({5}) == 105u ? 1 : 0;
    EXPECT_GT(hits, 850);
    EXPECT_LT(hits, 1150);
}

TEST_F(DialogueEvents, WeightedEventsChooseAmongTheExactAndTheDefaultLeaves)
{
    struct Case
    {
        SeUInt16 defaultWeight, exactWeight;
        int minDefault, maxDefault; // of 1000 picks
    };
    const Case cases[] = {{100, 30, 1000, 1000}, {0, 0, 380, 620}, {25, 75, 180, 320}, {0, 100, 0, 0}};
    SeBankID bankId = 0x60;
    for (const Case& c : cases)
    {
        BankDialogueEvent event = OneLevel();
        event.mode = 1;
        event.tree[1].weight = c.defaultWeight;
        event.tree[2].weight = c.exactWeight;
        ASSERT_EQ(LoadEvent(event, bankId), SE_Success);
        SRand(3);
        std::map<SeUniqueID, int> picks;
        for (int i = 0; i < 1000; ++i)
            ++picks[Resolve({5})];
        EXPECT_EQ(picks[100] + picks[105], 1000);
        EXPECT_GE(picks[100], c.minDefault) << c.defaultWeight << "/" << c.exactWeight;
        EXPECT_LE(picks[100], c.maxDefault) << c.defaultWeight << "/" << c.exactWeight;
        // A value with only the default entry has one candidate.
        EXPECT_EQ(Resolve({7}), 100u);
        ASSERT_EQ(SoundEngine::UnloadBank(bankId++), SE_Success);
    }
}

TEST_F(DialogueEvents, HostileTreesFailTheBank)
{
    BankDialogueEvent outside = OneLevel();
    outside.tree[0] = BankDialogueNode::Branch(0, 2, 3); // nodes 2..4 of 4
    BankDialogueEvent deepOutside;
    deepOutside.arguments = {1, 2};
    deepOutside.tree = {BankDialogueNode::Branch(0, 1, 1), BankDialogueNode::Branch(0, 7, 1)};
    BankDialogueEvent tooDeep = OneLevel();
    tooDeep.arguments.assign(17, 0x71);
    struct Case
    {
        const char* what;
        BankItem item;
    };
    const Case cases[] = {
        {"child range past the tree", BankItems::DialogueEvent(Event, outside)},
        {"child range past the tree below the root", BankItems::DialogueEvent(Event, deepOutside)},
        {"more arguments than a walk can take", BankItems::DialogueEvent(Event, tooDeep)},
        {"tree not whole nodes", BankItems::DialogueEvent(Event, OneLevel()).SetCount("treeSize", 40)},
        {"tree longer than the body", BankItems::DialogueEvent(Event, OneLevel()).SetCount("treeSize", 480)},
        {"depth beyond the body", BankItems::DialogueEvent(Event, OneLevel()).SetCount("depth", 1000)},
        {"cut before the tree", BankItems::DialogueEvent(Event, OneLevel()).Cut(14)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Load(0x52, {c.item}), SE_InvalidFile) << c.what;
        ExpectNothingLeft();
    }
}
