#ifndef VORRAK_QUESTS_QUESTSTATEOBJECTIVES_H
#define VORRAK_QUESTS_QUESTSTATEOBJECTIVES_H

#include <memory>
#include <string>

#include "core/IGameEventReceiver.h"
#include "quests/Objective.h"
#include "quests/QuestListener.h"

namespace vorrak {

class QuestHandler;

/// Another quest has ended, with success or failure ("quest-done", attribute "id").
class ObjectiveQuestDone : public Objective {
 public:
  static constexpr const char* kTag = "quest-done";

  /// False without an id.
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 1.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getQuestId() const { return m_questId; }

 private:
  std::string m_questId;
};

/// Follows the other quest through the handler's listeners: complete at activate when the
/// handler lists it as finished, or when the handler reports its end.
class ObjectiveQuestDoneTracker : public ObjectiveTracker, public QuestListener {
 public:
  ObjectiveQuestDoneTracker(ObjectiveQuestDone* objective, QuestTracker* questTracker)
      : ObjectiveTracker(objective, questTracker), m_questId(objective->getQuestId()) {}

  /// Joins the listeners of the target's quest handler.
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  /// Heard before the handler lists the quest as finished.
  void questFinished(QuestTracker* quest) override;

 protected:
  void onStop() override;

 private:
  QuestHandler* getHandler() const;

  std::string m_questId;
};

/// A conversation has been read to its end ("finish-conversation", attribute "id").
class ObjectiveFinishConversation : public Objective {
 public:
  static constexpr const char* kTag = "finish-conversation";

  /// False without an id.
  bool initWithAttributes(const QuestAttributes& attributes) override;
  float getAmount() const override { return 1.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
  const std::string& getConversationId() const { return m_conversationId; }

 private:
  std::string m_conversationId;
};

/// Hears the conversation opening (210) and ending (211). It stays on the bus from its start
/// until it is deleted. A conversation open when the game was saved counts as read after loading.
class ObjectiveFinishConversationTracker : public ObjectiveTracker, public IGameEventReceiver {
 public:
  ObjectiveFinishConversationTracker(ObjectiveFinishConversation* objective, QuestTracker* questTracker)
      : ObjectiveTracker(objective, questTracker), m_conversationId(objective->getConversationId()) {}
  ~ObjectiveFinishConversationTracker() override;

  /// Registers for 210 and 211.
  void start(QuestResultTarget* target) override;
  void checkCondition() override;
  void handleEvent(const Message& message) override;
  /// One short: 1 once the conversation opened or ended, else 0.
  void save(DataChunkOutputStream& out) const override;
  bool load(DataChunkInputStream& in) override;

 private:
  std::string m_conversationId;
  bool m_started = false;
  bool m_finished = false;
};

/// Never complete ("false"): it keeps an "and" list from holding and counts as not complete
/// under "and_not".
class ObjectiveFalse : public Objective {
 public:
  static constexpr const char* kTag = "false";

  bool initWithAttributes(const QuestAttributes& attributes) override { return true; }
  float getAmount() const override { return 1.0f; }
  std::string describe() const override;
  std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* questTracker) override;
};

class ObjectiveFalseTracker : public ObjectiveTracker {
 public:
  using ObjectiveTracker::ObjectiveTracker;
  void checkCondition() override { setState(kIncomplete); }
};

}  // namespace vorrak

#endif
