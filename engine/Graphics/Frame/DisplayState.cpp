#include "Graphics/Frame/DisplayState.h"

#include "Graphics/Frame/ViewportFit.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/Window.h"

namespace Orlavane {

void DisplayState::SetWindowedSize(IVector2 size)
{
    m_windowedSize = size;
    if (m_window)
        m_window->SetSize(size);
}

IVector2 DisplayState::ViewportSize() const
{
    return FitToAspect(m_windowSize, m_aspect);
}

void DisplayState::TakeResolution(IVector2 size)
{
    m_windowSize = size;
    m_changePending = true;
    if (!m_window || m_window->GetFormat() != WindowFormat::windowedFullscreen)
        m_windowedSize = size;
}

void DisplayState::ToggleFullscreen()
{
    m_changePending = true;
    m_fullscreenWanted = !m_window || m_window->GetFormat() == WindowFormat::windowed;
}

void DisplayState::SetFullscreen(bool fullscreen)
{
    m_changePending = m_changePending || fullscreen;
    m_fullscreenWanted = fullscreen;
}

void DisplayState::ApplyFormat()
{
    if (!m_window)
        return;
    if (m_fullscreenWanted) {
        m_window->SetFormat(WindowFormat::windowedFullscreen);
    } else {
        m_window->SetFormat(WindowFormat::windowed);
        m_window->SetSize(m_windowedSize);
    }
}

IVector2 DisplayState::ShownSize() const
{
    return m_window ? m_window->GetSize() : m_windowSize;
}

void DisplayState::LockMouse(bool lock)
{
    if (!m_window)
        return;
    m_window->SetLockCursor(lock);
    m_window->SetKeepCursorVisible(!lock);
    ShowCursor(!lock);
}

}
