#ifndef VORRAK_QUESTS_QUESTTRACKER_H
#define VORRAK_QUESTS_QUESTTRACKER_H

namespace vorrak {

struct Quest;

/// One running instance of a quest, as its listeners see it.
class QuestTracker {
 public:
  /// The quest is not owned.
  explicit QuestTracker(Quest* quest) : m_quest(quest) {}
  virtual ~QuestTracker() = default;

  Quest* getQuest() const { return m_quest; }

 private:
  Quest* m_quest;
};

}  // namespace vorrak

#endif
