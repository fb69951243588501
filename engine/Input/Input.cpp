#include "Input/Input.h"

#include "Engine/Engine.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Input/InputMessages.h"
#include "Input/InputSpace.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Messaging/Messager.h"
#include "Platform/Input/GamePad.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace Orlavane {

namespace {

void RegisterInputMeta(MetaData* meta)
{
    MetaClassBuilder<Input> noMembers(meta);
    RegisterSystemType<Input>(meta);
}

// The pad-state bit of each pad button index.
constexpr u16 PadButtonMasks[Input::PadButtonCount] = {
    GamePadButton::DpadUp,
    GamePadButton::DpadDown,
    GamePadButton::DpadLeft,
    GamePadButton::DpadRight,
    GamePadButton::Start,
    GamePadButton::Back,
    GamePadButton::LeftThumb,
    GamePadButton::RightThumb,
    GamePadButton::LeftShoulder,
    GamePadButton::RightShoulder,
    GamePadButton::A,
    GamePadButton::B,
    GamePadButton::X,
    GamePadButton::Y,
};

// The face buttons first, then the pad, start and back, the shoulders and the stick buttons.
constexpr u32 PadButtonOrder[Input::PadButtonCount] = {10, 11, 12, 13, 0, 1, 2, 3, 4, 5, 8, 9, 6, 7};

// The pad-button indices that the left stick's directions share with the pad.
constexpr u32 StickUp = 0;
constexpr u32 StickDown = 1;
constexpr u32 StickLeft = 2;
constexpr u32 StickRight = 3;

// A stored axis this close to 0 was centred.
constexpr float CentredLimit = 0.001f;

bool InDeadZone(i16 raw)
{
    return std::abs(static_cast<i32>(raw)) <= Input::StickDeadZone;
}

float Scaled(i16 raw)
{
    return InDeadZone(raw) ? 0.0f : static_cast<float>(raw) / 32767.0f;
}

Messager* EngineMessager()
{
    return GetMessager(Engine::Instance());
}

// What GetInput found last and where. Making or destroying any input system may change what the
// system list finds for the type (a system's record holds its position), so each forgets it.
struct FoundInput {
    Engine* engine = nullptr;
    SystemManager* manager = nullptr;
    Input* input = nullptr;
};
FoundInput g_found;

}

LF_META_DEFINE(Input, "Input", RegisterInputMeta)

