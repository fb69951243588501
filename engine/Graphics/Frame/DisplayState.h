#pragma once
// The game window's display state, kept by the renderer: the window's size and the windowed size
// it comes back to, the aspect the letter-boxed viewport is fitted to, a switch between the
// windowed and the screen-sized window that waits for the next frame, and the mouse lock. Main
// thread only.
#include "Math/IVector2.h"

namespace Orlavane {

class Window;

class DisplayState {
public:
    // Given by the program; without a window the state is kept and nothing is switched.
    void SetWindow(Window* window) { m_window = window; }
    Window* GetWindow() const { return m_window; }

    IVector2 WindowSize() const { return m_windowSize; }
    void SetWindowSize(IVector2 size) { m_windowSize = size; }
    // The size of the window when it is windowed; the window takes it at once.
    IVector2 WindowedSize() const { return m_windowedSize; }
    void SetWindowedSize(IVector2 size);
    IVector2 Aspect() const { return m_aspect; }
    void SetAspect(IVector2 aspect) { m_aspect = aspect; }
    // The window size fitted to the aspect: a wider window keeps its height, a taller one its
    // width.
    IVector2 ViewportSize() const;

    // A resolution taken: the window is switched next frame, and the size is the windowed one
    // unless the window is screen-sized now.
    void TakeResolution(IVector2 size);
    // Asks for the other format of the window than the one it has (full screen without a window).
    void ToggleFullscreen();
    // Asks for full screen, or redirects a pending switch to the windowed format.
    void SetFullscreen(bool fullscreen);
    bool IsChangePending() const { return m_changePending; }
    bool IsFullscreenWanted() const { return m_fullscreenWanted; }
    // The asked format given to the window (and the windowed size when windowed); the change
    // stays pending until EndChange.
    void ApplyFormat();
    void EndChange() { m_changePending = false; }
    // The window's own size when there is a window, else the size kept.
    IVector2 ShownSize() const;

    // Holds the cursor in the window and hides it, or lets it go and shows it.
    void LockMouse(bool lock);

private:
    Window* m_window = nullptr;
    bool m_changePending = false;
    bool m_fullscreenWanted = false;
    IVector2 m_windowSize{1280, 720};
    IVector2 m_windowedSize{1280, 720};
    IVector2 m_aspect{16, 9};
};

}
