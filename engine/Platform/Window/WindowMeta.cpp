// The registrations of the window, its events and their enums.
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/Window/Window.h"
#include "Shared/ImplementEnum.h"

#include <iterator>

namespace Orlavane {

namespace {

const char* const WindowEventNames[] = {
    "minimized",
    "maximized",
    "closed",
    "restored",
    "lostFocus",
    "lostMouse",
    "gainedFocus",
    "resizeBegin",
    "resizeEnd",
    "deviceConnected",
    "mouseWheel",
    "mouseMove",
    "keyPressed",
    "keyReleased",
    "fileChange",
};
const char* const WindowFormatNames[] = {"fullscreen", "windowed", "windowedFullscreen"};
const char* const KeyStateNames[] = {"pressed", "released"};
const char* const MouseButtonsNames[] = {"left", "middle", "right", "x1", "x2"};

void RegisterWindowEvent(MetaData* meta)
{
    RegisterEnumMeta(meta, WindowEventNames, std::size(WindowEventNames));
}

void RegisterWindowFormat(MetaData* meta)
{
    RegisterEnumMeta(meta, WindowFormatNames, std::size(WindowFormatNames));
}

void RegisterKeyState(MetaData* meta)
{
    RegisterEnumMeta(meta, KeyStateNames, std::size(KeyStateNames));
}

void RegisterMouseButtons(MetaData* meta)
{
    RegisterEnumMeta(meta, MouseButtonsNames, std::size(MouseButtonsNames));
}

// The file-change record is only meaningful while its event is delivered: it is not registered.
void RegisterWindowEventInfo(MetaData* meta)
{
    MetaClassBuilder<WindowEventInfo> metaClass(meta);
    LF_META_MEMBER(metaClass, mouseX, 0);
    LF_META_MEMBER(metaClass, mouseY, 0);
    LF_META_MEMBER(metaClass, mouseDX, 0);
    LF_META_MEMBER(metaClass, mouseDY, 0);
    LF_META_MEMBER(metaClass, wheel, 0);
    LF_META_MEMBER(metaClass, key, 0);
}

void RegisterWindow(MetaData* meta)
{
    MetaClassBuilder<Window> metaClass(meta);
    metaClass.GetSet<&Window::GetFormat, &Window::SetFormat>("WindowFormat", 0);
    metaClass.GetSet<&Window::GetPosition, &Window::SetPosition>("Position", 0);
    metaClass.GetSet<&Window::GetSize, &Window::SetSize>("Scale", 0);
    metaClass.GetSet<&Window::GetTitle, &Window::SetTitle>("Text", 0);
    meta->Set(new DerivedMetaNotPODNoCopy<Window>);
    CreateMetaInheritable<Window, Object>(meta);
}

}

LF_META_DEFINE_POD(WindowEvent, "WindowEvent", RegisterWindowEvent)
LF_META_DEFINE_POD(WindowFormat, "WindowFormat", RegisterWindowFormat)
LF_META_DEFINE_POD(KeyState, "KeyState", RegisterKeyState)
LF_META_DEFINE_POD(MouseButtons, "MouseButtons", RegisterMouseButtons)
LF_META_DEFINE_POD(WindowEventInfo, "WindowEventInfo", RegisterWindowEventInfo)
LF_META_DEFINE(Window, "Window", RegisterWindow)

}
