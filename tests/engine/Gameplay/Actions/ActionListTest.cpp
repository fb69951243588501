#include "../GameplayTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/BlockingActions.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/Actions/SingleCallAction.h"
#include "Gameplay/Actions/TimerAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

using Log = std::vector<std::string>;

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// An action that logs its calls into a shared log and counts its deletion. Its condition is a
// switch the test holds.
class Probe : public Action {
public:
    Probe(Log& log, std::string name, const bool& holds, bool autoDelete = false) : m_log(log), m_name(std::move(name))
    {
        m_autoDelete = autoDelete;
        m_condition = VariantFunction::BindLambda([&holds]() { return holds; });
        m_start = VariantFunction::BindLambda([this]() { m_log.push_back(m_name + " start"); });
        m_update = VariantFunction::BindLambda(
            [this](float dt, ActionList*) { m_log.push_back(m_name + " update " + Number(dt)); });
        m_end = VariantFunction::BindLambda([this](ActionList*) { m_log.push_back(m_name + " end"); });
    }
    ~Probe() override { m_log.push_back(m_name + " deleted"); }

private:
    Log& m_log;
    std::string m_name;
};

const bool Holds = true;
const bool Fails = false;

class ActionListTest : public GameplayTest {
protected:
    ActionListTest() { WritePrototype("Listed", "    ActionList = { },"); }
    // The objects go first: their actions log into m_log when deleted.
    ~ActionListTest() override { m_engine.reset(); }

    ActionList& NewList(const char* name = "Listed") { return *Spawn("Listed", name)->Get<ActionList>(); }
    Log Take()
    {
        Log taken;
        taken.swap(m_log);
        return taken;
    }

    Log m_log;
};

// A step function that logs t (and dt when asked).
VariantFunction LogFraction(Log& log)
{
    return VariantFunction::BindLambda([&log](float t, float) { log.push_back("t " + Number(t)); });
}

}

TEST_F(ActionListTest, APlainActionRunsEveryPassAndRestartsWhenItsConditionReturns)
{
    StartGameplay();
    ActionList& list = NewList();
    bool holds = true;
    list.AddAction(new Probe(m_log, "A", holds));
    list.Update(0.5f);
    list.Update(0.25f);
    EXPECT_EQ(Take(), (Log{"A start", "A update 0.5", "A update 0.25"}));

    holds = false;
    list.Update(0.5f);
    list.Update(0.5f);
    holds = true;
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"A end", "A start", "A update 0.5"}));
    EXPECT_EQ(list.GetActions().Size(), 1u);
}

// Update callables of every shape get the step and their list, by pointer or by reference or
// the step alone, and a closure that changes its captures keeps the change from one pass to the
// next.
TEST_F(ActionListTest, EveryShapeOfUpdateGetsTheStepAndItsList)
{
    StartGameplay();
    ActionList& list = NewList();
    Log& log = m_log;
    ActionList* expected = &list;
    struct Case {
        const char* name;
        VariantFunction update;
    };
    const Case cases[] = {
        {"pointer", VariantFunction::BindLambda([&log, expected](float dt, ActionList* running) {
             log.push_back("pointer " + Number(dt) + (running == expected ? " own" : " other"));
         })},
        {"reference", VariantFunction::BindLambda([&log, expected](float dt, ActionList& running) {
             log.push_back("reference " + Number(dt) + (&running == expected ? " own" : " other"));
         })},
        {"step only", VariantFunction::BindLambda([&log](float dt) { log.push_back("step only " + Number(dt)); })},
        {"counting", VariantFunction::BindLambda([&log, count = 0](float) mutable {
             log.push_back("counting " + std::to_string(++count));
         })},
    };
    for (const Case& c : cases) {
        Action* action = new Action;
        action->m_update = c.update;
        list.AddAction(action);
    }
    list.Update(0.5f);
    list.Update(0.25f);
    EXPECT_EQ(Take(),
        (Log{"pointer 0.5 own", "reference 0.5 own", "step only 0.5", "counting 1", "pointer 0.25 own",
            "reference 0.25 own", "step only 0.25", "counting 2"}));
}

