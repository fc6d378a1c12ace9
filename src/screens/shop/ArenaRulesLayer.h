#ifndef VORRAK_SHOP_ARENARULESLAYER_H
#define VORRAK_SHOP_ARENARULESLAYER_H

#include <memory>
#include <vector>

#include "nodes/GxNode.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

class ArenaLocationData;
class ArenaMenuPopup;
class MenuButton;

/// The rules page of the arena popup: a heading, one line with an icon per rule of the arena
/// and a start button that stores the arena as the one being entered and lets the arena
/// selection go on (247). Its origin is the popup's centre; the start button and the paper
/// live in the popup's content node while the page is shown.
class ArenaRulesLayer : public gx::GxNode {
 public:
  /// Autoreleased; null when the node cannot be initialised.
  static ArenaRulesLayer* create(ArenaMenuPopup* popup, std::shared_ptr<ArenaLocationData> location);
  bool init() override;
  /// Takes the start button and the paper out of the content node when the page alone goes.
  void onExit() override;
  /// Takes the start button and the paper out of the content node; the popup calls it before it
  /// drops the page, also while it is not on the stage.
  void removeOwnNodes();

  void onStartClicked(MenuButton* sender);

  gx::GxNode* getHeading() const { return m_heading; }
  MenuButton* getStartButton() const { return m_startButton; }
  gx::GxSprite* getPaper() const { return m_paper; }
  /// The icon and text of each rule line, in order.
  const std::vector<gx::GxNode*>& getRuleIcons() const { return m_ruleIcons; }
  const std::vector<gx::GxNode*>& getRuleLabels() const { return m_ruleLabels; }

 private:
  ArenaRulesLayer(ArenaMenuPopup* popup, std::shared_ptr<ArenaLocationData> location)
      : m_popup(popup), m_location(std::move(location)) {}
  void layoutRules(const gx::GxSize& size);

  ArenaMenuPopup* m_popup;  ///< not retained; owns the page
  std::shared_ptr<ArenaLocationData> m_location;
  gx::GxNode* m_heading = nullptr;
  MenuButton* m_startButton = nullptr;  ///< a child of the popup's content node
  gx::GxSprite* m_paper = nullptr;      ///< a child of the popup's content node
  std::vector<gx::GxNode*> m_ruleIcons;
  std::vector<gx::GxNode*> m_ruleLabels;
};

}  // namespace vorrak

#endif
