#include "UI/Menus/OptionsMenu.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "GameObject/GameObject.h"
#include "Gameplay/Settings.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsMessages.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/Variants/VariantFunction.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/PageMessages.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orlavane {

LF_META_DEFINE(Array<IVector2>, "Array<IVector2>", RegisterArrayMeta<IVector2>)

namespace {

constexpr int MinWidth = 800;
constexpr int MinHeight = 600;

Messager* EngineMessager()
{
    Engine* engine = Engine::Instance();
    return engine ? GetMessager(engine) : nullptr;
}

// The renderer when the engine runs one; without it (no window) the current size is 0 × 0.
Graphics* RunningGraphics()
{
    Engine* engine = Engine::Instance();
    return engine ? engine->GetSystemManager()->FindSystem<Graphics>() : nullptr;
}

void OnInitOptionsMenu(Variant&, RefVariant** args)
{
    Array<IVector2> modes;
    GraphicsContext::GetDisplayModes(modes);
    Graphics* graphics = RunningGraphics();
    IVector2 current = graphics ? graphics->GetBackBufferSize() : IVector2{0, 0};
    Array<IVector2> offered = OfferedResolutions(modes, current);
    Settings* settings = GetSettings();
    Messager* messager = GetMessager(MenuArguments::Menu(args));
    if (!messager)
        return;
    messager->Send(StringRange(PageMessages::SetResolutions), offered);
    messager->Send(StringRange(PageMessages::SetMouseData), settings->m_mouseSensitivity, settings->m_inverseMouse);
    messager->Send(
        StringRange(PageMessages::SetHostData), settings->m_defaultHost, settings->m_host, settings->m_useDefaultHost);
    messager->Send(StringRange(PageMessages::SetVolumeData), settings->m_volume);
}

void OnSetResolution(Variant&, RefVariant** args)
{
    if (!MenuArguments::Expect(args, 1, PageMessages::SetResolution))
        return;
    IVector2* resolution =
        args[2]->m_type == GetMetaData<IVector2>() ? static_cast<IVector2*>(args[2]->m_data) : nullptr;
    if (!resolution || resolution->x <= 0 || resolution->y <= 0) {
        LF_ERROR("\"SetResolution\" needs one of the offered resolutions; the resolution stays.");
        return;
    }
    if (Messager* engine = EngineMessager())
        engine->Send(StringRange(GraphicsMessages::ResolutionChange), *resolution);
}

void OnSetVolume(Variant&, RefVariant** args)
{
    double volume = 0.0;
    if (!MenuArguments::Expect(args, 1, PageMessages::SetVolume))
        return;
    if (!MenuArguments::Number(args[2], volume) || !std::isfinite(volume)) {
        LF_ERROR("\"SetVolume\" needs a finite number; the volume stays.");
        return;
    }
    Settings* settings = GetSettings();
    settings->m_volume = std::clamp(static_cast<float>(volume), 0.0f, Settings::MaxVolume);
    String parameter = String::FromLiteral("VolumeSetting");
    if (Messager* engine = EngineMessager())
        engine->Send(StringRange(EngineMessages::AudioParam), parameter, settings->m_volume);
}

void OnSaveOptions(Variant&, RefVariant** args)
{
    String host;
    bool useDefaultHost = true;
    bool inverseMouse = false;
    double sensitivity = 0.0;
    if (!MenuArguments::Expect(args, 4, PageMessages::SaveOptions))
        return;
    if (!MenuArguments::Text(args[2], host) || !MenuArguments::Bool(args[3], useDefaultHost)
        || !MenuArguments::Bool(args[4], inverseMouse) || !MenuArguments::Number(args[5], sensitivity)
        || !std::isfinite(sensitivity)) {
        LF_ERROR("\"SaveOptions\" needs a host, two flags and a finite number; nothing is saved.");
        return;
    }
    if (!IsValidHost(host.Range())) {
        LF_ERROR("\"%s\" is not a host of the form name[:port]; nothing is saved.", host.CStr());
        return;
    }
    Settings* settings = GetSettings();
    settings->m_host = host;
    settings->m_useDefaultHost = useDefaultHost;
    settings->m_inverseMouse = inverseMouse;
    settings->m_mouseSensitivity =
        std::clamp(static_cast<float>(sensitivity), Settings::MinSensitivity, Settings::MaxSensitivity);
    SaveSettings(*settings);
}

}

Array<IVector2> OfferedResolutions(const Array<IVector2>& modes, IVector2 current)
{
    Array<IVector2> ordered = modes;
    std::size_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < ordered.Size(); ++i) {
        // In 64 bits: a hostile mode list must not overflow the distance.
        long long dx = static_cast<long long>(ordered[i].x) - current.x;
        long long dy = static_cast<long long>(ordered[i].y) - current.y;
        float distance = static_cast<float>(dx * dx + dy * dy);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    for (std::size_t i = nearest; i > 0; --i)
        std::swap(ordered[i], ordered[i - 1]);
    Array<IVector2> offered;
    for (const IVector2& mode : ordered) {
        if (mode.x >= MinWidth && mode.y >= MinHeight)
            offered.PushBack(mode);
    }
    return offered;
}

void BindOptionsMenu(GameObject* menu)
{
    MenuArguments::Bind(menu, PageMessages::InitOptionsMenu, &OnInitOptionsMenu);
    MenuArguments::Bind(menu, PageMessages::SetResolution, &OnSetResolution);
    MenuArguments::Bind(menu, PageMessages::SetVolume, &OnSetVolume);
    MenuArguments::Bind(menu, PageMessages::SaveOptions, &OnSaveOptions);
}

}