// A pass calls an update from what the action kept when the update was set: setting another one
// must replace it, and a copy of the action shares the closure, its captures and their changes,
// even after the original is gone.
TEST_F(ActionListTest, ASetUpdateReplacesTheLastAndCopiesShareItsClosure)
{
    StartGameplay();
    ActionList& list = NewList();
    Log& log = m_log;
    auto tagged = [&log](int tag) {
        return VariantFunction::BindLambda(
            [&log, tag](float, ActionList*) { log.push_back("tag " + std::to_string(tag)); });
    };
    Action* replaced = new Action;
    replaced->m_update = tagged(1);
    replaced->m_update = tagged(2);
    list.AddAction(replaced);

    Action* original = new Action;
    original->m_update = VariantFunction::BindLambda(
        [&log, count = 0](float, ActionList*) mutable { log.push_back("count " + std::to_string(++count)); });
    Action* sharing = new Action(*original);
    Action* lasting = new Action(*original);
    delete original;
    list.AddAction(sharing);
    list.AddAction(lasting);

    list.Update(0.5f);
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"tag 2", "count 1", "count 2", "tag 2", "count 3", "count 4"}));
}

TEST_F(ActionListTest, AnActionThatNeverHoldsNeverStartsAndStays)
{
    StartGameplay();
    ActionList& list = NewList();
    list.AddAction(new Probe(m_log, "A", Fails, true));
    for (int pass = 0; pass < 3; ++pass)
        list.Update(0.5f);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(list.GetActions().Size(), 1u);
}

TEST_F(ActionListTest, AnEndingActionLeavesItsPlaceToTheLastAndThePassGoesOn)
{
    StartGameplay();
    ActionList& list = NewList();
    bool aHolds = true;
    list.AddAction(new Probe(m_log, "A", aHolds, true));
    list.AddAction(new Probe(m_log, "B", Holds));
    list.AddAction(new Probe(m_log, "C", Holds));
    list.Update(0.5f);
    Take();

    aHolds = false;
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"A end", "A deleted", "B update 0.5", "C update 0.5"}));
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"C update 0.5", "B update 0.5"}));
}

// An action that runs a later one of its list to its end deletes it in the middle of the pass:
// the pass goes on without reaching the deleted action.
TEST_F(ActionListTest, AnActionEndedByAnEarlierOneInThePassIsNotReachedAgain)
{
    StartGameplay();
    ActionList& list = NewList();
    bool bHolds = true;
    bool ending = false;
    Probe* b = new Probe(m_log, "B", bHolds, true);
    Action* ender = new Action;
    ender->m_update = VariantFunction::BindLambda([this, b, &ending](float dt, ActionList* running) {
        if (!ending)
            return;
        ending = false;
        m_log.push_back("A runs B");
        running->RunAction(*b, dt);
    });
    list.AddAction(ender);
    list.AddAction(new Probe(m_log, "C", Holds));
    list.AddAction(b);
    list.AddAction(new Probe(m_log, "D", Holds));
    list.Update(0.5f);
    Take();

    bHolds = false;
    ending = true;
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"A runs B", "B end", "B deleted", "C update 0.5", "D update 0.5"}));
    EXPECT_EQ(list.GetActions().Size(), 3u);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ActionListTest, ActionsAddedDuringAPassWaitForTheNext)
{
    StartGameplay();
    ActionList& list = NewList();
    Action* adder = new Action;
    adder->m_autoDelete = true;
    adder->m_start = VariantFunction::BindLambda(
        [this, &list]() { SendAddAction(list.GetOwner(), new Probe(m_log, "New", Holds)); });
    bool once = true;
    adder->m_condition = VariantFunction::BindLambda([&once]() {
        bool holds = once;
        once = false;
        return holds;
    });
    list.AddAction(adder);
    list.Update(0.5f);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(list.GetActions().Size(), 2u);
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"New start", "New update 0.5"}));
    EXPECT_EQ(list.GetActions().Size(), 1u);
}

