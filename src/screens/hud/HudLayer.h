#ifndef VORRAK_HUD_HUDLAYER_H
#define VORRAK_HUD_HUDLAYER_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GxTypes.h"
#include "battle/GameSceneServices.h"
#include "battle/Statement.h"
#include "core/IGameEventReceiver.h"
#include "quests/HudElement.h"
#include "ui/PauseMenuListener.h"
#include "ui/UiStack.h"

namespace gx {
class GxAction;
class GxLabelTTF;
class GxLayerColor;
class GxNodeRGBA;
}  // namespace gx

namespace spine {
class GxSpineSkeletonData;
}

namespace vorrak {

class AbilityDescriptionPage;
class EndTurnButton;
class GameScene;
class MapMarker;
class MoneyBox;
class PauseMenuButton;
class Player;
class Signpost;
class SkipReplayButton;
class SubtitleNode;
class TextQueue;
class TooltipLayer;
class Unit;
class UnitBar;
class UnitDescriptionTooltip;
class ZoomNode;

/// The battle screen's HUD: the corner widgets, tooltips, subtitles and banners of the human
/// player, and the stack every popup of a battle is pushed on.
class HudLayer : public util::UiStack, public IGameEventReceiver, public PauseMenuListener {
 public:
  enum InfoOverlayLabelBGType { kStripPlain = 0, kStripSkulls = 1, kStripRewards = 2 };

  /// Autoreleased; null when the layer cannot be initialised.
  static HudLayer* create(GameScene* scene, Player* player);
  ~HudLayer() override;
  bool init() override;
  /// Ends a kept banner; never claims the touch.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void onStatePushed(util::UiState* state) override {}
  void onUiStackChanged() override;
  void onBackKeyWithoutState() override;

  /// Called by the battle scene every frame.
  virtual void onFrame() {}
  virtual void registerEvents();
  virtual void unregisterEvents();
  void handleEvent(const Message& message) override;
  virtual void setHudState(int state, bool instant);
  void onQuitToMainMenu() override;
  void onRestartLevel() override;
  void onSurrender() override;
  virtual void updateHudVisibility(bool instant);
  virtual void hideHud(bool instant);
  virtual void showHud(bool instant);
  /// Nothing while rule flag 6 is set.
  virtual void hideSkipReplayButton(bool instant);
  virtual void showSkipReplayButton(bool instant);
  virtual void hideEndTurnButton(bool instant);
  virtual void showEndTurnButton(bool instant);
  virtual void slideOutSkipReplayButton(bool instant);
  virtual void slideInSkipReplayButton(bool instant);
  virtual void hidePauseButton(bool instant);
  virtual void showPauseButton(bool instant);
  virtual void hideMoneyBox(bool instant);
  virtual void showMoneyBox(bool instant);
  virtual void hideUnitBar(bool instant);
  virtual void showUnitBar(bool instant);
  virtual void hideSubtitles();
  virtual void showSubtitles();
  virtual void hideQuestFrame(bool instant);
  virtual void showQuestFrame(bool instant);
  virtual void hideSignposts(bool instant);
  virtual void showSignposts(bool instant);
  virtual void hideTooltipLayer(bool instant);
  virtual void showTooltipLayer(bool instant);
  /// The ability page, the unit tooltip and the potion offer go.
  virtual void closeTransientPopups();
  virtual void updateEndTurnButton();

  /// Banners (kind 0 your turn, 1 enemy turn, 2 next wave, 3 wave complete).
  void showTurnBanner(int kind, bool keep);
  void showInfoOverlaySprite(const std::string& frameName, const std::string& text, const std::string& secondLine,
                             InfoOverlayLabelBGType stripType, const gx::gxColor3B& colour, bool keep);
  void showInfoOverlaySpine(spine::GxSpineSkeletonData* skeleton, const std::string& skin,
                            const std::string& animation, const std::string& text, const std::string& secondLine,
                            InfoOverlayLabelBGType stripType, const gx::gxColor3B& colour, bool keep);
  /// Shrinks to the box, never grows.
  gx::GxLabelTTF* createInfoOverlayLabel(const std::string& text, const gx::GxSize& box);
  gx::GxNodeRGBA* createInfoOverlayLabelBG(InfoOverlayLabelBGType type) const;

  void playSoundEntry(const Statement::SoundEntry& entry);
  void enqueueSoundEntry(const Statement::SoundEntry& entry, int value);
  /// "{current_unit}", "{base_unit}", "{partyN}" or a unit definition name; null when none.
  Unit* resolveUnitSelector(const std::string& text);
  void setCurrentUnit(Unit* unit) { m_currentUnit = unit; }
  Unit* getCurrentUnit() const { return m_currentUnit; }
  TextQueue* getTextQueue();
  Unit* getPartyMember(unsigned index);
  Unit* getBaseUnit();
  /// The unit |step| places from the current one, towards the front for a positive step.
  Unit* cycleUnit(int step);
  /// The player has the controls (state 1), no state is stacked or blocking and a reward is due.
  bool canShowDailyReward();
  bool isTouchBlockerActive();
  void showDailyRewardIfAvailable();