// The walk of the listeners, however it ends (a handler may throw): the outermost one admits the
// spaces that joined meanwhile. An event handed out from inside another keeps the outer deferral.
struct Input::DispatchScope {
    explicit DispatchScope(Input& input) : m_input(input), m_outer(!input.m_dispatching) { input.m_dispatching = true; }
    ~DispatchScope()
    {
        if (!m_outer)
            return;
        m_input.m_dispatching = false;
        if (m_input.m_pendingListeners.Empty())
            return;
        for (InputSpace* space : m_input.m_pendingListeners)
            IntrusiveAppend(m_input.m_listeners, space);
        m_input.m_pendingListeners.Clear();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    Input& m_input;
    bool m_outer;
};

template <typename Hand>
void Input::ForEachHearing(const Hand& hand)
{
    // A space switched on by a handler of this event (a menu giving the game its keys back) hears
    // the next event, not this one: one key press acts in one place.
    // The few spaces of a game are listed on the stack: every mouse motion passes here.
    InputSpace* few[8];
    std::unique_ptr<InputSpace*[]> many;
    InputSpace** hearing = few;
    if (m_listeners.Size() > std::size(few)) {
        many.reset(new InputSpace*[m_listeners.Size()]);
        hearing = many.get();
    }
    std::size_t count = 0;
    for (InputSpace* space : m_listeners)
        if (space->IsActive())
            hearing[count++] = space;
    const u64 removals = m_removals;
    for (std::size_t i = 0; i < count; ++i)
        // One that left meanwhile is not called; none joins during the walk (see AddListener).
        if (m_removals == removals
            || std::find(m_listeners.begin(), m_listeners.end(), hearing[i]) != m_listeners.end())
            hand(hearing[i]);
}

Input::Input()
{
    g_found = FoundInput();
    ClearKeys();
    EnableGamePads();
    GamePadState state;
    m_padConnected = ReadGamePad(0, state);
}

Input::~Input()
{
    g_found = FoundInput();
}

void Input::Update()
{
    m_mouseDelta = Vector();
    if (m_anyPressed) {
        for (u8& pressed : m_pressedThisFrame)
            pressed = 0;
        m_anyPressed = false;
    }
    if (m_padConnected && !m_padHeld)
        PollPad();
}

void Input::HoldPad(const Vector& leftStick, const Vector& rightStick)
{
    m_padHeld = true;
    m_padConnected = true;
    m_leftStick = leftStick;
    m_rightStick = rightStick;
}

void Input::ReleasePad()
{
    m_padHeld = false;
    m_padConnected = false;
    m_leftStick = Vector();
    m_rightStick = Vector();
}

void Input::PollPad()
{
    GamePadState state;
    // A pad that stops answering is left alone until a device arrives.
    if (!ReadGamePad(0, state)) {
        m_padConnected = false;
        return;
    }
    UpdateStickAxis(m_leftStick.x, state.thumbLX, StickLeft, StickRight);
    UpdateStickAxis(m_leftStick.y, state.thumbLY, StickDown, StickUp);
    m_rightStick.x = Scaled(state.thumbRX);
    m_rightStick.y = Scaled(state.thumbRY);

    for (u32 index : PadButtonOrder) {
        u8& held = m_keyStates[InputKey::FirstPadButton + index];
        bool down = (state.buttons & PadButtonMasks[index]) != 0;
        if (down == (held != 0))
            continue;
        held = down ? 1 : 0;
        ForEachHearing([&](InputSpace* space) { space->HandlePadButton(index, down); });
        SendPadEdge(index, down);
    }
}

void Input::UpdateStickAxis(float& stored, i16 raw, u32 negative, u32 positive)
{
    if (!InDeadZone(raw)) {
        if (stored > -CentredLimit && stored < CentredLimit)
            SendPadEdge(raw < 0 ? negative : positive, true);
        stored = Scaled(raw);
        return;
    }
    if (stored >= CentredLimit)
        SendPadEdge(positive, false);
    else if (stored <= -CentredLimit)
        SendPadEdge(negative, false);
    stored = 0.0f;
}

void Input::SendPadEdge(u32 index, bool pressed)
{
    if (Messager* messager = EngineMessager())
        messager->Send(StringRange(InputMessages::XBOXInput), index, pressed);
}

void Input::HandleWindowEvent(WindowEvent event, const WindowEventInfo& info)
{
    DispatchScope scope(*this);
    switch (event) {
    case WindowEvent::closed:
        if (Messager* messager = EngineMessager())
            messager->Send(StringRange(InputMessages::QuitGame));
        break;
    case WindowEvent::lostFocus:
    case WindowEvent::gainedFocus:
        ClearKeys();
        break;
    case WindowEvent::deviceConnected: {
        GamePadState state;
        m_padConnected = ReadGamePad(0, state);
        break;
    }
    case WindowEvent::mouseMove:
        m_mouseDelta += Vector(info.mouseDX, info.mouseDY, 0.0f, 0.0f);
        break;
    case WindowEvent::keyPressed:
        SetKeyDown(info.key.id);
        if (info.key.id < InputKey::Count) {
            m_pressedThisFrame[info.key.id] = 1;
            m_anyPressed = true;
        }
        break;
    case WindowEvent::keyReleased:
        SetKeyUp(info.key.id);
        break;
    default:
        break;
    }

    ForEachHearing([&](InputSpace* space) { space->HandleInputEvent(event, info); });
}


void Input::HandleRawMessage(u32 message, WParam wParam, LParam lParam)
{
    Messager* messager = EngineMessager();
    if (!messager)
        return;
    u32 sentWParam = static_cast<u32>(wParam);
    u32 sentLParam = static_cast<u32>(lParam);
    messager->Send(StringRange(InputMessages::RawInput), message, sentWParam, sentLParam);
}

Vector Input::GetMouseDelta()
{
    Input* input = GetInput();
    return input ? input->m_mouseDelta : Vector();
}

void Input::SetKeyDown(u32 key)
{
    // The table's own check reports a code beyond it; nothing is written then.
    u8& state = m_keyStates[key];
    if (key < InputKey::Count)
        state = 1;
}

void Input::SetKeyUp(u32 key)
{
    u8& state = m_keyStates[key];
    if (key < InputKey::Count)
        state = 0;
}

void Input::ClearKeys()
{
    for (u8& state : m_keyStates)
        state = 0;
    for (u8& pressed : m_pressedThisFrame)
        pressed = 0;
    m_anyPressed = false;
}

void Input::AddListener(InputSpace* space)
{
    if (m_dispatching)
        m_pendingListeners.PushBack(space);
    else
        IntrusiveAppend(m_listeners, space);
}

void Input::RemoveListener(InputSpace* space)
{
    IntrusiveRemove(m_listeners, space);
    ++m_removals;
    // A space that goes before it was admitted must not be admitted afterwards.
    for (std::size_t i = 0; i < m_pendingListeners.Size(); ++i) {
        if (m_pendingListeners[i] == space) {
            m_pendingListeners.EraseAt(i);
            break;
        }
    }
}

Input* GetInput()
{
    Engine* engine = Engine::Instance();
    SystemManager* manager = engine ? engine->GetSystemManager() : nullptr;
    if (!manager)
        return nullptr;
    if (g_found.input && g_found.engine == engine && g_found.manager == manager)
        return g_found.input;
    Input* input = manager->GetSystem<Input>();
    if (input)
        g_found = FoundInput{engine, manager, input};
    return input;
}

}
