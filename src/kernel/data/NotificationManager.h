#ifndef VORRAK_DATA_NOTIFICATIONMANAGER_H
#define VORRAK_DATA_NOTIFICATIONMANAGER_H

#include "nodes/GxNode.h"

namespace vorrak {

/// A popup the overlay layer shows (the UI's Popup); the back key reaches it through the layer.
class NotificationPopup : public gx::GxNode {
 public:
  /// The back key while it is the popup on top.
  virtual void onBackKey() = 0;
};

/// An overlay that holds the game until it goes: however it leaves the notification manager,
/// leaveOverlay() lets the game go on.
class IHoldingOverlay {
 public:
  virtual ~IHoldingOverlay() = default;
  virtual void leaveOverlay() = 0;
};

/// The overlay layer: the director draws it after the running scene every frame, so the pause
/// overlay, the turn handler's screen and popups stay above any scene. It belongs to no scene
/// and runs by itself. Main thread only.
class NotificationManager : public gx::GxNode {
 public:
  /// Created on first use, made the director's notification node and started.
  static NotificationManager* getInstance();
  /// Stops the layer and lets it go, at shutdown (and between tests).
  static void purgeInstance();

  ~NotificationManager() override;

  /// Replaces the overlay (z 100, tag 103): the old one is taken off, told it left when it holds
  /// the game, and released; a new one retained and shown. Null only clears.
  void setOverlay(gx::GxNode* node);
  void clearOverlay() { setOverlay(nullptr); }
  /// Asks the overlay to close itself, as its back key does; it then clears itself away.
  /// False when no overlay was there to ask.
  bool closeOverlay();
  /// The same for the turn handler's screen (z 0, tag 100).
  void setScreenNode(gx::GxNode* node);
  void clearScreenNode() { setScreenNode(nullptr); }
  /// Shows a popup (z 2, tag 102); null is ignored.
  void showPopup(NotificationPopup* popup);
  /// The popup added last; null when none is showing.
  NotificationPopup* findTopPopup();
  /// True while the layer shows anything.
  bool hasNotifications();
  /// The back key: closes the overlay, else backs out of the top popup. False when nothing
  /// is showing, so the scene may handle the key.
  bool handleBackKey();

  gx::GxNode* getOverlay() const { return m_overlay; }
  gx::GxNode* getScreenNode() const { return m_screenNode; }

 private:
  /// Takes `held` off the layer and releases it, then holds and shows `node`.
  void replaceMember(gx::GxNode*& held, gx::GxNode* node, int zOrder, int tag);

  gx::GxNode* m_overlay = nullptr;     ///< retained
  gx::GxNode* m_screenNode = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
