#ifndef GX_PLATFORM_LINUX_GXAPPLICATION_H
#define GX_PLATFORM_LINUX_GXAPPLICATION_H

#include "platform/GxApplicationProtocol.h"

namespace gx {

/// The process's application object: the game derives from it, constructs one, opens the GL
/// surface and calls run(). Life-cycle events reach it from the shell's GxLifecycleListener.
class GxApplication : public GxApplicationProtocol {
 public:
  using Hook = void (*)();

  /// Becomes the process's application; there is one at a time.
  GxApplication();
  ~GxApplication() override;
  /// The application, or null while none is constructed.
  static GxApplication* sharedApplication();

  /// The framework's one-time start-up, which run() calls first; null for none.
  static void setStartupFunc(Hook startup);
  /// The sound engine's per-frame update, run after each frame; null to clear.
  static void setSoundEngineUpdateFunc(Hook update);

  /// Start-up, then applicationDidFinishLaunching(); when that agrees, runs the frame driver until
  /// the window closes or the driver's frame count is reached, then ends the director in order.
  /// 0 after a run, 1 when the launch refused to start.
  int run();

  /// Passed to the frame driver, which counts it in 60 Hz refreshes.
  void setAnimationInterval(double seconds) override;
  /// From the locale of LC_ALL, else LC_MESSAGES, else LANG (the first that is set and not empty).
  GxLanguageType getCurrentLanguage() override;
  /// A desktop has no tablet idiom: kTargetIphone.
  GxTargetPlatform getTargetPlatform() override;
};

/// The language of a POSIX locale name such as "pt_BR.UTF-8"; English for null, "C" or unknown.
GxLanguageType gxLanguageForLocale(const char* locale);

}  // namespace gx

#endif
