#ifndef VORRAK_UI_DIFFICULTYDISPLAY_H
#define VORRAK_UI_DIFFICULTYDISPLAY_H

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace vorrak {

class DifficultyData;

/// The badge that shows a battle's effective difficulty level: a number on a coloured shield.
class DifficultyDisplay : public gx::GxNodeRGBA {
 public:
  /// Style 0 (the game's) is the large shield, 1 the small one; others show style 0's shield.
  /// Autoreleased; null when init fails.
  static DifficultyDisplay* create(const DifficultyData& data, int style);
  using gx::GxNodeRGBA::init;
  virtual bool init(const DifficultyData& data, int style);

  /// The number shown.
  void setLevel(int level);
  int getLevel() const { return m_level; }
  int getStyle() const { return m_style; }
  /// Null when the shield's picture is missing.
  gx::GxSprite* getBackground() const { return m_background; }
  gx::GxLabelTTF* getLabel() const { return m_label; }

 private:
  int m_style = 0;
  int m_level = 0;
  gx::GxSprite* m_background = nullptr;  ///< a child
  gx::GxLabelTTF* m_label = nullptr;     ///< a child of the shield, or of the badge without one
};

}  // namespace vorrak

#endif
