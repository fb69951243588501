#pragma once
// The input system: the table of held keys, the mouse motion of the frame and pad 0's sticks. It
// hands every window event to the spaces' key bindings (InputSpace) and publishes, on the engine's
// messager, "XBOXInput" (index, pressed) for pad edges, "RawInput" (message, wParam, lParam) for
// raw window messages and "QuitGame" when the window closes. Main thread only.
#include "Containers/Array.h"
#include "Containers/FixedArray.h"
#include "Engine/System.h"
#include "Math/Vector.h"
#include "Platform/Input/InputKey.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"
#include "Platform/Window/WindowMessage.h"

namespace Orlavane {

class InputSpace;

class Input : public System {
public:
    LF_OBJECT(Input)

    // A stick axis whose magnitude is at most this reads as centred.
    static constexpr i32 StickDeadZone = 7849;
    static constexpr u32 PadButtonCount = 14;

    // Probes pad 0.
    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Once per frame, after the game has read its input: clears the frame's mouse motion and the
    // keys pressed in it, and polls pad 0 for stick directions and button edges.
    void Update() override;

    // Every window event, after the engine's own handling of it.
    void HandleWindowEvent(WindowEvent event, const WindowEventInfo& info);
    // Every raw message of the window; sent on as "RawInput".
    void HandleRawMessage(u32 message, WParam wParam, LParam lParam);

    // The mouse motion of the current frame, of the running engine's input system.
    static Vector GetMouseDelta();
    // The same of this input system.
    const Vector& GetFrameMouseDelta() const { return m_mouseDelta; }

    // A key code above the last one is reported and changes nothing.
    void SetKeyDown(u32 key);
    void SetKeyUp(u32 key);
    // Inline: the bindings ask for their keys every frame.
    bool IsKeyDown(u32 key) const
    {
        // The table's own check reports a code beyond it.
        const u8& state = m_keyStates[key];
        return key < InputKey::Count && state != 0;
    }
    // Held now, or pressed since the last Update: a tap released before the frame that reads it
    // (a quick tap at a low frame rate) still counts for that frame.
    bool WasKeyDownThisFrame(u32 key) const
    {
        return IsKeyDown(key) || (key < InputKey::Count && m_pressedThisFrame[key] != 0);
    }
    void ClearKeys();

    bool IsPadConnected() const { return m_padConnected; }
    // (x, y, 0, 0), each axis 0 inside the dead zone, else the raw value over 32767 (up positive).
    const Vector& GetLeftStick() const { return m_leftStick; }
    const Vector& GetRightStick() const { return m_rightStick; }
    // For tests: pad 0 reads as connected with these sticks and is not polled until released.
    void HoldPad(const Vector& leftStick, const Vector& rightStick);
    // Pad 0 reads as disconnected with centred sticks until a device arrives.
    void ReleasePad();

    // A space's bindings join the listeners at once, or once the event being handed out is done.
    void AddListener(InputSpace* space);
    void RemoveListener(InputSpace* space);

private:
    struct DispatchScope;

    void PollPad();
    // The edges of one left-stick axis; negative and positive are the pad-button indices of its two
    // directions.
    void UpdateStickAxis(float& stored, i16 raw, u32 negative, u32 positive);
    void SendPadEdge(u32 index, bool pressed);
    // Calls hand with each listener that is on as the event begins and still listening.
    template <typename Hand>
    void ForEachHearing(const Hand& hand);

    FixedArray<u8, InputKey::Count> m_keyStates;
    FixedArray<u8, InputKey::Count> m_pressedThisFrame;
    // Some entry of m_pressedThisFrame may be set: most frames press nothing, and Update then
    // has nothing to clear.
    bool m_anyPressed = false;
    Vector m_mouseDelta;
    Array<InputSpace*> m_listeners;
    bool m_dispatching = false;
    Array<InputSpace*> m_pendingListeners;
    // Counts the listeners that left, so that a walk checks the ones still to be called only when
    // some handler made one leave.
    u64 m_removals = 0;
    bool m_padConnected = false;
    bool m_padHeld = false;
    Vector m_leftStick;
    Vector m_rightStick;
};

LF_META_DECLARE(Input)

// The running engine's input system. Kept once found, for the engine and system list it was
// found in, until any input system is made or destroyed.
Input* GetInput();

}
