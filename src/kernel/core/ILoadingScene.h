#ifndef VORRAK_CORE_ILOADINGSCENE_H
#define VORRAK_CORE_ILOADINGSCENE_H

namespace vorrak {

/// A scene that loads resources over several frames while something is on screen (the screens'
/// LoadingScene). The battle asks whether the running scene is one before it shows an action.
class ILoadingScene {
 public:
  virtual ~ILoadingScene() = default;
};

}  // namespace vorrak

#endif