  int getHudState() const { return m_hudState; }
  Player* getPlayer() const { return m_player; }
  GameScene* getScene() const { return m_scene; }
  TooltipLayer* getTooltipLayer() const { return m_tooltipLayer; }
  gx::GxLayer* getLowerLayer() const { return m_lowerLayer.get(); }
  gx::GxLayerColor* getCoverLayer() const { return m_coverLayer; }
  gx::GxNode* getQuestFrame() const { return m_questFrame; }
  EndTurnButton* getEndTurnButton() const { return m_endTurnButton; }
  PauseMenuButton* getPauseButton() const { return m_pauseButton; }
  SkipReplayButton* getSkipReplayButton() const { return m_skipReplayButton; }
  UnitBar* getUnitBar() const { return m_unitBar; }
  MoneyBox* getMoneyBox() const { return m_moneyBox; }
  SubtitleNode* getSubtitleNode() const { return m_subtitleNode; }
  ZoomNode* getZoomNode() const { return m_zoomNode; }
  AbilityDescriptionPage* getAbilityPage() const { return m_abilityPage; }
  UnitDescriptionTooltip* getUnitTooltip() const { return m_unitTooltip; }
  gx::GxNode* getPotionOffer() const { return m_potionOffer.get(); }
  gx::GxNode* getInfoOverlay() const { return m_infoOverlay; }
  gx::GxNode* getDismissableOverlay() const { return m_dismissableOverlay; }
  const std::map<MapMarker*, Signpost*>& getSignposts() const { return m_signposts; }
  bool isHudHidden() const { return m_hudHidden; }
  bool isReplaySkipPending() const { return m_replaySkipPending; }
  bool isEndTurnEnabled() const { return m_endTurnEnabled; }
  /// Run when the widgets are next shown.
  void deferUntilShown(std::function<void()> work) { m_deferredOnShow.push_back(std::move(work)); }

  /// The quest files' element names and their HUD elements.
  static const std::map<std::string, HudElement>& hudElementNames();

 protected:
  HudLayer(GameScene* scene, Player* player) : m_scene(scene), m_player(player) {}

 private:
  bool isRuleFlagSet(int flag) const;
  void slide(gx::GxNode* node, const gx::GxPoint& to, bool instant);
  void fadeSignposts(bool shown, bool instant);
  void sendSelect(Unit* unit, int b);
  void skipReplay();
  void onTurnStarted(const Message& message);
  void showUnitTooltip(const Message& message);
  void showAbilityPage(const Message& message);
  void closeAbilityPage();
  void onControlsLive();
  void onCharacterJoins(const Message& message);
  void offerPotion(const Message& message);
  void closePotionOffer();
  void onRemoveAdsBought();
  void addSignpost(MapMarker* marker);
  void removeSignpost(MapMarker* marker);

  GameScene* m_scene;
  gx::gx_shared_ptr<gx::GxNode> m_potionOffer;
  Player* m_player;
  Unit* m_currentUnit = nullptr;
  int m_hudState = kHudPlayersTurn;
  gx::gx_shared_ptr<gx::GxLayer> m_lowerLayer;
  TooltipLayer* m_tooltipLayer = nullptr;
  gx::GxLayerColor* m_coverLayer = nullptr;  ///< retained
  gx::GxNode* m_questFrame = nullptr;
  AbilityDescriptionPage* m_abilityPage = nullptr;  ///< retained while shown
  UnitDescriptionTooltip* m_unitTooltip = nullptr;  ///< retained while shown
  PauseMenuButton* m_pauseButton = nullptr;
  EndTurnButton* m_endTurnButton = nullptr;
  SkipReplayButton* m_skipReplayButton = nullptr;
  UnitBar* m_unitBar = nullptr;
  MoneyBox* m_moneyBox = nullptr;
  SubtitleNode* m_subtitleNode = nullptr;
  ZoomNode* m_zoomNode = nullptr;  ///< retained
  gx::GxNode* m_dismissableOverlay = nullptr;
  std::map<MapMarker*, Signpost*> m_signposts;
  bool m_replaySkipPending = false;
  bool m_hiddenByRequest = false;
  bool m_endTurnEnabled = true;
  std::vector<std::function<void()>> m_deferredOnShow;
  bool m_hudHidden = false;
  gx::GxAction* m_coverFadeIn = nullptr;
  gx::GxAction* m_coverFadeOut = nullptr;
  gx::GxNode* m_infoOverlay = nullptr;
};

}  // namespace vorrak

#endif
