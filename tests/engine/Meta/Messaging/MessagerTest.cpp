#include "Meta/Messaging/Messager.h"
#include "Meta/Object.h"

#include "Meta/Components/MetaNotPOD.h"
#include "../MetaTestSupport.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orlavane {

// An object that takes part in messages.
class Talker : public Object {
public:
    LF_OBJECT(Talker)
    explicit Talker(int id = 0) : m_id(id), m_own(this) {}

    void Hear(Object*, int* value) { m_heard.push_back(*value); }

    int m_id;
    std::vector<int> m_heard;
    Messager m_own;
};

LF_META_DECLARE(Talker)

namespace {

void RegisterTalker(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<Talker>);
}

}

LF_META_DEFINE(Talker, "Talker", RegisterTalker)

}

using namespace Orlavane;

namespace {

using MessagerTest = MetaTest;

std::vector<int> s_calls;

// A plain handler: its listener arrives in slot 0, the sender in slot 1.
void RecordListener(Variant&, RefVariant** args)
{
    Talker* listener = static_cast<Talker*>(args[0]->As<Object>());
    s_calls.push_back(listener->m_id);
}

VariantFunction Recorder()
{
    return VariantFunction(&RecordListener);
}

void Send(Talker& sender, const char* name)
{
    sender.m_own.Send(StringRange(name));
}

int IdOf(Object* object)
{
    return object ? static_cast<Talker*>(object)->m_id : -1;
}

std::vector<std::string> s_events;

std::string Event(const std::string& who, Object* from, int value)
{
    return who + " from " + std::to_string(IdOf(from)) + ": " + std::to_string(value);
}

// A plain handler that records its listener (slot 0), the sender (slot 1) and the value (slot 2).
void RecordSlots(Variant&, RefVariant** args)
{
    s_events.push_back(
        Event("plain " + std::to_string(IdOf(args[0]->As<Object>())), args[1]->As<Object>(), *args[2]->As<int>()));
}

// Plain handlers that change the array they were given: one points slot 2 at another value,
// one passes the array on to another sender.
int s_replacement = 99;
RefVariant s_replacementReference;
Talker* s_relayTarget = nullptr;

void ReplaceValue(Variant&, RefVariant** args)
{
    s_replacementReference = RefVariant::Of(s_replacement);
    args[2] = &s_replacementReference;
}

void Relay(Variant&, RefVariant** args)
{
    s_relayTarget->m_own.SendMessage(args, StringRange("Ping"));
}

// What a handler taking a slot as it is finds there: an int's value, "empty" or "other".
std::string SlotText(const RefVariant& slot)
{
    if (!slot.GetType())
        return "empty";
    if (slot.GetType() != GetMetaData<int>())
        return "other";
    return std::to_string(*static_cast<const int*>(slot.GetData()));
}

void RecordBoundSlots(std::vector<std::string>* log, const RefVariant& from, const RefVariant& value)
{
    log->push_back("bound " + std::to_string(IdOf(from.As<Object>())) + ": " + SlotText(value));
}

}

TEST_F(MessagerTest, FirstConnectedRunsFirstThenNewestToOldest)
{
    Talker sender;
    auto l1 = std::make_unique<Talker>(1);
    Talker l2(2);
    Talker l3(3);
    for (Talker* listener : {l1.get(), &l2, &l3})
        listener->Listen(&sender, String::FromLiteral("Ping"), Recorder());

    s_calls.clear();
    Send(sender, "Ping");
    EXPECT_EQ(s_calls, (std::vector<int>{1, 3, 2}));

    // The newest becomes first once the first is gone.
    l1.reset();
    s_calls.clear();
    Send(sender, "Ping");
    EXPECT_EQ(s_calls, (std::vector<int>{3, 2}));
    EXPECT_EQ(sender.m_own.CountListeners(StringRange("Ping")), 2u);
}

