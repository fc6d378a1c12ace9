#ifndef VORRAK_WORLDMAP_LOCATIONNAMESCROLL_H
#define VORRAK_WORLDMAP_LOCATIONNAMESCROLL_H

#include <cstdint>

#include "core/IGameEventReceiver.h"
#include "nodes/GxNode.h"

namespace gx {
class GxAction;
class GxLabelTTF;
class GxNodeRGBA;
}  // namespace gx

namespace vorrak {

class Location;

/// Why a name banner hides; only these two take part.
enum ScrollHideReason : int { kScrollLocationNotSelected = 0, kScrollInputBlocked = 1 };

/// The banner with a world event's name above its icon: it fades in while its location is
/// selected and the world map's input is free, and goes when the event is resolved or removed.
class LocationNameScroll : public gx::GxNode, public IGameEventReceiver {
 public:
  /// Seconds of each fade.
  static constexpr float kFadeSeconds = 0.2f;

  /// Autoreleased; null when init fails. The location is not retained.
  static LocationNameScroll* create(Location* location);
  ~LocationNameScroll() override;

  /// The banner parts and the name, hidden (reason 0), and listening.
  bool init() override;
  void onEnter() override;
  void onExit() override;
  /// 164, 162, 174 and 150, at priority 0; registering twice changes nothing.
  virtual void registerForMessages();
  virtual void unregisterFromMessages();
  void handleEvent(const Message& message) override;
  /// Sets or clears the reason; a fade toward hidden or shown takes over from the running one.
  virtual void setHideReason(int reason, bool on);
  /// The window height (points) down to which the screen's top bar covers the map: a banner
  /// that would reach under it stands below its location instead. 0 (the start): no bar.
  void setTopBarBottom(float y);
  /// A window area (points) a tab at the screen's side always covers: a banner that would
  /// reach into it moves aside, along its row, until it clears it. Empty (the start): none.
  void setSideTab(const gx::GxRect& area);
  /// Keeps a shown banner out from under the top bar and the side tab while the map moves.
  void update(float dt) override;

  Location* getLocation() const { return m_location; }
  gx::GxNodeRGBA* getBanner() const { return m_banner; }
  gx::GxLabelTTF* getLabel() const { return m_label; }
  /// The banner's pieces together, in world space.
  gx::GxRect getBannerBounds() const;
  uint64_t getHideReasons() const { return m_hideReasons; }
  bool isFading() const { return m_runningFade != nullptr; }

 private:
  explicit LocationNameScroll(Location* location) : m_location(location) {}
  void stopFade();
  /// Above the location, or below it when above lies under the top bar; aside where the side
  /// tab would cover it.
  void placeBanner();

  Location* m_location;                ///< not retained
  gx::GxNodeRGBA* m_banner = nullptr;  ///< a child
  gx::GxLabelTTF* m_label = nullptr;   ///< a child of the banner
  uint64_t m_hideReasons = 0;
  float m_topBarBottom = 0;
  gx::GxRect m_sideTab;
  float m_bannerHeight = 0;
  float m_bannerLeft = 0;   ///< the banner's left end from its position, in its space
  float m_bannerRight = 0;  ///< and its right end
  gx::GxAction* m_runningFade = nullptr;  ///< retained while it runs
};

}  // namespace vorrak

#endif
