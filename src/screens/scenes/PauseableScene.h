#ifndef VORRAK_SCENES_PAUSEABLESCENE_H
#define VORRAK_SCENES_PAUSEABLESCENE_H

namespace vorrak {

/// A scene that may refuse the pause overlay: while the running scene answers false, the
/// overlay does not come up when the game returns to the foreground.
class PauseableScene {
 public:
  virtual ~PauseableScene() = default;
  virtual bool isPauseAllowed() = 0;
};

}  // namespace vorrak

#endif
