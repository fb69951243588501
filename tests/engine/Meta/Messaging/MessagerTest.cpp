#include "Meta/Messaging/Messager.h"
#include "Meta/Object.h"

#include "Meta/Components/MetaNotPOD.h"
#include "../MetaTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Orlavane {

// An object that takes part in messages.
class Talker : public Object {
public:
    LF_OBJECT(Talker)
    explicit Talker(int id = 0) : m_id(id), m_own(this) {}

    int m_id;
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
    listener.Listen(&sender, String::FromLiteral("Data"),
                    VariantFunction::BindLambda([&](Object* from, int* value, String* text) {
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
    other.Listen(&sender, String::FromLiteral("Pong"), VariantFunction::BindLambda([&](Object*) { calls.push_back(40); }));

    Send(sender, "Ping");
    EXPECT_EQ(calls, (std::vector<int>{1, 40, 3, 2}));
    calls.clear();
    Send(sender, "Ping");
    EXPECT_EQ(calls, (std::vector<int>{1, 4, 3, 2}));
}

