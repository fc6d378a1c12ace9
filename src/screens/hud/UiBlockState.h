#ifndef VORRAK_HUD_UIBLOCKSTATE_H
#define VORRAK_HUD_UIBLOCKSTATE_H

#include <functional>

#include "ui/UiState.h"

namespace vorrak {

/// An invisible state over the whole screen: the next touch anywhere, or the back key, closes it
/// and runs its callback. The HUD stays visible under it.
class UiBlockState : public util::UiState {
 public:
  /// Autoreleased; null when init fails. The callback may be empty.
  static UiBlockState* create(std::function<void()> onTouch);
  bool init() override;
  /// Runs the callback, then leaves the stack.
  void close() override;

 private:
  explicit UiBlockState(std::function<void()> onTouch) : m_onTouch(std::move(onTouch)) {}

  std::function<void()> m_onTouch;
};

}  // namespace vorrak

#endif