// A pass runs the list in place until something changes it: a removal then keeps the order of
// what is left to run, and actions appended before or after it still wait for the next pass.
TEST_F(ActionListTest, APassKeepsItsOrderWhenActionsEndAndAreAddedDuringIt)
{
    struct Case {
        const char* order;
        Log ending;
        Log after;
    };
    const Case cases[] = {
        // B ends first: D takes its place and still runs after C; the action D adds waits.
        {"BCD", {"B end", "B deleted", "C update 0.5", "D update"},
            {"D update", "C update 0.5", "New start", "New update 0.5"}},
        // D adds first, then B ends and the added action takes its place; it still waits.
        {"DBC", {"D update", "B end", "B deleted", "C update 0.5"},
            {"D update", "New start", "New update 0.5", "C update 0.5"}},
    };
    StartGameplay();
    for (const Case& c : cases) {
        ActionList& list = NewList(c.order);
        bool bHolds = true;
        bool adding = false;
        for (const char* name = c.order; *name; ++name) {
            if (*name == 'B') {
                list.AddAction(new Probe(m_log, "B", bHolds, true));
            } else if (*name == 'C') {
                list.AddAction(new Probe(m_log, "C", Holds));
            } else {
                Action* adder = new Action;
                adder->m_update = VariantFunction::BindLambda([this, &list, &adding](float, ActionList*) {
                    m_log.push_back("D update");
                    if (adding)
                        list.AddAction(new Probe(m_log, "New", Holds));
                    adding = false;
                });
                list.AddAction(adder);
            }
        }
        list.Update(0.5f);
        Take();
        bHolds = false;
        adding = true;
        list.Update(0.5f);
        EXPECT_EQ(Take(), c.ending) << c.order;
        list.Update(0.5f);
        EXPECT_EQ(Take(), c.after) << c.order;
        list.Clear();
        Take();
    }
}

// An append during a pass can make the full array grow and move. The pass goes on over the
// actions it began with, in their order, from the array's new place: the freed block is taken at
// once by a block of the same size full of nulls, as the heap hands a freed block out again.
TEST_F(ActionListTest, APassGoesOnOverItsActionsWhenAnAppendMovesTheArray)
{
    StartGameplay();
    ActionList& list = NewList();
    std::vector<std::unique_ptr<Action*[]>> reused;
    Action* adder = new Action;
    adder->m_update = VariantFunction::BindLambda([this, &list, &reused](float, ActionList*) {
        m_log.push_back("adder update");
        list.AddAction(new Probe(m_log, "New", Holds));
        reused.emplace_back(new Action*[10]());
    });
    list.AddAction(adder);
    Log expected{"adder update"};
    for (int i = 1; i < 10; ++i) {
        std::string name = "P" + std::to_string(i);
        list.AddAction(new Probe(m_log, name, Holds));
        expected.push_back(name + " start");
        expected.push_back(name + " update 0.5");
    }
    ASSERT_EQ(list.GetActions().Size(), 10u);
    list.Update(0.5f);
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(list.GetActions().Size(), 11u);
}

TEST_F(ActionListTest, UninitialisingDeletesEveryActionWithoutEndingIt)
{
    StartGameplay();
    ActionList& list = NewList();
    list.AddAction(new Probe(m_log, "A", Holds));
    list.AddAction(new Probe(m_log, "B", Fails));
    list.Update(0.5f);
    Take();
    Destroy(list.GetOwner());
    EXPECT_EQ(Take(), (Log{"A deleted", "B deleted"}));
}

