#ifndef VORRAK_SHOP_ARENASELECTIONLAYER_H
#define VORRAK_SHOP_ARENASELECTIONLAYER_H

#include <functional>

#include "core/IGameEventReceiver.h"
#include "core/SceneCreator.h"
#include "scenes/SelectionLayer.h"
#include "shop/ArenaSelectionItem.h"

namespace vorrak {

class MoneyExpBox;

/// The arena selection: one card per arena of the arena table under the gold and experience
/// box. Play, or a tap on the selected open card, opens the arena menu on its rules page (243);
/// its start (247) or confirmation (244) leads to the party selection, or straight to the
/// battle's loading for an arena that skips it. Back returns to the main menu.
class ArenaSelectionLayer : public SelectionLayer, public IGameEventReceiver, public IArenaSelectionItemListener {
 public:
  /// Makes the party selection with its back and next scene creators; null when it cannot.
  using GroupSelectionCreator = std::function<gx::GxScene*(SceneCreator back, SceneCreator next)>;

  /// Autoreleased; null when init fails.
  static ArenaSelectionLayer* create();
  /// The main menu the back button returns to; unset, back logs a line and stays.
  static void setMainMenuCreator(SceneCreator creator);
  /// The party selection the arenas lead to; unset, such an arena logs a line and stays.
  static void setGroupSelectionCreator(GroupSelectionCreator creator);
  /// Leaves the bus.
  ~ArenaSelectionLayer() override;

  /// Reloads the arena table and builds the screen in the visible area without the banner.
  bool init() override;
  /// Then listens to 242, 243, 244 and 247.
  void onEnter() override;
  /// Saves the profile and leaves the bus.
  void onExit() override;
  /// Blocks the screen's own input while a popup that dims is open.
  void onUiStackChanged() override;
  void onBackKeyWithoutState() override { onBackClicked(); }
  /// Marks the selected arena seen and opens its menu when it is open.
  void onPlayClicked() override;
  /// To the main menu with a one-second fade.
  void onBackClicked() override;
  /// 242 the shop popup with the reason, 243 the arena menu, 244 and 247 goToNextScreen.
  void handleEvent(const Message& message) override;

  void onItemSelected(ArenaSelectionItem* item) override;
  void onItemClicked(ArenaSelectionItem* item) override;
  void onInfoRequested(ArenaSelectionItem* item) override;

  /// Leaves for the party selection or the battle of the selected open arena; stays, with a log
  /// line, when the next scene cannot be made.
  void goToNextScreen();

  MoneyExpBox* getMoneyBox() const { return m_moneyBox; }
  ArenaSelectionItem* getSelectedItem() const { return m_selectedItem; }
  /// The cards in list order.
  const std::vector<ArenaSelectionItem*>& getCards() const { return m_cards; }
  gx::GxSprite* getTopBar() const { return m_topBar; }
  gx::GxSprite* getTitleBanner() const { return m_titleBanner; }

 private:
  ArenaSelectionLayer() = default;
  /// The play button follows the selected card: live only for an open arena.
  void updatePlayButton();

  MoneyExpBox* m_moneyBox = nullptr;                 ///< a child
  ArenaSelectionItem* m_selectedItem = nullptr;      ///< owned by the list
  std::vector<ArenaSelectionItem*> m_cards;          ///< owned by the list
  gx::GxSprite* m_topBar = nullptr;                  ///< a child
  gx::GxSprite* m_titleBanner = nullptr;             ///< a child
};

}  // namespace vorrak

#endif
