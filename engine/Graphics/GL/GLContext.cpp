#include "Graphics/GL/GLContext.h"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>

namespace Orlavane {

namespace {

// What D3D would answer for a device it cannot make.
constexpr u32 GenericFailure = 0x80004005u;

// The display without a surface stays up for the process once started, as the window's platform
// does: starting it again loads the driver again, and ending it leaves the driver's blocks behind.
EGLDisplay SurfacelessDisplay(u32& code)
{
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY)
        return display;
    EGLDisplay candidate = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, nullptr, nullptr)) {
        code = static_cast<u32>(eglGetError());
        return EGL_NO_DISPLAY;
    }
    display = candidate;
    return display;
}

}

bool GLContext::Create(SDL_Window* window, u32& code)
{
    return window ? CreateWithWindow(window, code) : CreateSurfaceless(code);
}

bool GLContext::CreateWithWindow(SDL_Window* window, u32& code)
{
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        m_failure = SDL_GetError();
        code = GenericFailure;
        return false;
    }
    m_window = window;
    m_sdlContext = context;
    // Presenting never waits for the display; a server that refuses the choice is no failure.
    SDL_GL_SetSwapInterval(0);
    return true;
}

bool GLContext::CreateSurfaceless(u32& code)
{
    EGLDisplay display = SurfacelessDisplay(code);
    if (display == EGL_NO_DISPLAY) {
        m_failure = "No EGL display without a surface";
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = EGL_NO_CONTEXT;
    if (eglBindAPI(EGL_OPENGL_API))
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        code = static_cast<u32>(eglGetError());
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        m_failure = "No OpenGL 4.5 core context without a surface";
        return false;
    }
    m_eglDisplay = display;
    m_eglContext = context;
    return true;
}

void GLContext::Destroy()
{
    if (m_sdlContext) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_sdlContext));
    }
    if (m_eglContext) {
        eglMakeCurrent(m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_eglDisplay, m_eglContext);
    }
    *this = GLContext();
}

void GLContext::DrawableSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (m_window)
        SDL_GL_GetDrawableSize(m_window, &width, &height);
}

void GLContext::Swap()
{
    if (m_window)
        SDL_GL_SwapWindow(m_window);
}

}
