#ifndef VORRAK_SHOP_XPERIAREWARDPOPUP_H
#define VORRAK_SHOP_XPERIAREWARDPOPUP_H

#include <string>

#include "ui/UiState.h"

namespace gx {
class GxNodeRGBA;
class GxSprite;
}  // namespace gx
namespace spine {
class GxSpineSkeletonNode;
}

namespace vorrak {

class MenuButton;

/// The device maker's one-time gift: a chest, the amount and a claim button. Claiming pays
/// the gold, marks the profile, opens the chest and closes the popup once it is open.
class XperiaRewardPopup : public util::UiState {
 public:
  static constexpr int kRewardGold = 5000;

  /// Autoreleased; null when init fails.
  static XperiaRewardPopup* create();
  ~XperiaRewardPopup() override;
  bool init() override;

  void fadeIn() override;
  void fadeOut() override;
  void onUiStateHide() override;
  void onUiStateUnhide() override;
  /// Works once: the button is unclickable from then on.
  void onClaim();

  gx::GxNodeRGBA* getContent() const { return m_content; }
  MenuButton* getClaimButton() const { return m_claimButton; }
  spine::GxSpineSkeletonNode* getChest() const { return m_chestNode; }
  int getRewardGold() const { return m_rewardGold; }
  bool isClaimed() const { return m_claimed; }

 private:
  XperiaRewardPopup() = default;
  void fadeContent(unsigned char opacity);

  gx::GxNodeRGBA* m_content = nullptr;               ///< retained
  MenuButton* m_claimButton = nullptr;               ///< retained
  gx::GxSprite* m_chestBackground = nullptr;         ///< retained
  spine::GxSpineSkeletonNode* m_chestNode = nullptr;  ///< retained; null without the skeleton
  int m_rewardGold = 0;
  bool m_claimed = false;  ///< the hooks must not make the button clickable again
};

/// True for a vendor name holding "Sony" or "sony"; names shorter than 4 characters never are.
bool isSonyDevice(const std::string& vendorName);
/// The machine's vendor name, as above.
bool isSonyDevice();
/// Adds the gift's gold to the profile, marks it received and saves the profile.
void grantXperiaReward();

}  // namespace vorrak

#endif