TEST_F(MessagerTest, NamesAreKeptApart)
{
    Talker sender;
    Talker a(1);
    Talker b(2);
    b.Listen(&sender, String::FromLiteral("Pong"), Recorder());
    a.Listen(&sender, String::FromLiteral("Ping"), Recorder());
    b.Listen(&sender, String::FromLiteral("Ping"), Recorder());
    a.Listen(&sender, String::FromLiteral("Pong"), Recorder());
    s_calls.clear();
    Send(sender, "Pong");
    EXPECT_EQ(s_calls, (std::vector<int>{2, 1}));
    s_calls.clear();
    Send(sender, "Ping");
    EXPECT_EQ(s_calls, (std::vector<int>{1, 2}));
    s_calls.clear();
    Send(sender, "Nobody");
    Talker silent;
    Send(silent, "Ping");
    EXPECT_TRUE(s_calls.empty());
    EXPECT_EQ(m_errors.Count(), 0u);
}

// Names of every length up to 40, names that differ only in their first, middle or last byte,
// and prefixes of one another, all on one sender (enough for its name map to grow): each send
// reaches the handlers of its own name and no other, before and after some of them are gone.
TEST_F(MessagerTest, ManyNamesOfEveryLengthReachOnlyTheirOwnHandlersSentByTextOrByString)
{
    std::vector<std::string> names;
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i)
            name += static_cast<char>('a' + (i * 7 + length) % 26);
        names.push_back(name);
        // The same text with its first, middle or last byte changed.
        for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
            std::string changed = name;
            changed[at] = changed[at] == 'Z' ? 'Y' : 'Z';
            names.push_back(changed);
        }
    }
    for (std::size_t length = 1; length <= 24; ++length)
        names.push_back(std::string(length, 'q'));
    // Long names alike but for one byte somewhere in the middle.
    for (char c : std::string("0123456789"))
        names.push_back(std::string("Level.Objects.Trigger") + c + ".Entered");
    // Duplicates from the changes above go; the rest keep their order.
    std::vector<std::string> unique;
    for (const std::string& name : names)
        if (std::find(unique.begin(), unique.end(), name) == unique.end())
            unique.push_back(name);
    names = unique;

    Talker sender;
    // Every third name has two handlers; the reference holds each name's handler ids.
    std::map<std::string, std::vector<int>> expected;
    std::vector<std::unique_ptr<Talker>> listeners;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (int copy = 0; copy < (i % 3 == 0 ? 2 : 1); ++copy) {
            int id = static_cast<int>(listeners.size());
            listeners.push_back(std::make_unique<Talker>(id));
            listeners.back()->Listen(&sender, String::FromCString(names[i].c_str()), Recorder());
            expected[names[i]].push_back(id);
        }
    }

    auto check = [&](const char* when) {
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(when) + ": " + name);
            // The name lies inside a longer text, so nothing past its end may count.
            std::string text = "<" + name + "Zq0>";
            StringRange range = StringRange::FromSize(text.data() + 1, name.size());
            s_calls.clear();
            sender.m_own.SendMessage(std::vector<RefVariant*>{nullptr, nullptr, nullptr}.data(), range);
            std::vector<int> want = expected.count(name) ? expected[name] : std::vector<int>{};
            std::sort(s_calls.begin(), s_calls.end());
            EXPECT_EQ(s_calls, want);
            EXPECT_EQ(sender.m_own.CountListeners(range), want.size());
            // By a String of its own, which brings its hash: the same handlers.
            s_calls.clear();
            sender.m_own.SendMessage(
                std::vector<RefVariant*>{nullptr, nullptr, nullptr}.data(), String::FromCString(name.c_str()));
            std::sort(s_calls.begin(), s_calls.end());
            EXPECT_EQ(s_calls, want) << "sent by a String";
        }
        for (const char* absent : {"", "Zq", "Level.Objects.Trigger.Entered", "Level.Objects.TriggerA.Entered"}) {
            s_calls.clear();
            Send(sender, absent);
            EXPECT_TRUE(s_calls.empty()) << absent;
            EXPECT_EQ(sender.m_own.CountListeners(StringRange(absent)), 0u) << absent;
        }
    };
    check("all connected");

    // Every other listener goes: some names lose one of two handlers, some lose their last.
    for (std::size_t id = 0; id < listeners.size(); id += 2) {
        listeners[id].reset();
        for (auto& [name, ids] : expected)
            std::erase(ids, static_cast<int>(id));
    }
    std::erase_if(expected, [](const auto& entry) { return entry.second.empty(); });
    check("half gone");
    EXPECT_EQ(m_errors.Count(), 0u);
}