TEST_F(ActionListTest, APausedSpaceUpdatesStartedActionsWithAStepOfZero)
{
    StartGameplay();
    NewList().AddAction(new Probe(m_log, "A", Holds));
    Frame(0.1);
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    Frame(0.1);
    EXPECT_EQ(Take(), (Log{"A start", "A update 0.1", "A update 0"}));
}

TEST_F(ActionListTest, AddActionMessagesReachTheListAndOnlyIt)
{
    WritePrototype("Bare", "    Transform = { },");
    StartGameplay();
    ActionList& list = NewList();
    SendAddAction(list.GetOwner(), new Probe(m_log, "A", Holds));
    EXPECT_EQ(list.GetActions().Size(), 1u);

    // Without a list nobody takes the action: it is the sender's to free.
    Probe unheard(m_log, "Unheard", Holds);
    SendAddAction(Spawn("Bare"), &unheard);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    GetMessager(list.GetOwner())->Send(StringRange("AddAction"));
    EXPECT_TRUE(m_errors.Contains("Function argument mismatch. Expected 2 arguments. (1 + message name)")) << Reports();
    EXPECT_EQ(list.GetActions().Size(), 1u);
}

TEST_F(ActionListTest, AnActionInAListAlreadyIsRefused)
{
    StartGameplay();
    ActionList& first = NewList("First");
    ActionList& second = NewList("Second");
    Probe* action = new Probe(m_log, "A", Holds);
    first.AddAction(action);
    first.AddAction(action);
    second.AddAction(action);
    EXPECT_EQ(m_errors.Count("is in a list already"), 2u) << Reports();
    EXPECT_EQ(first.GetActions().Size(), 1u);
    EXPECT_TRUE(second.GetActions().Empty());
    first.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"A start", "A update 0.5"}));
}

TEST_F(ActionListTest, ClearingDuringAPassDeletesTheActionsWhenThePassEnds)
{
    StartGameplay();
    ActionList& list = NewList();
    Action* clearer = new Action;
    clearer->m_update = VariantFunction::BindLambda([this](float, ActionList* running) {
        m_log.push_back("clear");
        running->Clear();
        running->AddAction(new Probe(m_log, "Fresh", Holds));
    });
    list.AddAction(new Probe(m_log, "Before", Holds));
    list.AddAction(clearer);
    list.AddAction(new Probe(m_log, "After", Holds, true));
    list.Update(0.5f);
    // The cleared actions left the pass; they are deleted after it, "Fresh" is kept.
    EXPECT_EQ(Take(), (Log{"Before start", "Before update 0.5", "clear", "Before deleted", "After deleted"}));
    ASSERT_EQ(list.GetActions().Size(), 1u);
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"Fresh start", "Fresh update 0.5"}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ActionListTest, AnActionEndingWhileItsListIsClearedIsDeletedOnce)
{
    StartGameplay();
    ActionList& list = NewList();
    bool holds = true;
    Probe* action = new Probe(m_log, "A", holds, true);
    action->m_end = VariantFunction::BindLambda([this](ActionList* running) {
        m_log.push_back("A end clears");
        running->Clear();
    });
    list.AddAction(action);
    list.Update(0.5f);
    holds = false;
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"A start", "A update 0.5", "A end clears", "A deleted"}));
    EXPECT_TRUE(list.GetActions().Empty());
}

