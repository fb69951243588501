#include "Platform/SeRumblePad.h"

#include <SDL.h>

#include <algorithm>

namespace SE
{
namespace
{
Uint16 Strength(SeReal32 level)
{
    return static_cast<Uint16>(std::clamp(level, 0.0f, 1.0f) * 65535.0f + 0.5f);
}
} // namespace

bool SeRumblePad::Open()
{
    Close();
    // The game's input starts SDL's pads on the main thread; without them there is no pad.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return false;
    for (int index = 0; index < SDL_NumJoysticks() && !m_pad; ++index)
    {
        if (!SDL_IsGameController(index))
            continue;
        SDL_GameController* pad = SDL_GameControllerOpen(index);
        if (pad && SDL_GameControllerHasRumble(pad))
            m_pad = pad;
        else if (pad)
            SDL_GameControllerClose(pad);
    }
    return m_pad != nullptr;
}

void SeRumblePad::Close()
{
    if (m_pad)
    {
        SDL_GameController* pad = static_cast<SDL_GameController*>(m_pad);
        SDL_GameControllerRumble(pad, 0, 0, 0);
        SDL_GameControllerClose(pad);
        m_pad = nullptr;
    }
}

void SeRumblePad::Rumble(SeReal32 low, SeReal32 high, SeUInt32 milliseconds)
{
    SDL_GameController* pad = static_cast<SDL_GameController*>(m_pad);
    if (!pad)
        return;
    if (!SDL_GameControllerGetAttached(pad))
    {
        Close();
        return;
    }
    SDL_GameControllerRumble(pad, Strength(low), Strength(high), milliseconds);
}
} // namespace SE
