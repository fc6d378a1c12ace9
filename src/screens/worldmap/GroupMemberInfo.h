#ifndef VORRAK_WORLDMAP_GROUPMEMBERINFO_H
#define VORRAK_WORLDMAP_GROUPMEMBERINFO_H

#include <string>

#include "ui/InfoScreen.h"

namespace gx {
class GxGLProgram;
class GxLabelTTF;
}  // namespace gx

namespace vorrak {

class AnimatedSpineNode;
class Character;
class GridLayout;
class ItemSelection;
class Unit;

/// The description page of a party character in its card list: health and mana, level, family,
/// how a locked character is unlocked, what it is immune to, resists and is weak against, and
/// for a character to be bought every ability it would bring. A tap brings the cards back.
class GroupMemberInfo : public InfoScreen {
 public:
  /// Autoreleased; null when the page cannot be built. Nothing is retained; the display unit is
  /// the card's, whose health and mana are shown.
  static GroupMemberInfo* create(const Character* character, ItemSelection* selection, const gx::GxSize& size,
                                 Unit* displayUnit, bool purchasable);
  /// Releases the shader.
  ~GroupMemberInfo() override;

  /// Asks the card list to show its cards again.
  virtual void close();
  virtual bool init(const gx::GxSize& size);
  /// The text of a key at `width`, left aligned, in the page's body size and colour.
  virtual gx::GxLabelTTF* createText(const std::string& textKey, float width);
  void onPageTouched(MenuButton* sender) override { close(); }

  /// Health and mana rows, then one row per non-empty section: [heading, list].
  GridLayout* getMainGrid() const { return m_mainGrid; }
  /// Null for an unlocked character and for roles without a hint.
  gx::GxLabelTTF* getHintLabel() const { return m_hintLabel; }
  /// Null when the skeleton cannot be loaded.
  AnimatedSpineNode* getPreview() const { return m_preview; }

 private:
  GroupMemberInfo(const Character* character, ItemSelection* selection, Unit* displayUnit, bool purchasable);
  using gx::GxNodeRGBA::init;

  const Character* m_character;    ///< not retained
  ItemSelection* m_itemSelection;  ///< not retained
  Unit* m_displayUnit;             ///< not retained
  bool m_purchasable;
  gx::GxGLProgram* m_lockedShader = nullptr;  ///< retained, or null
  GridLayout* m_mainGrid = nullptr;
  gx::GxLabelTTF* m_hintLabel = nullptr;
  AnimatedSpineNode* m_preview = nullptr;
};

}  // namespace vorrak

#endif
