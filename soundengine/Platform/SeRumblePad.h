#pragma once

// A game pad's rumble motors, through SDL: the first connected pad that can rumble. Its calls may
// come from any thread; SDL locks its pads itself.

#include "Base/SeTypes.h"

namespace SE
{
class SeRumblePad
{
public:
    SeRumblePad() = default;
    ~SeRumblePad() { Close(); }
    SeRumblePad(const SeRumblePad&) = delete;
    SeRumblePad& operator=(const SeRumblePad&) = delete;

    // Opens the first connected pad that can rumble; false when there is none.
    bool Open();
    void Close();
    bool IsOpen() const { return m_pad != nullptr; }
    // Runs the low- and high-frequency motors at strengths 0 to 1 for the time given, or until the
    // next call. A pad that was pulled out is closed.
    void Rumble(SeReal32 low, SeReal32 high, SeUInt32 milliseconds);

private:
    void* m_pad = nullptr;
};
} // namespace SE
