/*
 * Opens an SDL window with an OpenGL ES 2.0 context, presents its frames and can save one as a
 * PNG. One surface sits in a shared slot that openShared() fills and closeShared() empties.
 * Without a usable display it falls back to SDL's offscreen driver and a hidden window. The video
 * subsystem is set up by the first successful create() and outlives each surface.
 */
#include "platform/linux/GxGLSurface.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "base/GxLog.h"
#include "images/GxPixelRows.h"
#include "platform/linux/GxHeapSettings.h"
#include "platform/linux/GxPNGWriter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxQuadBatch.h"

namespace gx {

struct GxGLSurface::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

namespace {

// A set SDL_VIDEODRIVER decides alone: "offscreen" means no display, and another name counts as
// one even if it later fails to open. Otherwise a non-empty DISPLAY or WAYLAND_DISPLAY is enough.
bool displayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return std::strcmp(driver, "offscreen") != 0;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<GxGLSurface>& sharedSlot() {
  static std::unique_ptr<GxGLSurface> surface;
  return surface;
}

}  // namespace

GxGLSurface* GxGLSurface::sharedSurface() { return sharedSlot().get(); }

// When a surface is already open it is returned and the options are ignored. The message handler
// looks the surface up at each call instead of keeping a pointer, so after closeShared() it
// returns false.
GxGLSurface* GxGLSurface::openShared(const GxSurfaceOptions& options) {
  if (!sharedSlot()) sharedSlot() = create(options);
  if (sharedSlot()) {
    gxSetMessageBoxHandler([](const std::string& message, const std::string& title) {
      GxGLSurface* surface = sharedSurface();
      return surface && surface->showMessageBox(message, title);
    });
  }
  return sharedSlot().get();
}

void GxGLSurface::closeShared() { sharedSlot().reset(); }

// Null on failure. The early returns let the destructor clean up a half-built surface, which is
// why it tests the context and the window separately.
std::unique_ptr<GxGLSurface> GxGLSurface::create(const GxSurfaceOptions& options) {
  if (options.width <= 0 || options.height <= 0) {
    engineLog("gx: surface size %dx%d refused", options.width, options.height);
    return nullptr;
  }
  const bool headless = options.headless || !displayAvailable();
  // SDL picks its video driver during initialization, so the hint must come before it.
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");

  std::unique_ptr<GxGLSurface> surface(new GxGLSurface());
  surface->m_impl = std::make_unique<Impl>();
  Impl& impl = *surface->m_impl;

  // The video subsystem and the GL library stay loaded for the whole process: unloading
  // Mesa between surfaces hides where its allocations came from from the leak checker.
  static bool videoReady = false;
  // A failed attempt leaves videoReady false, so the next create() tries again. Once it is true,
  // later surfaces share the driver chosen here, whatever their headless option says.
  if (!videoReady) {
    gxConfigureHeap();
    bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // The environment may name a display that cannot be opened; a second try offscreen covers
    // that.
    if (!opened && !headless) {
      engineLog("gx: no display (%s); drawing headless", SDL_GetError());
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      opened = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!opened) {
      engineLog("gx: cannot open the video subsystem: %s", SDL_GetError());
      return nullptr;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
      engineLog("gx: cannot load the OpenGL ES library: %s", SDL_GetError());
      // Undoes the successful initialization, so that a later attempt starts evenly.
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return nullptr;
    }
    videoReady = true;
  }

  // These attributes apply to windows and contexts created afterwards, so they must precede
  // SDL_CreateWindow().
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  // Asks which driver is really in use, since the fallback or an earlier surface may have settled
  // it differently from the request.
  surface->m_headless = std::strcmp(surface->videoDriver(), "offscreen") == 0;
  // High-DPI windows can have more drawable pixels than window units, which is why the class
  // reports both sizes.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (surface->m_headless)
    flags |= SDL_WINDOW_HIDDEN;
  else if (options.fullscreen)
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                                 options.height, flags);
  if (!impl.window) {
    engineLog("gx: cannot open the window: %s", SDL_GetError());
    return nullptr;
  }
  impl.context = SDL_GL_CreateContext(impl.window);
  if (!impl.context || SDL_GL_MakeCurrent(impl.window, impl.context) != 0) {
    engineLog("gx: cannot create the OpenGL ES 2.0 context: %s", SDL_GetError());
    return nullptr;
  }
  // Frames are paced by the frame driver, not by the display.
  SDL_GL_SetSwapInterval(0);
  engineLog("gx: surface size: %dx%d (%s, %s)", surface->getWidth(), surface->getHeight(), surface->videoDriver(),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return surface;
}

GxGLSurface::~GxGLSurface() {
  if (!m_impl) return;
  if (m_impl->context) {
    // Releases the context first if it is current, then deletes it, and only then destroys the
    // window it draws to.
    if (SDL_GL_GetCurrentContext() == m_impl->context) SDL_GL_MakeCurrent(m_impl->window, nullptr);
    SDL_GL_DeleteContext(m_impl->context);
  }
  if (m_impl->window) SDL_DestroyWindow(m_impl->window);
}

void GxGLSurface::makeCurrent() {
  if (SDL_GL_GetCurrentContext() != m_impl->context) SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
}

void GxGLSurface::swapBuffers() {
  // The read comes before the swap because the back buffer's content is undefined afterwards.
  // Clearing the path makes each request good for one frame.
  if (!m_capturePath.empty()) {
    std::vector<uint8_t> pixels = readPixels();
    m_captureOk = gxWritePNG(m_capturePath, pixels.data(), getWidth(), getHeight());
    m_capturePath.clear();
  }
  SDL_GL_SwapWindow(m_impl->window);
  gxCheckGLError(__FILE__, "GxGLSurface::swapBuffers", __LINE__);
}

int GxGLSurface::getWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
  return w;
}

int GxGLSurface::getHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
  return h;
}

int GxGLSurface::getWindowWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_impl->window, &w, &h);
  return w;
}

int GxGLSurface::getWindowHeight() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_impl->window, &w, &h);
  return h;
}

bool GxGLSurface::showMessageBox(const std::string& message, const std::string& title) {
  // False tells the message box handler's caller that nothing was shown.
  if (m_headless || !m_impl->window) return false;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), m_impl->window) != 0) {
    engineLog("gx: cannot show a message box: %s", SDL_GetError());
    return false;
  }
  return true;
}

const char* GxGLSurface::videoDriver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  // SDL returns null while no video driver is initialized; an empty string keeps the result fit
  // for strcmp() and logging.
  return name ? name : "";
}

// Returns tightly packed RGBA rows, top row first. GL delivers the bottom row first, so the rows
// are flipped: a 2x3 surface has 8-byte rows and 24 bytes in all, and the last 8 bytes read become
// the first.
std::vector<uint8_t> GxGLSurface::readPixels() const {
  const int w = getWidth(), h = getHeight();
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gxFlushQuadBatch();
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  if (!topDown.empty()) gxFlipRows(bottomUp.data(), topDown.data(), row, static_cast<size_t>(h));
  return topDown;
}

}  // namespace gx
