// The messages the Graphics system hears: the toggles of "MainSpace" and the display requests of
// the game flow and the menus on the engine. A change of window format waits for the next frame.
#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Graphics/Debug/Debug.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsMessages.h"
#include "Shared/BrowserOutput.h"

namespace Orlavane {

void Graphics::ListenForMessages()
{
    if (GameObject* mainSpace = Name::FindObject(StringRange("MainSpace"))) {
        Listen(mainSpace, String::FromLiteral("ToggleDrawMode"),
            VariantFunction::BindLambda([this](Object*) { ToggleDrawMode(); }));
        if (m_debugDrawEnabled)
            Listen(mainSpace, String::FromLiteral("ToggleDebugDraw"),
                VariantFunction::BindLambda([](Object*) { Debug::s_hidden = !Debug::s_hidden; }));
        Listen(mainSpace, String::FromLiteral("ToggleWireframe"), VariantFunction::BindLambda([](Object*) {
            RasterizerDesc& rasterizer = GraphicsContext::Pending().rasterizer;
            rasterizer.fillMode = rasterizer.fillMode == FillMode::Solid ? FillMode::Wireframe : FillMode::Solid;
            GraphicsContext::Pending().rasterizerChanged = true;
        }));
    }
    Engine* engine = Engine::Instance();
    if (!engine)
        return;
    Listen(engine, String::FromLiteral(GraphicsMessages::ResolutionChange),
        VariantFunction::BindLambda([this](Object*, IVector2 size) { OnResolutionChange(size); }));
    Listen(engine, String::FromLiteral(GraphicsMessages::ToggleFullscreen),
        VariantFunction::BindLambda([this](Object*) { m_display.ToggleFullscreen(); }));
    Listen(engine, String::FromLiteral(GraphicsMessages::SetFullscreen),
        VariantFunction::BindLambda([this](Object*, bool fullscreen) { m_display.SetFullscreen(fullscreen); }));
    Listen(engine, String::FromLiteral(GraphicsMessages::NativeFullscreen),
        VariantFunction::BindLambda([this](Object*) { OnNativeFullscreen(); }));
    Listen(engine, String::FromLiteral(GraphicsMessages::LockMouse),
        VariantFunction::BindLambda([this](Object*) { m_display.LockMouse(true); }));
    Listen(engine, String::FromLiteral(GraphicsMessages::UnlockMouse),
        VariantFunction::BindLambda([this](Object*) { m_display.LockMouse(false); }));
}

void Graphics::ToggleDrawMode()
{
    ++m_drawMode;
    if (static_cast<std::size_t>(m_drawMode) >= m_drawModeTargets.Size() || !m_drawModeTargets[m_drawMode])
        m_drawMode = -1;
    PrintBrowserOutput("<span style='color: #AAA'><b>%s</b></span>: %i", "DrawMode", m_drawMode);
}

void Graphics::OnResolutionChange(const IVector2& size)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    SetResolution(size.x, size.y);
    m_display.TakeResolution(size);
}

void Graphics::OnNativeFullscreen()
{
    PixelBuffer& desktop = m_desktopImage.GetPixels();
    const IVector2 screen(desktop.GetWidth(), desktop.GetHeight());
    // Without a desktop picture there is no screen size to take.
    if (screen.x <= 0 || screen.y <= 0)
        return;
    m_display.SetAspect(screen);
    SetResolution(screen.x, screen.y);
    m_display.SetFullscreen(true);
}

}