TEST_F(ActionListTest, ASingleCallRunsOnceWhenTheClockHasMovedOn)
{
    StartGameplay();
    ActionList& list = NewList();
    Frame(0.05);
    int calls = 0;
    list.AddAction(new SingleCallAction(VariantFunction::BindLambda([&calls]() { ++calls; }), list));
    list.Update(0.0f);
    EXPECT_EQ(calls, 0);

    MainSpace()->Get<TimeSpace>()->m_paused = true;
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(calls, 0);

    MainSpace()->Get<TimeSpace>()->m_paused = false;
    Frame(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.GetActions().Size(), 1u);
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(list.GetActions().Empty());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ActionListTest, ASingleCallWithoutAClockIsReportedAndRunsAtTheNextPass)
{
    WritePrototype("LoneList", "    ActionList = { },");
    StartGameplay();
    ActionList& list = *Create("LoneList", nullptr, "Lone")->Get<ActionList>();
    int calls = 0;
    list.AddAction(new SingleCallAction(VariantFunction::BindLambda([&calls]() { ++calls; }), list));
    EXPECT_EQ(m_errors.Count("No TimeSpace or Parent TimeSpace in this ActionList."), 1u) << Reports();
    list.Update(0.1f);
    EXPECT_EQ(calls, 1);
    list.Update(0.1f);
    list.Update(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(list.GetActions().Empty());
}

TEST_F(ActionListTest, ALerpRunsItsFractionUpToExactlyOne)
{
    StartGameplay();
    struct Case {
        float duration;
        std::vector<float> steps;
        Log fractions;
    };
    const Case cases[] = {
        {1.0f, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, {"t 0.3", "t 0.6", "t 0.9", "t 1"}},
        {0.5f, {0.7f, 0.1f}, {"t 1"}},
        {1.0f, {0.0f, 0.5f}, {"t 0", "t 0.5"}},
        {0.0f, {0.5f, 0.5f}, {}},
        {-1.0f, {0.5f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        ActionList list;
        list.AddAction(new LerpAction(c.duration, LogFraction(m_log)));
        for (float step : c.steps)
            list.Update(step);
        EXPECT_EQ(Take(), c.fractions);
    }
    // Gone on the pass after t = 1; a lerp that never ran stays.
    ActionList list;
    list.AddAction(new LerpAction(0.5f, LogFraction(m_log)));
    list.Update(0.5f);
    EXPECT_EQ(list.GetActions().Size(), 1u);
    list.Update(0.5f);
    EXPECT_TRUE(list.GetActions().Empty());
    list.AddAction(new LerpAction(0.0f, LogFraction(m_log)));
    list.Update(0.5f);
    EXPECT_EQ(list.GetActions().Size(), 1u);
}

TEST_F(ActionListTest, LerpsAndTimersEndOnTheStepThatCompletesTheirTimeAtCommonFrameRates)
{
    StartGameplay();
    // Summed in floats, these steps fall just short of the time at the step that completes it.
    for (int rate : {10, 20, 30, 60, 90, 120, 144, 240}) {
        for (float seconds : {1.0f, 1.5f, 2.5f, 3.0f}) {
            SCOPED_TRACE(std::to_string(rate) + " a second, " + Number(seconds) + " s");
            const float step = 1.0f / static_cast<float>(rate);
            const int expected = static_cast<int>(static_cast<double>(seconds) * rate + 0.5);
            int steps = 0;
            float last = 0.0f;
            int fired = 0;
            int firedOn = 0;
            ActionList list;
            list.AddAction(new LerpAction(seconds, VariantFunction::BindLambda([&](float t, float) {
                ++steps;
                last = t;
            })));
            list.AddAction(new TimerAction(VariantFunction::BindLambda([&]() { ++fired; }), seconds));
            for (int pass = 1; pass <= expected + 3; ++pass) {
                list.Update(step);
                if (fired == 1 && firedOn == 0)
                    firedOn = pass;
            }
            EXPECT_EQ(steps, expected);
            EXPECT_EQ(last, 1.0f);
            EXPECT_EQ(fired, 1);
            EXPECT_EQ(firedOn, expected);
            EXPECT_TRUE(list.GetActions().Empty());
        }
    }
}

TEST_F(ActionListTest, ATimerFiresWhenItsTimeIsUpAndARepeatingOneCarriesTheOvershoot)
{
    StartGameplay();
    struct Case {
        float period;
        bool repeat;
        std::vector<float> steps;
        std::vector<int> firedAfter;
        bool remains;
    };
    const Case cases[] = {
        {1.0f, false, {0.4f, 0.4f, 0.4f, 0.4f}, {0, 0, 1, 1}, false},
        {1.0f, true, {0.75f, 0.75f, 0.75f, 0.75f}, {0, 1, 2, 3}, true},
        // A step longer than the time left plus a period fires once, then ends the timer.
        {1.0f, true, {2.5f, 0.1f}, {1, 1}, false},
        {0.0f, false, {0.5f, 0.5f}, {0, 0}, true},
        {-1.0f, true, {0.5f}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << (c.repeat ? " repeating" : ""));
        int fired = 0;
        ActionList list;
        TimerAction* timer = new TimerAction(VariantFunction::BindLambda([&fired]() { ++fired; }), c.period);
        timer->m_repeat = c.repeat;
        list.AddAction(timer);
        for (std::size_t pass = 0; pass < c.steps.size(); ++pass) {
            list.Update(c.steps[pass]);
            EXPECT_EQ(fired, c.firedAfter[pass]) << "pass " << pass;
        }
        EXPECT_EQ(!list.GetActions().Empty(), c.remains);
    }
}

TEST_F(ActionListTest, ABlockingQueueRunsATimerThenALerpOnePassApart)
{
    StartGameplay();
    ActionList list;
    BlockingActions* queue = new BlockingActions;
    int firedAt = 0;
    int pass = 0;
    queue->Add(new TimerAction(VariantFunction::BindLambda([&]() { firedAt = pass; }), 2.5f));
    queue->Add(new LerpAction(0.5f, VariantFunction::BindLambda([&](float t, float) {
        m_log.push_back(std::to_string(pass) + " t " + Number(t));
    })));
    list.AddAction(queue);
    for (pass = 1; pass <= 14; ++pass)
        list.Update(0.25f);
    EXPECT_EQ(firedAt, 10);
    EXPECT_EQ(Take(), (Log{"11 t 0.5", "12 t 1"}));
    // Both deleted themselves and left empty slots; the queue idles in its list.
    EXPECT_EQ(queue->GetQueue()[0], nullptr);
    EXPECT_EQ(queue->GetQueue()[1], nullptr);
    EXPECT_TRUE(queue->IsRunOut());
    EXPECT_EQ(list.GetActions().Size(), 1u);
}

TEST_F(ActionListTest, ABlockingQueuePassesOverIdleActionsAndResumesWhenOneIsAdded)
{
    StartGameplay();
    ActionList list;
    BlockingActions* queue = new BlockingActions;
    bool aHolds = true;
    queue->Add(new Probe(m_log, "A", aHolds));
    queue->Add(new Probe(m_log, "Never", Fails));
    queue->Add(new LerpAction(0.0f, LogFraction(m_log)));
    bool bHolds = true;
    queue->Add(new Probe(m_log, "B", bHolds));
    list.AddAction(queue);
    list.Update(0.5f);
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"A start", "A update 0.5", "A update 0.5"}));

    aHolds = false;
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"A end", "B start", "B update 0.5"}));
    bHolds = false;
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"B end"}));
    EXPECT_TRUE(queue->IsRunOut());
    // Passed plain actions are not run again, even when they hold.
    aHolds = true;
    list.Update(0.5f);
    EXPECT_TRUE(Take().empty());

    queue->Add(new Probe(m_log, "C", Holds));
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"C start", "C update 0.5"}));

    // The queue deletes everything it holds, passed or not.
    list.Clear();
    EXPECT_EQ(Take(), (Log{"A deleted", "Never deleted", "B deleted", "C deleted"}));
}

