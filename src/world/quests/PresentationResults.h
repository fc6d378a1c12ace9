#ifndef VORRAK_QUESTS_PRESENTATIONRESULTS_H
#define VORRAK_QUESTS_PRESENTATIONRESULTS_H

#include <string>

#include "battle/Statement.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "quests/Result.h"

namespace vorrak {

// Results that guide the player: markers, message lines, popups, conversations, camera moves,
// tooltips, HUD and ability marks, sounds and the map's theme.

/// A quest marker on a tile (x and y) or over the objects of a target name (x and y −1 then).
class ResultMarker : public Result {
 public:
  static constexpr const char* kTag = "mark";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  int m_x = 0;
  int m_y = 0;
  std::string m_targetName;
  std::string m_markerName;
  bool m_tileMarker = false;
  bool m_hoverMarker = true;
  bool m_includeChildren = false;
};

class ResultMarkerHide : public Result {
 public:
  static constexpr const char* kTag = "unmark";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_markerName + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_markerName;
};

/// A message line; the text is looked up when the result runs, in the language of that moment.
class ResultMessage : public Result {
 public:
  static constexpr const char* kTag = "message";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_textKey + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_textKey;
};

/// A popup with the text key as written.
class ResultPopup : public Result {
 public:
  static constexpr const char* kTag = "show-popup";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_textKey + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_textKey;
};

/// Opens a conversation of the target's quest file; false when the file has none of that id.
class ResultConversation : public Result {
 public:
  static constexpr const char* kTag = "start-conversation";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_conversationId + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_conversationId;
};

/// A camera move to a tile (x and y) or to the units of a target name.
class ResultCameraMove : public Result {
 public:
  static constexpr const char* kTag = "move-camera";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  int m_x = 0;
  int m_y = 0;
  int m_radius = -1;
  float m_movementTime = 1.5f;
  float m_waitTime = 1.0f;
  bool m_back = false;
  std::string m_moveName;
  std::string m_targetName;
  std::string m_sync;
  bool m_continuously = false;
};

/// A tooltip at a HUD element; on "TILE" the id is the tile as "x:y".
class ResultShowTooltip : public Result {
 public:
  static constexpr const char* kTag = "tooltip-show";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  CustomTooltipInfo m_info;
};

class ResultHideTooltip : public Result {
 public:
  static constexpr const char* kTag = "tooltip-hide";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override {
    return std::string("Result: ") + kTag + " (" + std::to_string(m_element) + ")";
  }
  bool execute(QuestResultTarget* target) override;

 private:
  HudElement m_element = kHudElementNone;
};

class ResultMarkHudElement : public Result {
 public:
  static constexpr const char* kTag = "mark-hud-element";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  CustomHudElementInfo m_info;
};

/// Marks ("mark-ability") or unmarks ("unmark-ability") an ability button.
class ResultMarkAbility : public Result {
 public:
  static constexpr const char* kTag = "mark-ability";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + tag() + " (" + m_abilityId + ")"; }
  bool execute(QuestResultTarget* target) override;

 protected:
  virtual bool marks() const { return true; }
  virtual const char* tag() const { return kTag; }

 private:
  std::string m_abilityId;
};

class ResultMarkAbilityRevert : public ResultMarkAbility {
 public:
  static constexpr const char* kTag = "unmark-ability";

 protected:
  bool marks() const override { return false; }
  const char* tag() const override { return kTag; }
};

/// Plays a sound entry; "sound" must be there, though it may be empty.
class ResultPlaySound : public Result {
 public:
  static constexpr const char* kTag = "play-sound";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_entry.soundName + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  Statement::SoundEntry m_entry;
};

/// Queues a sound entry at a priority: "low" −10, "high" 10, anything else 0.
class ResultEnqueueSound : public Result {
 public:
  static constexpr const char* kTag = "enqueue-sound";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override;
  bool execute(QuestResultTarget* target) override;

 private:
  Statement::SoundEntry m_entry;
  int m_priority = 0;
};

class ResultSwitchTheme : public Result {
 public:
  static constexpr const char* kTag = "switch-theme";
  bool initWithAttributes(const QuestAttributes& attributes) override;
  std::string describe() const override { return std::string("Result: ") + kTag + " (" + m_themeName + ")"; }
  bool execute(QuestResultTarget* target) override;

 private:
  std::string m_themeName;
};

}  // namespace vorrak

#endif
