#ifndef VORRAK_SCENES_LEVELUPEFFECT_H
#define VORRAK_SCENES_LEVELUPEFFECT_H

#include <string>

#include "actions/GxCallFunc.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace vorrak {

/// The reward screen's announcement of a new player level: three bursts of fire, a paper
/// window that unfolds with the text and a glow, sparkles around it; after a hold everything
/// fades, the target is called (4.1 s after creation) and the effect leaves its parent. Its
/// origin is the window's centre.
class LevelUpEffect : public gx::GxNodeRGBA {
 public:
  /// "T_GAME_LEVELEND_LEVELUP" with the level; autoreleased, or null.
  static LevelUpEffect* createForLevel(int level, gx::GxObject* target, gx::SEL_CallFunc selector);
  /// Autoreleased, or null. Without a target or selector nobody is called.
  static LevelUpEffect* create(const std::string& text, gx::GxObject* target, gx::SEL_CallFunc selector);

  using gx::GxNodeRGBA::init;
  virtual bool init(const std::string& text, gx::GxObject* target, gx::SEL_CallFunc selector);

  gx::GxSprite* getWindow() const { return m_window; }
  gx::GxLabelTTF* getLabel() const { return m_label; }

 private:
  void addFire();

  gx::GxSprite* m_window = nullptr;  ///< held as a child
  gx::GxLabelTTF* m_label = nullptr;  ///< held by the window
};

}  // namespace vorrak

#endif
