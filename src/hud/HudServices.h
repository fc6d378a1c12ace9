#ifndef VORRAK_HUD_HUDSERVICES_H
#define VORRAK_HUD_HUDSERVICES_H

#include <functional>
#include <string>

namespace gx {
class GxNode;
}

namespace vorrak {

class AbilityHudElement;
class MenuButton;

/// What the HUD's widgets need of the action recorder and the shop, which are not built yet,
/// behind one replaceable object. The defaults answer like a battle with nothing recorded.
class HudServices {
 public:
  virtual ~HudServices() = default;

  /// The installed services, or the defaults.
  static HudServices& get();
  /// Not owned; null restores the defaults.
  static void install(HudServices* services);

  /// A recorded turn waits to be replayed.
  virtual bool hasReplay() { return false; }
  virtual bool isRecording() { return false; }
  virtual bool isReplaying() { return false; }

  /// Why the unit of an ability button cannot use its ability now; empty when it can.
  virtual std::string getAbilityUsabilityText(AbilityHudElement* button) { return {}; }

  /// The revive offer's shop item showing the gold price; `button` receives the button that
  /// buys. The default is a price button that calls `onBuy` when tapped.
  virtual gx::GxNode* createReviveItem(std::function<void()> onBuy, std::function<void()> onClose, int price,
                                       MenuButton** button);
};

}  // namespace vorrak

#endif
