#ifndef VORRAK_HUD_TOOLTIPLAYER_H
#define VORRAK_HUD_TOOLTIPLAYER_H

#include <vector>

#include "core/IGameEventReceiver.h"
#include "core/PointingTooltip.h"
#include "layers/GxLayer.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace vorrak {

class TooltipNode;

/// The battle HUD's full-screen layer of tooltips: it shows the tooltips sent to it (message 205),
/// keeps them on their moving targets every frame, expires them, and removes them by id (201),
/// by HUD element (209) or when the player closes one.
class TooltipLayer : public gx::GxLayer, public solvane::DefaultRGBAProtocol, public IGameEventReceiver {
 public:
  /// Autoreleased; null when init fails.
  static TooltipLayer* create();
  /// Removes every tooltip; those in the layer itself go with it, without closing.
  ~TooltipLayer() override;
  /// Opacity 0 with cascading (tooltips show after fadeIn); listens to 201, 202, 205, 209 and 11.
  bool init() override;

  void fadeIn(float duration);
  void fadeOut(float duration);
  /// Shows the tooltip and keeps it (retained) until it is removed; its close callback removes it.
  void addTooltip(TooltipNode* tooltip);
  /// Nothing for a tooltip the layer does not hold; else it loses its touch, closes and goes.
  void removeTooltip(TooltipNode* tooltip);
  /// Places every tooltip at its target, last first, and removes the expired ones.
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;
  void handleEvent(const Message& message) override;

  /// Where new tooltips are added: the layer itself unless the HUD points elsewhere.
  void setTooltipParent(gx::GxNode* parent) { m_tooltipParent = parent; }
  gx::GxNode* getTooltipParent() const { return m_tooltipParent; }
  const std::vector<TooltipNode*>& getTooltips() const { return m_tooltips; }

 private:
  void onTooltipClosed(PointingTooltip* tooltip);

  std::vector<TooltipNode*> m_tooltips;  ///< retained, in display order
  std::vector<TooltipNode*> m_updating;  ///< the frame's copy of m_tooltips, its storage kept
  gx::GxNode* m_tooltipParent = nullptr;
};

}  // namespace vorrak

#endif
