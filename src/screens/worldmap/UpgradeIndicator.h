#ifndef VORRAK_WORLDMAP_UPGRADEINDICATOR_H
#define VORRAK_WORLDMAP_UPGRADEINDICATOR_H

#include <string>

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxSprite;
}
namespace solvane {
class BitmapLabel;
}

namespace vorrak {

class Character;

/// A small tilted badge with a number over a portrait or a card: only a count from 1 to 6 is
/// shown. It pulses while it has something to show and bumps when a screen refuses to go on.
class UpgradeIndicator : public gx::GxNodeRGBA {
 public:
  static constexpr int kMaxShownCount = 6;

  /// Autoreleased; null when init fails.
  static UpgradeIndicator* create(const gx::GxSize& size, int count, const std::string& backgroundFrame);
  /// Content size = size × 1.05.
  bool init() override;
  /// Builds the badge for a count of 1 to 6 and shows the count; removes it otherwise.
  virtual void refresh();

  void setCount(int count);
  int getCount() const { return m_count; }
  /// Shows min(learned abilities, 3) minus the filled slots; hidden below 1 (the count then
  /// keeps its old value). With `restartPulse` the pulse starts again, else only a badge that
  /// appears starts pulsing and one that goes stops.
  void showFreeSlots(const Character& character, bool restartPulse);
  void startPulse();
  /// A short swell, then the pulse again.
  void bump();

  /// Null while no count is shown.
  gx::GxNodeRGBA* getContainer() const { return m_container; }
  solvane::BitmapLabel* getLabel() const { return m_label; }

 private:
  UpgradeIndicator(const gx::GxSize& size, int count, std::string backgroundFrame);

  gx::GxSize m_size;
  gx::GxNodeRGBA* m_container = nullptr;  ///< a child, or null
  gx::GxSprite* m_background = nullptr;
  solvane::BitmapLabel* m_label = nullptr;
  int m_count;
  std::string m_backgroundFrame;
};

}  // namespace vorrak

#endif
