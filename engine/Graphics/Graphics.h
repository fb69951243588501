#pragma once
// The renderer's system, which owns the frame: the device on the game window, the named render
// targets of the targets file, the spaces drawn in ascending draw priority, the present, and the
// physics image read back and sent as "PhysicsData" with the pixel-trigger registry. It hears the
// requests for the window's display state (DisplayState) and keeps the draw mode that shows one
// target over the whole frame. Main thread only.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Engine/System.h"
#include "Graphics/Resources/DynamicTexture.h"
#include "Graphics/Frame/DisplayState.h"
#include "Graphics/Frame/GraphicsTargets.h"
#include "Graphics/PhysicsID.h"
#include "Graphics/Resources/RenderTarget.h"
#include "Graphics/Resources/Texture.h"
#include "Math/IVector2.h"
#include "Meta/Variants/VariantFunction.h"

struct SDL_Window;

namespace Orlavane {

class GameObject;
class GraphicsSpace;
class Mesh;
class Projected;
class VertexDeclaration;
class Window;

class Graphics : public System {
public:
    LF_OBJECT(Graphics)

    // ResizeBackBuffer tries the device this many times, half a second apart, before it keeps the
    // old size.
    static constexpr int ResizeAttempts = 4;
    // The pending textures are made one per this many frames.
    static constexpr u32 PendingTextureInterval = 30;

    Graphics() = default;
    // What Shutdown frees, when it did not run.
    ~Graphics() override;

    // Starts the device on the window, builds the targets, the full-screen quad and the debug
    // lines, hears the display messages, and asks for full screen.
    void Initialize() override;
    // One frame: the window change, the targets' reload, the debug lines built with the main
    // space's step, every space with a camera, the draw-mode overlay, the present, the physics
    // read-back and a pending texture.
    void Update() override;
    // Ends debug drawing, then frees the read-back copy, the full-screen quad and every target. The
    // device itself is shut down by the program after every system.
    void Shutdown() override;

    // Given by the program before Initialize.
    void SetWindow(Window* window, SDL_Window* handle);
    Window* GetWindow() const { return m_display.GetWindow(); }

    // Keeps the list sorted by draw priority; equal priorities stay in the order added.
    void AddSpace(GraphicsSpace* space);
    void RemoveSpace(GraphicsSpace* space);
    const Array<GraphicsSpace*>& GetSpaces() const { return m_spaces; }

    // The window size becomes this, the back buffer and the targets follow, "WindowResized" is
    // sent. A size of 0 in either part (a minimised window) is ignored.
    void SetResolution(int width, int height);
    // The window size fitted to the current aspect: a wider window keeps its height, a taller one
    // its width.
    IVector2 GetViewportSize() const { return m_display.ViewportSize(); }
    // The size of the back-buffer target.
    IVector2 GetBackBufferSize() const;
    // The device's buffers to the window size (the old size stays when the device refuses every
    // attempt), every target rebuilt, then "ResolutionChanged".
    void ResizeBackBuffer();
    // The back-buffer entry, the device viewport, the targets of the targets file and the
    // read-back copy, each at its size for the current viewport.
    void RebuildRenderTargets();

    // The declarations of Mesh::Vertex alone and with the instance rows, made once for the
    // process (the meshes keep them).
    VertexDeclaration* GetVertexDeclaration();
    VertexDeclaration* GetInstancedVertexDeclaration();

    // The screen captured at start: size.x × size.y pixels of 4 bytes, bottom row first. Only as
    // many bytes as image holds are read.
    void SetDesktopImage(const Array<u8>& image, IVector2 size);
    // The captured screen, its texture made from the picture set last: only a level that shows the
    // screen asks for it, so the start, which sets the picture, does not wait for its upload.
    DynamicTexture& GetDesktopImage();

