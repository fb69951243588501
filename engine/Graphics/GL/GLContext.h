#pragma once
// The OpenGL 4.5 core context the device runs on: on the window's platform window through SDL,
// or, when there is no display, an EGL context without any surface (everything then draws into
// the device's own framebuffers).
#include "Meta/PrimitiveTypes.h"

struct SDL_Window;

namespace Orlavane {

class GLContext {
public:
    // Makes the context current; window null asks for one without a display. On failure code
    // holds the platform's error number, FailureText its words, and nothing is left behind.
    bool Create(SDL_Window* window, u32& code);
    const char* FailureText() const { return m_failure; }
    void Destroy();
    // Shows the window's default framebuffer; nothing without a window.
    void Swap();
    bool HasWindow() const { return m_window != nullptr; }
    // The size of the window's default framebuffer in pixels.
    void DrawableSize(int& width, int& height) const;

private:
    bool CreateWithWindow(SDL_Window* window, u32& code);
    bool CreateSurfaceless(u32& code);

    SDL_Window* m_window = nullptr;
    void* m_sdlContext = nullptr;
    void* m_eglDisplay = nullptr;
    void* m_eglContext = nullptr;
    const char* m_failure = "";
};

}