TEST_F(ActionListTest, ALoopingQueueRefusesSelfDeletingActionsAndStopsAfterOneIdleRound)
{
    StartGameplay();
    {
        BlockingActions queue;
        queue.Add(new LerpAction(1.0f, LogFraction(m_log)));
        queue.SetLoop(true);
        EXPECT_FALSE(queue.IsLooping());
        EXPECT_TRUE(m_errors.Contains("cannot loop")) << Reports();
    }
    m_errors.Clear();
    ActionList list;
    BlockingActions* queue = new BlockingActions;
    queue->SetLoop(true);
    queue->Add(new LerpAction(1.0f, LogFraction(m_log)));
    EXPECT_TRUE(m_errors.Contains("it is dropped")) << Reports();
    EXPECT_TRUE(queue->GetQueue().Empty());

    bool aHolds = true;
    bool bHolds = false;
    queue->Add(new Probe(m_log, "A", aHolds));
    queue->Add(new Probe(m_log, "B", bHolds));
    list.AddAction(queue);
    list.Update(0.5f);
    aHolds = false;
    bHolds = true;
    list.Update(0.5f);
    bHolds = false;
    aHolds = true;
    list.Update(0.5f);
    EXPECT_EQ(Take(),
        (Log{"A start", "A update 0.5", "A end", "B start", "B update 0.5", "B end", "A start", "A update 0.5"}));
    // Nothing holds: the pass ends after one round.
    aHolds = false;
    list.Update(0.5f);
    list.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"A end"}));
}

