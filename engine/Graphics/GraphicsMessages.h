#pragma once
// The names of the messages the renderer sends and hears: on the engine (the window's display,
// the frame's sizes, textures made late, the physics image) and on objects and spaces (their
// textures and colour).

namespace Orlavane::GraphicsMessages {

// On the engine, heard: (IVector2 size) a new window size; () and (bool fullscreen) the switch of
// the window's format; () the screen's own size in full screen; () the mouse held or let go.
inline constexpr const char* ResolutionChange = "ResolutionChange";
inline constexpr const char* ToggleFullscreen = "ToggleFullscreen";
inline constexpr const char* SetFullscreen = "SetFullscreen";
inline constexpr const char* NativeFullscreen = "NativeFullscreen";
inline constexpr const char* LockMouse = "LockMouse";
inline constexpr const char* UnlockMouse = "UnlockMouse";
// On the engine, heard by textures: () make the textures waiting for the device; (PendingList*)
// list the textures; () reload the volume textures' files.
inline constexpr const char* LoadTexture = "LoadTexture";
inline constexpr const char* AddTextureToArray = "AddTextureToArray";
inline constexpr const char* ReloadFiles = "ReloadFiles";

// On the engine, sent: (IVector2 size) the window's size after a change, and the back buffer's
// after a resize; (Array<PhysicsID>& pixels, u32 width, u32 height) the physics image read back.
inline constexpr const char* WindowResized = "WindowResized";
inline constexpr const char* ResolutionChanged = "ResolutionChanged";
inline constexpr const char* PhysicsData = "PhysicsData";

// On an object: (Texture* texture) its textures. On a space: (Vector colour) the colour its
// objects are drawn with; () its cameras took a new viewport.
inline constexpr const char* SetDiffuseTexture = "SetDiffuseTexture";
inline constexpr const char* SetEmissiveTexture = "SetEmissiveTexture";
inline constexpr const char* SetObjectColor = "SetObjectColor";
inline constexpr const char* ViewportResized = "ViewportResized";

}