    // The pixel-trigger registry: slot i owns the bit 64 << i. Register writes the bit into the
    // object's Projected m_id and returns that component; an eleventh trigger is refused (null).
    Projected* RegisterPixelTrigger(GameObject* object, const VariantFunction& callback);
    // Frees the slot of the object's m_id and sets m_id to 0; an m_id without a trigger bit
    // changes no slot.
    void UnregisterPixelTrigger(GameObject* object);
    // Calls the callback of the slot of mask's trigger bit with "Player2D"; a free slot or a mask
    // without a trigger bit calls nothing.
    void FirePixelTrigger(PhysicsID mask);
    // Slots, used and free.
    u32 GetPixelTriggerCount() const { return static_cast<u32>(m_triggerSlots.Size()); }

    // The last physics image read back, row 0 at the top, and its size.
    Array<PhysicsID>& GetPhysicsPixels() { return m_physicsPixels; }
    IVector2 GetPhysicsImageSize() const;
    // Every pixel to 0, the size kept.
    void ClearPhysicsPixels();

    // The live target of that name, or null.
    RenderTarget* FindRenderTarget(StringRange name) const;
    // W and H of a target: the device's back-buffer size for the back buffer's own target.
    static IVector2 SizeOf(const RenderTarget& target);
    Mesh* GetFullscreenQuad() const { return m_fullscreenQuad; }
    const DisplayState& GetDisplay() const { return m_display; }
    IVector2 GetCurrentAspect() const { return m_display.Aspect(); }
    // The viewport's aspect back to m_aspectRatio, after a scene that took the screen's own.
    void RestoreAspect() { m_display.SetAspect(m_aspectRatio); }
    IVector2 GetWindowSize() const { return m_display.WindowSize(); }
    // The reflected "windowedResolution".
    IVector2 GetWindowedSize() const { return m_display.WindowedSize(); }
    void SetWindowedResolution(const IVector2& size) { m_display.SetWindowedSize(size); }
    int GetDrawMode() const { return m_drawMode; }
    const Array<RenderTarget*>& GetDrawModeTargets() const { return m_drawModeTargets; }

    // Read at Initialize: whether "ToggleDebugDraw" is heard for the whole run.
    bool m_debugDrawEnabled = true;
    IVector2 m_aspectRatio{16, 9};
    // Always set by Initialize, which asks for full screen whatever the file says.
    bool m_startFullscreen = false;
    String m_targetsName;
    String m_backBufferName;
    String m_physicsBufferName;

private:
    // Frame steps.
    void ApplyWindowChange();
    void ReloadChangedTargets();
    void BindBackBuffer();
    void DrawSpaces();
    void DrawModeOverlay();
    void ReadPhysicsImage();
    void CatchUpStagingCopy();
    void CreatePendingTexture();

    void ListenForMessages();
    void ToggleDrawMode();
    void OnResolutionChange(const IVector2& size);
    void OnNativeFullscreen();

    void BuildTarget(const String& name, const GraphicsTargets::RenderTargetData& description, IVector2 viewport);
    void DeleteRenderTargets();
    void FreeResources();

    DynamicTexture m_desktopImage;
    // A picture was set since the texture was last made from it.
    bool m_desktopUploadPending = false;
    Array<GraphicsSpace*> m_spaces;
    DisplayState m_display;
    SDL_Window* m_handle = nullptr;
    Mesh* m_fullscreenQuad = nullptr;
    HashMap<String, RenderTarget*> m_renderTargets;
    Array<RenderTarget*> m_drawModeTargets;
    int m_drawMode = -1;
    ReadbackSurface* m_readback = nullptr;
    // The viewport the targets were last built for; none after they are deleted.
    IVector2 m_targetsViewport{0, 0};
    Array<PhysicsID> m_physicsPixels;
    // The target was read without its copy into the staging texture: the copy it was owed is the
    // physics pixels as they were read.
    bool m_stagingBehind = false;
    struct PixelTriggerSlot {
        // Borrowed.
        GameObject* object;
        VariantFunction callback;
    };
    Array<PixelTriggerSlot*> m_triggerSlots;
    // What "AddTextureToArray" fills, and the frames counted while it is not empty.
    Texture::PendingList m_pendingTextures;
    u32 m_pendingTextureFrames = 0;
    bool m_initialized = false;
};

LF_META_DECLARE(Graphics)

// The running engine's Graphics system; null, reported, when it is not listed, and null without
// a report when there is no engine.
Graphics* GetGraphics();

}
