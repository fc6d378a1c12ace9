#ifndef GX_BENCH_GXBENCHAPP_H
#define GX_BENCH_GXBENCHAPP_H

#include "driver/AppDriver.h"

/// The whole game as `vorrak --headless --fixed-step` runs it from its splash, on the built
/// resources and the profile of XDG_DATA_HOME, pumped frame by frame (each frame finished on the
/// GPU) and drawn at gxbench::kWidth × gxbench::kHeight. One process may run it several times,
/// one after another.
namespace gxbench {

class AppRun : public vorrak::AppDriver {
 public:
  /// Opens the surface and launches the game; ok() tells whether it came up. Without drawing,
  /// frames run the game's logic only.
  explicit AppRun(bool drawing = true);
  /// Ends the run as closing the window does, down to the singletons and the world-map model.
  ~AppRun();

  bool ok() const { return m_ok; }

 private:
  bool m_ok = false;
};

}  // namespace gxbench

#endif
