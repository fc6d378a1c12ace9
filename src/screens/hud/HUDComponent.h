#ifndef VORRAK_HUD_HUDCOMPONENT_H
#define VORRAK_HUD_HUDCOMPONENT_H

#include <string>
#include <vector>

#include "base/GxAffineTransform.h"
#include "base/GxSharedPtr.h"
#include "core/Component.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxNode;
class GxNodeRGBA;
class GxSprite;
}  // namespace gx

namespace spine {
class GxSpineSkeletonNode;
}

namespace vorrak {

class ActionPointDisplay;
class AnimatedSpineNode;
class GxProgressSprite;
class HexMap;
class LongpressIndicator;
class NodeContainer;
class Unit;
struct DamageRecord;

/// The small display floating over a unit at its "ATTACH_HUD" bone: a socket with a health bar
/// and, for units with mana, a mana bar; two action-point pips; the buff icons; the floating
/// combat texts; a speech icon while a conversation is offered; and the long-press ring. It also
/// marks the unit's tile for the selection, targeting and interaction states the unit's other
/// components announce as tasks.
class HUDComponent : public Component, public IGameEventReceiver {
 public:
  /// Socket and bar looks: 2 good, 3 evil with mana, 4 evil without mana; 0 for another side.
  enum BarStyle { kStyleNone = 0, kStyleGood = 2, kStyleEvilMana = 3, kStyleEvil = 4 };
  /// Hide reasons: the unit is concealed; the unit is hidden or dead.
  enum HideReason { kHiddenConcealed = 0, kHiddenByTask = 1 };
  static constexpr int kPreviewPulseTag = 43;
  static constexpr int kDrawLayer = 11;

  static HUDComponent* create();
  ~HUDComponent() override;

  /// Builds the display for the owner (a unit) and enables it; false for a null owner.
  bool init(GameObject* owner, int id, const char* name) override;
  void enable() override;
  void disable() override;
  void dispose() override;
  void update(float dt) override;
  void handleTask(const TaskData& task) override;
  void handleEvent(const Message& message) override;

  void show();
  void hide();
  /// Hidden while a hide reason holds, else shown.
  void updateVisibility();
  void rebuildBuffIcons();
  /// The "ATTACH_HUD" bone's transform with its translation scaled like the skeleton node; the
  /// identity when the unit has no skeleton or no such bone.
  gx::GxAffineTransform getAttachTransform();

  /// Lays the nodes out in a new group and plays it after the groups already queued; only flag
  /// 0x10 (critical) is read.
  void queueEffect(const std::vector<gx::GxNode*>& nodes, unsigned flags);
  /// Plays the front group of the queue; the argument is not used.
  void playNextEffect(gx::GxNode* finished);
  void showDamage(const DamageRecord& record);
  void showHealing(const DamageRecord& record);
  void showMiss();
  void showImmune();
  /// At the end of a cast: a miss or immune animation when nothing else was shown for the unit.
  void resolveOutcome();

  Unit* getUnit() const { return m_unit; }
  NodeContainer* getContainer() const { return m_container; }
  gx::GxNodeRGBA* getEffectLayer() const { return m_effectLayer; }
  gx::GxNodeRGBA* getHudRoot() const { return m_hudRoot; }
  gx::GxNode* getEffectAnchor() const { return m_effectAnchor; }
  gx::GxSprite* getSocketSprite() const { return m_socketSprite; }
  GxProgressSprite* getHealthBar() const { return m_healthBar; }
  GxProgressSprite* getHealthPreviewBar() const { return m_healthPreviewBar; }
  GxProgressSprite* getManaBar() const { return m_manaBar; }
  GxProgressSprite* getManaPreviewBar() const { return m_manaPreviewBar; }
  gx::GxNode* getBuffRowHolder() const { return m_buffRowHolder; }
  gx::GxNode* getBuffRow() const { return m_buffRow; }
  ActionPointDisplay* getActionPointDisplay() const { return m_actionPointDisplay; }
  LongpressIndicator* getLongPressIndicator() const { return m_longPressIndicator; }
  AnimatedSpineNode* getConversationIcon() const { return m_conversationIcon.get(); }
  int getBarStyle() const { return m_barStyle; }
  const std::string& getSide() const { return m_side; }
  bool isShown() const { return m_shown; }
  bool isCutsceneMode() const { return m_cutsceneMode; }
  unsigned getHideReasons() const { return m_hideReasons; }
  size_t getQueuedEffectCount() const { return m_effectQueue.size(); }
  bool isEffectPlaying() const { return m_effectPlaying; }
  unsigned getPendingOutcome() const { return m_pendingOutcome; }
  bool isOutcomeShown() const { return m_outcomeShown; }

 private:
  struct QueuedEffect {
    gx::GxNodeRGBA* group;  ///< a child of the effect layer until it plays
    bool spine;
  };

  HUDComponent() = default;
  void buildTree();
  void buildBars();
  /// Both bars of a resource to current / maximum; a maximum of 0 gives an empty bar.
  void setBars(int kind);
  void refreshBars();
  void previewResource(int kind, float value);
  void endPreview(int kind, float value);
  void setHideReason(int reason, bool on);
  /// Whether the human player's input is live: not while a recorded turn waits or a computer
  /// player is active.
  bool isInputLive() const;
  void handleTileTask(const TaskData& task);
  void addHighlight(int kind);
  void removeHighlight(int kind);
  void startLongPress(const gx::GxPoint& point);
  void cancelLongPress();
  void showConversationIcon();
  void removeConversationIcon();
  void applyAttachTransform();
  /// Takes the display off the map and stops every action of its nodes.
  void takeOffMap();
  void setAirplaneHeight();
  void showExperience(int points);
  gx::GxPoint effectStartPosition();

  Unit* m_unit = nullptr;
  NodeContainer* m_container = nullptr;  ///< retained
  gx::GxNodeRGBA* m_effectLayer = nullptr;
  gx::GxNodeRGBA* m_hudRoot = nullptr;  ///< retained
  gx::GxNode* m_effectAnchor = nullptr;
  gx::GxSprite* m_socketSprite = nullptr;  ///< retained
  std::string m_side;
  GxProgressSprite* m_healthBar = nullptr;             ///< retained; null without its frame
  GxProgressSprite* m_healthPreviewBar = nullptr;      ///< retained
  GxProgressSprite* m_manaBar = nullptr;               ///< retained
  GxProgressSprite* m_manaPreviewBar = nullptr;        ///< retained
  gx::GxNode* m_buffRowHolder = nullptr;               ///< retained
  gx::GxNode* m_buffRow = nullptr;                     ///< retained
  LongpressIndicator* m_longPressIndicator = nullptr;  ///< retained
  unsigned m_pendingOutcome = 0;
  bool m_outcomeShown = false;
  std::vector<QueuedEffect> m_effectQueue;
  bool m_effectPlaying = false;
  gx::gx_shared_ptr<AnimatedSpineNode> m_conversationIcon;
  ActionPointDisplay* m_actionPointDisplay = nullptr;
  bool m_shown = true;
  bool m_cutsceneMode = false;
  HexMap* m_map = nullptr;  ///< retained
  int m_barStyle = kStyleNone;
  unsigned m_hideReasons = 0;
  /// The skeleton whose "ATTACH_HUD" bone index is cached (retained), so the bone is found by
  /// name once.
  spine::GxSpineSkeletonNode* m_boneSkeleton = nullptr;
  int m_boneIndex = -1;
};

}  // namespace vorrak

#endif