// A sender's names come and go one at a time, from none to more than a small table holds and back,
// with names of one size, the empty name and long names alike but for their size or last byte:
// after every step each name reaches exactly the handlers the reference holds for it.
TEST_F(MessagerTest, NamesComingAndGoingAcrossManyAndFewReachTheirOwnHandlers)
{
    std::vector<std::string> names = {"", "Ping", "Pong", "AudioEvent", "AudioParam", std::string(300, 'x'),
        std::string(301, 'x'), std::string(299, 'x') + "y"};
    for (int i = 0; i < 16; ++i)
        names.push_back("n" + std::to_string(100 + i));

    Talker sender;
    std::vector<std::unique_ptr<Talker>> listeners;
    std::vector<std::string> heardName;
    auto check = [&](const std::string& when) {
        for (const std::string& name : names) {
            SCOPED_TRACE(when + ": \"" + name.substr(0, 12) + "\" of " + std::to_string(name.size()));
            std::vector<int> want;
            for (std::size_t id = 0; id < listeners.size(); ++id)
                if (listeners[id] && heardName[id] == name)
                    want.push_back(static_cast<int>(id));
            // Inside a longer text, so nothing past the name's end may count.
            std::string text = "<" + name + "x>";
            StringRange range = StringRange::FromSize(text.data() + 1, name.size());
            s_calls.clear();
            sender.m_own.SendMessage(std::vector<RefVariant*>{nullptr, nullptr, nullptr}.data(), range);
            std::sort(s_calls.begin(), s_calls.end());
            EXPECT_EQ(s_calls, want);
            EXPECT_EQ(sender.m_own.CountListeners(range), want.size());
        }
    };
    check("none");
    // Every name once, then the first three again: those get a second handler.
    for (std::size_t i = 0; i < names.size() + 3; ++i) {
        const std::string& name = names[i % names.size()];
        listeners.push_back(std::make_unique<Talker>(static_cast<int>(listeners.size())));
        listeners.back()->Listen(
            &sender, String::FromRange(StringRange::FromSize(name.data(), name.size())), Recorder());
        heardName.push_back(name);
        check("connected " + std::to_string(i + 1));
    }
    // The first handlers of the doubled names go first, then the odd ones up and the even ones down.
    std::vector<std::size_t> order = {0, 1, 2};
    for (std::size_t i = 3; i < listeners.size(); i += 2)
        order.push_back(i);
    for (std::size_t i = (listeners.size() - 1) / 2 * 2; i > 2; i -= 2)
        order.push_back(i);
    ASSERT_EQ(order.size(), listeners.size());
    for (std::size_t id : order) {
        listeners[id].reset();
        check("disconnected " + std::to_string(id));
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

// For each size up to 40, a sender of a few names of that size, each unlike the first in one
// byte (every place in turn), and names that differ in two places: a send by text reaches exactly
// its own name's handler, and a text one byte off any of them reaches none.
TEST_F(MessagerTest, FewNamesOfOneSizeAreToldApartByEveryByte)
{
    for (std::size_t size = 1; size <= 40; ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::string base;
        for (std::size_t i = 0; i < size; ++i)
            base += static_cast<char>('a' + (i * 5 + size) % 26);
        std::vector<std::string> names = {base};
        for (std::size_t at = 0; at < size && names.size() < 14; at += size > 13 ? size / 13 + 1 : 1) {
            names.push_back(base);
            names.back()[at] = '#';
        }
        names.push_back(base);
        names.back()[0] = names.back()[size - 1] = '$';

        Talker sender;
        std::vector<std::unique_ptr<Talker>> listeners;
        for (std::size_t i = 0; i < names.size(); ++i) {
            listeners.push_back(std::make_unique<Talker>(static_cast<int>(i)));
            listeners.back()->Listen(&sender, String::FromCString(names[i].c_str()), Recorder());
        }
        auto heard = [&](const std::string& name) {
            // Inside a longer text, so nothing past the name's end may count.
            std::string text = name + "#$";
            s_calls.clear();
            sender.m_own.SendMessage(std::vector<RefVariant*>{nullptr, nullptr, nullptr}.data(),
                StringRange::FromSize(text.data(), name.size()));
            return s_calls;
        };
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(heard(names[i]), std::vector<int>{static_cast<int>(i)});
            for (std::size_t at = 0; at < size; ++at) {
                std::string off = names[i];
                off[at] = '%';
                EXPECT_TRUE(heard(off).empty()) << off;
            }
        }
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(MessagerTest, DestroyingEitherSideDisconnects)
{
    // Listener first: its records leave every sender.
    auto sender = std::make_unique<Talker>();
    auto other = std::make_unique<Talker>();
    auto listener = std::make_unique<Talker>(7);
    listener->Listen(sender.get(), String::FromLiteral("Ping"), Recorder());
    listener->Listen(other.get(), String::FromLiteral("Ping"), Recorder());
    listener->Listen(listener.get(), String::FromLiteral("Ping"), Recorder());
    listener.reset();
    s_calls.clear();
    Send(*sender, "Ping");
    Send(*other, "Ping");
    EXPECT_TRUE(s_calls.empty());
    EXPECT_EQ(sender->m_own.CountListeners(StringRange("Ping")), 0u);

    // Sender first: the listener's records go with it, and the listener's own teardown later
    // touches nothing freed (the sanitizer build checks).
    listener = std::make_unique<Talker>(8);
    listener->Listen(sender.get(), String::FromLiteral("Ping"), Recorder());
    listener->Listen(other.get(), String::FromLiteral("Ping"), Recorder());
    sender.reset();
    Send(*other, "Ping");
    EXPECT_EQ(s_calls, (std::vector<int>{8}));
    listener.reset();
    other.reset();
}

TEST_F(MessagerTest, HandlersReceiveTheirStateTheSenderAndTheArguments)
{
    Talker sender(5);
    Talker listener(6);
    int seenSender = 0;
    int seenValue = 0;
    String seenText;
    listener.Listen(
        &sender, String::FromLiteral("Data"), VariantFunction::BindLambda([&](Object* from, int* value, String* text) {
            seenSender = static_cast<Talker*>(from)->m_id;
            seenValue = *value;
            seenText = *text;
        }));
    int value = 42;
    String text = String::FromLiteral("hello");
    sender.m_own.Send(StringRange("Data"), value, text);
    EXPECT_EQ(seenSender, 5);
    EXPECT_EQ(seenValue, 42);
    EXPECT_STREQ(seenText.CStr(), "hello");

    // Objects without a messager cannot take part.
    class Mute : public Object {
    public:
        MetaData* GetMeta() const override { return GetMetaData<Object>(); }
        MetaData* GetVirtualMeta(void** object) override
        {
            *object = this;
            return GetMetaData<Object>();
        }
    } mute;
    EXPECT_EQ(mute.Listen(&sender, String::FromLiteral("Data"), Recorder()).value, 0u);
    EXPECT_EQ(m_errors.Count("Cannot listen if we have no messager!"), 1u);
    EXPECT_EQ(listener.Listen(&mute, String::FromLiteral("Data"), Recorder()).value, 0u);
    EXPECT_EQ(m_errors.Count("Cannot listen to an object with no messager!"), 1u);
    EXPECT_EQ(GetMessager(&mute), nullptr);
    EXPECT_EQ(m_errors.Count("This object has no messager"), 1u);
    EXPECT_EQ(GetMessager(nullptr), nullptr);
    EXPECT_EQ(m_errors.Count("GetMessager on NULL wtf???"), 1u);
}

TEST_F(MessagerTest, HandlersMayConnectAndSendWhileASendRuns)
{
    Talker sender;
    Talker first(1);
    Talker second(2);
    Talker late(3);
    Talker other(4);
    std::vector<int> calls;
    int sends = 0;
    // The first handler connects another listener of the same name: it links right after the
    // first record, so this very send calls it next. It also sends a second name on the same
    // sender, which runs to its end in between.
    first.Listen(&sender, String::FromLiteral("Ping"), VariantFunction::BindLambda([&](Object*) {
        calls.push_back(1);
        if (sends++ == 0) {
            late.Listen(&sender, String::FromLiteral("Ping"),
                VariantFunction::BindLambda([&](Object*) { calls.push_back(3); }));
            Send(sender, "Pong");
        }
    }));
    second.Listen(&sender, String::FromLiteral("Ping"), VariantFunction::BindLambda([&](Object*) {
        calls.push_back(2);
        // Connecting from a later handler does not reach this send.
        if (sends == 1)
            other.Listen(&sender, String::FromLiteral("Ping"),
                VariantFunction::BindLambda([&](Object*) { calls.push_back(4); }));
    }));
    other.Listen(
        &sender, String::FromLiteral("Pong"), VariantFunction::BindLambda([&](Object*) { calls.push_back(40); }));

    Send(sender, "Ping");
    EXPECT_EQ(calls, (std::vector<int>{1, 40, 3, 2}));
    calls.clear();
    Send(sender, "Ping");
    EXPECT_EQ(calls, (std::vector<int>{1, 4, 3, 2}));
}


TEST_F(MessagerTest, EveryKindOfHandlerGetsItsOwnStateAndTheArgumentsEvenInNestedSends)
{
    Talker sender(5);
    std::vector<std::unique_ptr<Talker>> listeners;
    auto listen = [&](const VariantFunction& function) {
        listeners.push_back(std::make_unique<Talker>(static_cast<int>(listeners.size()) + 1));
        listeners.back()->Listen(&sender, String::FromLiteral("Data"), function);
    };
    s_events.clear();
    // Connected 1 to 8, so called 1, 8, 7 ... 2.
    listen(VariantFunction(&RecordSlots));
    // Listeners 2 and 8 share this closure, and so its count.
    VariantFunction counting = VariantFunction::BindLambda([calls = 0](Object* from, int* value) mutable {
        s_events.push_back(Event("call " + std::to_string(++calls), from, *value));
    });
    listen(counting);
    listeners.push_back(std::make_unique<Talker>(3));
    Talker* member = listeners.back().get();
    member->Listen(&sender, String::FromLiteral("Data"), VariantFunction::BindMember(member, &Talker::Hear));
    // Needs the sender converted to its own type.
    listen(
        VariantFunction::BindLambda([](Talker* from, int value) { s_events.push_back(Event("talker", from, value)); }));
    // Asks for one argument more than the send gives.
    listen(VariantFunction::BindLambda([](Object* from, int* value, String* text, int* missing) {
        s_events.push_back(Event("short " + std::string(text->CStr()) + (missing ? " !" : " -"), from, *value));
    }));
    // Gives a result on the heap, which the send drops (the sanitizer build checks for a leak).
    listen(VariantFunction::BindLambda([](Object* from, int& value, const String& text) {
        s_events.push_back(Event("result " + std::string(text.CStr()), from, value));
        return String::FromCString("a result long enough to live on the heap");
    }));
    // Sends the same name again, from within the send.
    Talker* nester = nullptr;
    listen(VariantFunction::BindLambda([&](Object* from, int* value) {
        s_events.push_back(Event("nester " + std::to_string(nester->m_id), from, *value));
        if (*value == 1) {
            int inner = 2;
            String text = String::FromLiteral("inner");
            sender.m_own.Send(StringRange("Data"), inner, text);
        }
    }));
    nester = listeners.back().get();
    listen(counting);

    int value = 1;
    String text = String::FromLiteral("outer");
    sender.m_own.Send(StringRange("Data"), value, text);
    const std::vector<std::string> expected = {
        "plain 1 from 5: 1",
        "call 1 from 5: 1",
        "nester 7 from 5: 1",
        "plain 1 from 5: 2",
        "call 2 from 5: 2",
        "nester 7 from 5: 2",
        "result inner from 5: 2",
        "short inner - from 5: 2",
        "talker from 5: 2",
        "call 3 from 5: 2",
        "result outer from 5: 1",
        "short outer - from 5: 1",
        "talker from 5: 1",
        "call 4 from 5: 1",
    };
    EXPECT_EQ(s_events, expected);
    EXPECT_EQ(member->m_heard, (std::vector<int>{2, 1}));
    EXPECT_EQ(m_errors.Count("Function argument mismatch. Expected 4 arguments. (3 + message name)"), 2u);
    EXPECT_EQ(m_errors.Count(), 2u);
}

TEST_F(MessagerTest, HandlersThatSeeTheArrayMayChangeItForTheOnesAfterThem)
{
    Talker sender(5);
    Talker other(9);
    Talker a(1);
    Talker b(2);
    Talker c(3);
    Talker d(4);
    s_events.clear();
    auto recorder = [](const char* who) {
        return VariantFunction::BindLambda(
            [who](Object* from, int* value) { s_events.push_back(Event(who, from, *value)); });
    };
    // Called a, d, c, b: d points slot 2 at another value and c passes the array on to another
    // sender; b, of the same kind as a, sees the new value and still its own sender.
    a.Listen(&sender, String::FromLiteral("Ping"), recorder("a"));
    b.Listen(&sender, String::FromLiteral("Ping"), recorder("b"));
    c.Listen(&sender, String::FromLiteral("Ping"), VariantFunction(&Relay));
    d.Listen(&sender, String::FromLiteral("Ping"), VariantFunction(&ReplaceValue));
    other.Listen(&other, String::FromLiteral("Ping"), recorder("other"));
    s_relayTarget = &other;

    int value = 1;
    sender.m_own.Send(StringRange("Ping"), value);
    EXPECT_EQ(s_events, (std::vector<std::string>{"a from 5: 1", "other from 9: 99", "b from 5: 99"}));
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(MessagerTest, HandlersTakingTheirSlotsSeeThemAsSentOrAsAnEarlierHandlerLeftThem)
{
    Talker sender(5);
    Talker a(1);
    Talker b(2);
    Talker c(3);
    Talker d(4);
    Talker e(6);
    std::vector<std::string> log;
    auto recorder = [&log](const char* who) {
        return VariantFunction::BindLambda([&log, who](Object* from, const RefVariant& value) {
            log.push_back(std::string(who) + " " + std::to_string(IdOf(from)) + ": " + SlotText(value));
        });
    };
    // Called a, e, d, c, b: e takes what a's check gathered, d points slot 2 at another value,
    // and c and b, after it, find the new one.
    a.Listen(&sender, String::FromLiteral("Ping"), recorder("a"));
    b.Listen(&sender, String::FromLiteral("Ping"), VariantFunction::BindPointer<&RecordBoundSlots>(&log));
    c.Listen(&sender, String::FromLiteral("Ping"), recorder("c"));
    d.Listen(&sender, String::FromLiteral("Ping"), VariantFunction(&ReplaceValue));
    e.Listen(&sender, String::FromLiteral("Ping"), recorder("e"));
    int value = 1;
    sender.m_own.Send(StringRange("Ping"), value);
    EXPECT_EQ(log, (std::vector<std::string>{"a 5: 1", "e 5: 1", "c 5: 99", "bound 5: 99"}));
    EXPECT_EQ(m_errors.Count(), 0u);

    // A value of any type is the slot as sent; without one, each handler reports and is given
    // an empty slot.
    log.clear();
    a.Listen(&sender, String::FromLiteral("Bare"), recorder("a"));
    b.Listen(&sender, String::FromLiteral("Bare"), VariantFunction::BindPointer<&RecordBoundSlots>(&log));
    float other = 2.0f;
    sender.m_own.Send(StringRange("Bare"), other);
    sender.m_own.Send(StringRange("Bare"));
    EXPECT_EQ(log, (std::vector<std::string>{"a 5: other", "bound 5: other", "a 5: empty", "bound 5: empty"}));
    EXPECT_EQ(m_errors.Count("Function argument mismatch. Expected 2 arguments. (1 + message name)"), 2u);
    EXPECT_EQ(m_errors.Count(), 2u);
}
