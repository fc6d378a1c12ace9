#ifndef VORRAK_UI_DAILYREWARDPOPUP_H
#define VORRAK_UI_DAILYREWARDPOPUP_H

#include <vector>

#include "core/IGameEventReceiver.h"
#include "ui/MenuButton.h"
#include "ui/UiState.h"

namespace gx {
class GxLabelTTF;
class GxNode;
class GxNodeRGBA;
}
namespace spine {
class GxSpineSkeletonNode;
}

namespace vorrak {

/// The reward popups' banner: the title over the banner's three parts, the middle stretched to
/// the title's width.
gx::GxNode* createRewardBanner(gx::GxLabelTTF* title);

/// The popup in which the player collects the day's gold: five bags and chests in a row with
/// their days and amounts, a claim button and a button that doubles the reward after a
/// rewarded video.
class DailyRewardPopup : public util::UiState, public IGameEventReceiver {
 public:
  /// The module whose rewarded video doubles the reward.
  static constexpr const char* kVideoModule = "RewardedInterstitialAdColonyDoubleDaily";

  /// Autoreleased; null when init fails. `rewardDay` (1 to 5) is the day this popup pays.
  static DailyRewardPopup* create(int rewardDay);
  ~DailyRewardPopup() override;
  bool init() override;

  void onEnter() override;
  void onExit() override;
  void fadeIn() override;
  void fadeOut() override;
  void onUiStateHide() override;
  void onUiStateUnhide() override;
  /// 105 for our module: the double button follows; 107 for our module: the doubled reward.
  void handleEvent(const Message& message) override;

  void onClaimButton(MenuButton* sender);
  void onButtonClaimDoubleReward(MenuButton* sender);
  /// Pays once; later calls do nothing.
  void collectReward(bool doubled);
  /// Enabled while the video is ready and nothing was paid or requested; otherwise disabled
  /// and a video requested.
  void updateDoubleRewardButton();
  void setDoubleRewardButtonEnabled(bool enabled);
  void setButtonsClickable(bool clickable);
  /// The day's chest opens with a sound; the popup closes when it is open.
  void playCollectAnimation();

  MenuButton* getClaimButton() const { return m_claimButton; }
  MenuButton* getDoubleButton() const { return m_doubleButton; }
  gx::GxNodeRGBA* getContent() const { return m_content; }
  const std::vector<spine::GxSpineSkeletonNode*>& getChests() const { return m_chests; }
  bool wasRewardReceived() const { return m_rewardWasReceived; }

 private:
  explicit DailyRewardPopup(int rewardDay) : m_rewardDay(rewardDay) {}
  /// The chest row at its own origin; answers its width.
  gx::GxNode* buildChestRow(float& width);
  MenuButton* buildButton(const char* textKey, MenuButton::Callback callback);
  void fadeContent(unsigned char opacity);

  std::vector<spine::GxSpineSkeletonNode*> m_chests;  ///< children of the row, in day order
  gx::GxNodeRGBA* m_content = nullptr;                ///< retained
  MenuButton* m_claimButton = nullptr;                ///< retained
  MenuButton* m_doubleButton = nullptr;               ///< retained
  int m_rewardDay;
  bool m_hasDoubleButton = false;
  bool m_watchVideoWasRequested = false;
  bool m_rewardWasReceived = false;
};

}  // namespace vorrak

#endif
