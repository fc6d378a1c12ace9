#ifndef GX_PLATFORM_LINUX_GXGLSURFACE_H
#define GX_PLATFORM_LINUX_GXGLSURFACE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gx {

/// How the drawing surface is opened.
struct GxSurfaceOptions {
  int width = 960;   ///< drawable width in pixels
  int height = 640;  ///< drawable height in pixels
  /// No visible window: SDL's "offscreen" driver. Also chosen when no display is available.
  bool headless = false;
  /// A window over the whole desktop at its resolution; the size above is then ignored.
  bool fullscreen = false;
  std::string title = "gx";
};

/// The window and its OpenGL ES 2.0 context (RGBA8 colour, 16-bit depth), through SDL2.
class GxGLSurface {
 public:
  /// Opens the window and makes its context current; null (and one log line) on failure.
  static std::unique_ptr<GxGLSurface> create(const GxSurfaceOptions& options);
  /// The process's surface: opened once by openShared, closed by closeShared; null otherwise.
  static GxGLSurface* sharedSurface();
  static GxGLSurface* openShared(const GxSurfaceOptions& options);
  static void closeShared();
  ~GxGLSurface();
  GxGLSurface(const GxGLSurface&) = delete;
  GxGLSurface& operator=(const GxGLSurface&) = delete;

  void makeCurrent();
  /// Presents the frame; writes it to the PNG requested by captureNextSwap first.
  void swapBuffers();
  /// The next swapped frame is written to this PNG file.
  void captureNextSwap(const std::string& path) { m_capturePath = path; }
  /// Whether the last requested capture was written.
  bool lastCaptureSucceeded() const { return m_captureOk; }
  /// Drawable size in pixels.
  int getWidth() const;
  int getHeight() const;
  /// Window size in screen coordinates (mouse positions arrive in these).
  int getWindowWidth() const;
  int getWindowHeight() const;
  bool isHeadless() const { return m_headless; }
  /// Name of the SDL video driver in use.
  const char* videoDriver() const;
  /// A modal box over the window with one "OK" button, shown until the player closes it; false
  /// (nothing shown) when headless or when SDL cannot show one. While a shared surface is open,
  /// GxMessageBox comes here.
  bool showMessageBox(const std::string& message, const std::string& title);
  /// Reads the back buffer as RGBA rows, top row first.
  std::vector<uint8_t> readPixels() const;

 private:
  GxGLSurface() = default;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  bool m_headless = false;
  std::string m_capturePath;
  bool m_captureOk = false;
};

}  // namespace gx

#endif