namespace {

// What an action does when its update runs: removes and deletes an action of the list (itself
// included), adds a new one, or clears the list.
struct Change {
    enum Kind { Remove, Add, Clear } kind;
    int target = 0;
};

// Actions known by number. Each pass logs the numbers it updates; the script says what an action
// does on which pass.
struct Script {
    std::map<std::pair<int, int>, std::vector<Change>> changes;
    std::map<int, Action*> alive;
    std::vector<int> updated;
    int pass = 0;
    int nextId = 0;
};

class Scripted : public Action {
public:
    explicit Scripted(Script& script) : m_script(script), m_id(script.nextId++)
    {
        script.alive[m_id] = this;
        m_update = VariantFunction::BindLambda([this](float, ActionList* running) {
            // Taken out first: the action may delete itself, and with it this closure.
            Script& s = m_script;
            int id = m_id;
            s.updated.push_back(id);
            auto found = s.changes.find({s.pass, id});
            if (found == s.changes.end())
                return;
            for (const Change& change : found->second) {
                if (change.kind == Change::Add) {
                    running->AddAction(new Scripted(s));
                } else if (change.kind == Change::Clear) {
                    running->Clear();
                } else if (auto target = s.alive.find(change.target);
                           target != s.alive.end() && target->second->m_listIndex >= 0) {
                    // As an ending auto-delete action does; this one may be the one running. A
                    // cleared action waits for the end of the pass.
                    Action* doomed = target->second;
                    running->Remove(doomed);
                    delete doomed;
                }
            }
        });
    }
    ~Scripted() override { m_script.alive.erase(m_id); }

private:
    Script& m_script;
    int m_id;
};

// The documented pass over a plain vector: the actions held when it begins, in array order,
// less those removed before their turn; a removal moves the last action into the place; added
// actions wait; a clear ends the pass.
struct ModelList {
    std::vector<int> actions;
    std::set<int> alive;
    int nextId = 0;

    std::vector<int> Pass(const Script& script)
    {
        std::vector<int> updated;
        std::vector<int> order = actions;
        std::set<int> cleared;
        bool ended = false;
        for (int id : order) {
            if (ended)
                break;
            if (!alive.count(id))
                continue;
            updated.push_back(id);
            auto found = script.changes.find({script.pass, id});
            if (found == script.changes.end())
                continue;
            for (const Change& change : found->second) {
                if (change.kind == Change::Add) {
                    actions.push_back(nextId);
                    alive.insert(nextId++);
                } else if (change.kind == Change::Clear) {
                    for (int gone : actions)
                        alive.erase(gone);
                    actions.clear();
                    ended = true;
                } else if (alive.count(change.target)) {
                    auto at = std::find(actions.begin(), actions.end(), change.target);
                    *at = actions.back();
                    actions.pop_back();
                    alive.erase(change.target);
                }
            }
        }
        return updated;
    }
};

}

