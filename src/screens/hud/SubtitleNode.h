#ifndef VORRAK_HUD_SUBTITLENODE_H
#define VORRAK_HUD_SUBTITLENODE_H

#include <string>
#include <vector>

#include "core/IGameEventReceiver.h"
#include "hud/TextQueue.h"
#include "nodes/GxNode.h"
#include "quests/QuestListener.h"

namespace vorrak {

class AbilityCastingMessage;
class AbilityData;
class Subtitle;

/// The battle HUD's hint line: turns battle events into hints (move a unit, choose or confirm a
/// target, why an ability cannot be used, what a replayed enemy does), queues them in its own
/// text queue and shows the queue's current text as a subtitle. Types 3, 5, 7 and 8 are kept in
/// the queue but never shown.
class SubtitleNode : public gx::GxNode, public TextQueueListener, public IGameEventReceiver, public QuestListener {
 public:
  /// The key hints are queued under; texts added through addText use 3.
  static constexpr int kHintKey = 2;

  static SubtitleNode* create();
  SubtitleNode();
  ~SubtitleNode() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override { m_queue.update(dt); }

  /// Takes back every hint this node queued.
  virtual void clearHints();
  virtual void showText(const std::string& text, int type, int flags);
  /// Fades the new subtitle in over 0.5 s after hiding the shown one.
  virtual void showSubtitle(Subtitle* subtitle);
  /// Fades the shown subtitle out over 0.25 s and removes it.
  virtual void hideSubtitle();
  virtual void registerEvents();
  virtual void unregisterEvents();
  void handleEvent(const Message& message) override;
  virtual bool isTypeShown(int type);
  /// isTypeShown for the entry's type; logs "Rejected message: %s" when it is not.
  virtual bool acceptsEntry(TextQueueEntry* entry);
  void onTextChanged(TextQueueEntry* entry) override;
  void onTextDeleted(TextQueueEntry* entry) override;

  /// Stored and given to the shown subtitle: 0 while the HUD's widgets are hidden, 1 shown.
  void setPlacement(int placement);
  TextQueue& getTextQueue() { return m_queue; }
  Subtitle* getSubtitle() const { return m_subtitle; }
  const std::vector<TextQueueEntry*>& getHints() const { return m_hints; }

  /// The hint of message 113: what to aim an ability at.
  static std::string targetingTextKey(const AbilityData& ability);
  /// The line of message 124 for a replayed cast; empty when there is none.
  static std::string castText(const AbilityCastingMessage& cast);

 private:
  void addHint(int type, const std::string& text);

  TextQueue m_queue;
  std::vector<TextQueueEntry*> m_hints;
  Subtitle* m_subtitle = nullptr;
  int m_placement = 1;
};

}  // namespace vorrak

#endif
