// The engine's side of the bridge: page calls arriving through the queue, page listeners, and the
// engine messages posted back to the page.
#include "UI/Browser.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/VariantFunction.h"
#include "UI/Browser/JsonDepth.h"
#include "UI/Browser/PageSession.h"
#include "UI/Browser/PageTrail.h"
#include "UI/PageBootstrap.h"
#include "UI/PageMessages.h"

namespace Orlavane {

namespace {

using Json = nlohmann::json;

// The call object and its value list around the values themselves.
constexpr std::size_t CallDepth = BridgeValues::MaxDepth + 2;

int IntegerOf(const Json& call, const char* key)
{
    auto found = call.find(key);
    return found != call.end() && found->is_number_integer() ? found->get<int>() : -1;
}

}

void Browser::HandleBridgeCall(int contextId, const std::string& payload)
{
    auto objects = m_contextObjects.find(contextId);
    if (objects == m_contextObjects.end())
        return; // the document that called is gone
    if (!JsonDepthAtMost(payload, CallDepth)) {
        LF_ERROR("A page's bridge call nests arrays deeper than %d; it is refused.", BridgeValues::MaxDepth);
        return;
    }
    Json call = Json::parse(payload, nullptr, false);
    auto nameField = call.is_object() ? call.find("f") : call.end();
    if (!call.is_object() || nameField == call.end() || !nameField->is_string()) {
        LF_ERROR("A page's bridge call is not understood.");
        return;
    }
    const std::string& name = nameField->get_ref<const std::string&>();
    if (name == "SendMessage" || name == "SendMessageToEngine") {
        auto values = call.find("a");
        if (values == call.end() || !values->is_array() || values->empty() || !(*values)[0].is_string()) {
            LF_ERROR("First argument of SendMessage must be a string.");
            return;
        }
        Array<Variant> converted;
        for (std::size_t i = 1; i < values->size(); ++i) {
            converted.PushBack(Variant());
            std::string error;
            if (!BridgeValues::ToVariant((*values)[i], objects->second, converted.Back(), error)) {
                LF_ERROR("Unsupported V8Value to Variant conversion. (%s)", error.c_str());
                return;
            }
        }
        Object* target = name == "SendMessage" ? static_cast<Object*>(GetOwner()) : Engine::Instance();
        SendPageMessage(target, String::FromRange(StringRange((*values)[0].get_ref<const std::string&>())), converted);
    } else if (name == "Listen") {
        Listen(contextId, call);
    } else if (name == "__free") {
        objects->second.values.erase(IntegerOf(call, "id"));
    } else {
        LF_ERROR("Javascript message \"%s\" not handled.", name.c_str());
    }
}

void Browser::SendPageMessage(Object* target, const String& name, Array<Variant>& values)
{
    // Messages carry at most four values; a longer one is dropped.
    if (values.Size() > MaxMessageValues || !target)
        return;
    Messager* messager = GetMessager(target);
    if (!messager)
        return;
    RefVariant references[MaxMessageValues];
    RefVariant* args[MaxMessageValues + 3] = {};
    for (std::size_t i = 0; i < values.Size(); ++i) {
        references[i] = RefVariant::FromVariant(values[i]);
        args[i + 2] = &references[i];
    }
    messager->SendMessage(args, name.Range());
}

void Browser::Listen(int contextId, const Json& call)
{
    auto values = call.find("a");
    if (values == call.end() || !values->is_array() || values->empty() || !(*values)[0].is_string()) {
        LF_ERROR("First argument of Listen must be a string.");
        return;
    }
    int count = IntegerOf(call, "c");
    if (count != 2) {
        LF_ERROR("Invalid argument count for javascript Listen(): %d Should be %d.", count, 2);
        if (count < 2)
            return;
    }
    auto isFunction = call.find("fn");
    if (isFunction == call.end() || !isFunction->is_boolean() || !isFunction->get<bool>()) {
        LF_ERROR("The second argument of Listen must be a function.");
        return;
    }
    int parameters = IntegerOf(call, "n");
    if (parameters < 0 || parameters > static_cast<int>(MaxMessageValues)) {
        LF_ERROR("Unsupported number of arguments for javascript listener callback: %d", parameters);
        return;
    }
    int listenerId = IntegerOf(call, "l");
    if (listenerId < 0)
        return;
    AddJSListener(String::FromRange(StringRange((*values)[0].get_ref<const std::string&>())),
        static_cast<u32>(parameters), contextId, listenerId);
}

void Browser::AddJSListener(const String& name, u32 count, int contextId, int listenerId)
{
    std::string key(name.Range().View());
    auto existing = m_pageListeners.find(key);
    if (existing != m_pageListeners.end() && HasPage())
        m_page->Evaluate(existing->second.contextId, PageBootstrap::Forget(existing->second.listenerId));
    m_pageListeners[key] = PageListener{contextId, listenerId};
    for (ListenedName* listened : m_listenedNames)
        if (listened->name == name)
            return; // the engine side keeps the count of the first registration
    auto* listened = new ListenedName{this, name, count};
    m_listenedNames.PushBack(listened);
    GameObject* owner = GetOwner();
    owner->Listen(owner, name, VariantFunction::BindPointer(listened, &Browser::QueueJSMessage));
}

void Browser::QueueJSMessage(Variant&, RefVariant** args)
{
    auto* listened = VariantFunction::BoundPointer<ListenedName>(args);
    std::size_t present = VariantBinding::PresentSlots(args);
    std::size_t carried = present > 2 ? present - 2 : 0;
    // A message short of the values the page function was registered for still calls it; the
    // values it does not carry read as undefined there.
    if (carried < listened->count)
        VariantBinding::ReportMissingArguments(listened->count);
    PendingJSMessage message;
    message.name = listened->name;
    for (std::size_t i = 0; i < carried && i < listened->count; ++i)
        message.values.PushBack(Variant::FromRefVariant(*args[i + 2]));
    listened->browser->m_pending.PushBack(std::move(message));
}

void Browser::PostPendingMessages()
{
    // A page on its way keeps its messages until it has loaded, in order: a hint sent in a level's
    // first frames reaches the HUD page that loads with the level.
    if (HasPage() && m_loading != Loading::done) {
        if (m_pending.Size() != m_heldInTrail)
            PageTrail::Line(m_trailName, "%zu message(s) held for the page on its way", m_pending.Size());
        m_heldInTrail = m_pending.Size();
        return;
    }
    m_heldInTrail = 0;
    Array<PendingJSMessage> pending;
    std::swap(pending, m_pending);
    if (!HasPage())
        return;
    for (PendingJSMessage& message : pending) {
        auto listener = m_pageListeners.find(std::string(message.name.Range().View()));
        // The frame's own message comes every frame: only the others go in the trail.
        if (!(message.name == StringRange(PageMessages::Update)))
            PageTrail::Line(m_trailName, "message %s %s", message.name.CStr(),
                listener == m_pageListeners.end() ? "dropped: no page function" : "posted");
        if (listener == m_pageListeners.end())
            continue; // no page function for it any more
        const PageListener& target = listener->second;
        // A page function registered again with more parameters reads those not carried as
        // undefined.
        BridgeObjects& objects = m_contextObjects[target.contextId];
        Json values = Json::array();
        for (std::size_t i = 0; i < message.values.Size(); ++i)
            values.push_back(BridgeValues::FromReference(RefVariant::FromVariant(message.values[i]), objects));
        m_page->Evaluate(target.contextId,
            PageBootstrap::Deliver(target.listenerId, values.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }
}

}
