// The registrations of the window, its events and their enums.
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/Window.h"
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
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, WindowEventInfo, mouseX, 0);
    LF_META_ADD_MEMBER(metaClass, WindowEventInfo, mouseY, 0);
    LF_META_ADD_MEMBER(metaClass, WindowEventInfo, mouseDX, 0);
    LF_META_ADD_MEMBER(metaClass, WindowEventInfo, mouseDY, 0);
    LF_META_ADD_MEMBER(metaClass, WindowEventInfo, wheel, 0);
    LF_META_ADD_MEMBER(metaClass, WindowEventInfo, key, 0);
    meta->Set(metaClass);
}

void RegisterWindow(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    metaClass->AddGetSet(String::FromLiteral("WindowFormat"), GetMetaData<WindowFormat>(), 0,
        VariantFunction::FromMethod<&Window::GetFormat>(), VariantFunction::FromMethod<&Window::SetFormat>());
    metaClass->AddGetSet(String::FromLiteral("Position"), GetMetaData<IVector2>(), 0,
        VariantFunction::FromMethod<&Window::GetPosition>(), VariantFunction::FromMethod<&Window::SetPosition>());
    metaClass->AddGetSet(String::FromLiteral("Scale"), GetMetaData<IVector2>(), 0,
        VariantFunction::FromMethod<&Window::GetSize>(), VariantFunction::FromMethod<&Window::SetSize>());
    metaClass->AddGetSet(String::FromLiteral("Text"), GetMetaData<String>(), 0,
        VariantFunction::FromMethod<&Window::GetTitle>(), VariantFunction::FromMethod<&Window::SetTitle>());
    meta->Set(metaClass);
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