// Passes in which actions remove themselves and each other, add actions and clear the list, in
// every mix (a few chosen by hand, then many drawn from a fixed seed), update the same actions in
// the same order and leave the same array as the model above.
TEST_F(ActionListTest, PassesWithRemovalsAdditionsAndClearsMatchTheModel)
{
    using Scripts = std::vector<std::pair<int, std::map<std::pair<int, int>, std::vector<Change>>>>;
    // Each with its number of actions; keys are {pass, action}.
    Scripts scripts = {
        // The running action removes itself, then one ahead of it, then one behind it.
        {5, {{{0, 1}, {{Change::Remove, 1}, {Change::Remove, 3}, {Change::Remove, 0}}}}},
        // A removal copies what is left of the pass; a later clear must end the copy too.
        {6, {{{0, 0}, {{Change::Remove, 4}}}, {{0, 2}, {{Change::Clear}}}}},
        {6, {{{0, 0}, {{Change::Remove, 4}}}, {{0, 2}, {{Change::Clear}, {Change::Add}}}}},
        // A clear before anything was copied, from the first action, and from the last.
        {4, {{{0, 0}, {{Change::Clear}}}, {{1, 4}, {{Change::Add}, {Change::Add}}}}},
        {4, {{{0, 3}, {{Change::Add}, {Change::Clear}, {Change::Add}}}}},
        // Additions that grow the array, then removals of the added ones before their first pass.
        {2,
            {{{0, 0}, {{Change::Add}, {Change::Add}, {Change::Add}}}, {{0, 1}, {{Change::Remove, 3}}},
                {{1, 4}, {{Change::Remove, 2}, {Change::Remove, 4}}}}},
    };
    std::uint32_t seed = 12345;
    auto draw = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % below);
    };
    for (int drawn = 0; drawn < 300; ++drawn) {
        int count = 1 + draw(12);
        std::map<std::pair<int, int>, std::vector<Change>> changes;
        for (int pass = 0; pass < 4; ++pass) {
            for (int id = 0; id < count + 8; ++id) {
                if (draw(3) != 0)
                    continue;
                std::vector<Change>& list = changes[{pass, id}];
                for (int n = 1 + draw(3); n > 0; --n) {
                    int kind = draw(20);
                    if (kind < 12)
                        list.push_back({Change::Remove, draw(count + 8)});
                    else if (kind < 19)
                        list.push_back({Change::Add});
                    else
                        list.push_back({Change::Clear});
                }
            }
        }
        scripts.emplace_back(count, changes);
    }

    StartGameplay();
    for (std::size_t number = 0; number < scripts.size(); ++number) {
        SCOPED_TRACE("script " + std::to_string(number));
        Script script;
        script.changes = scripts[number].second;
        ModelList model;
        {
            ActionList list;
            for (int i = 0; i < scripts[number].first; ++i) {
                list.AddAction(new Scripted(script));
                model.actions.push_back(model.nextId);
                model.alive.insert(model.nextId++);
            }
            for (script.pass = 0; script.pass < 4; ++script.pass) {
                script.updated.clear();
                std::vector<int> expected = model.Pass(script);
                list.Update(0.5f);
                ASSERT_EQ(script.updated, expected) << "pass " << script.pass;
                std::vector<int> held;
                for (Action* action : list.GetActions()) {
                    auto found = std::find_if(script.alive.begin(), script.alive.end(),
                        [action](const auto& entry) { return entry.second == action; });
                    ASSERT_NE(found, script.alive.end());
                    held.push_back(found->first);
                }
                ASSERT_EQ(held, model.actions) << "pass " << script.pass;
                // Cleared actions are gone once the pass has ended.
                ASSERT_EQ(script.alive.size(), model.actions.size()) << "pass " << script.pass;
            }
        }
        EXPECT_TRUE(script.alive.empty());
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
