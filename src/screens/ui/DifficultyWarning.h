#ifndef VORRAK_UI_DIFFICULTYWARNING_H
#define VORRAK_UI_DIFFICULTYWARNING_H

#include <functional>

#include "ui/KTZPopup.h"

namespace vorrak {

class DifficultyData;
class DifficultyDisplay;

/// Shown before a battle that is too hard for the party: the warning with the difficulty badge,
/// and the choice to go on or cancel.
class DifficultyWarning : public KTZPopup {
 public:
  /// Autoreleased; null when init fails. The caller pushes it on its stack.
  static DifficultyWarning* create(std::function<void()> onPlay, const DifficultyData& data);
  using KTZPopup::init;
  virtual bool init(const DifficultyData& data);

  /// Closes, then calls the continuation once.
  virtual void onPlay(gx::GxObject* sender);
  /// Closes; calls nothing.
  virtual void onCancel(gx::GxObject* sender);

  DifficultyDisplay* getBadge() const { return m_badge; }

 private:
  DifficultyWarning();
  void onPlayButton(MenuButton* sender) { onPlay(sender); }
  void onCancelButton(MenuButton* sender) { onCancel(sender); }

  std::function<void()> m_onPlay;
  DifficultyDisplay* m_badge = nullptr;  ///< a child of the container
};

}  // namespace vorrak

#endif
