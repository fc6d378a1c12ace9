#ifndef VORRAK_QUESTS_QUESTDB_H
#define VORRAK_QUESTS_QUESTDB_H

#include <memory>
#include <string>
#include <vector>

#include "quests/Conversation.h"
#include "quests/Quest.h"

namespace vorrak {

/// The quests and conversations of one quest file with everything it includes, in document
/// order (an included file's at the place of its include).
class QuestDB {
 public:
  /// Null when the file cannot be read or parsed.
  static std::unique_ptr<QuestDB> create(const std::string& path);
  ~QuestDB();
  QuestDB(const QuestDB&) = delete;
  QuestDB& operator=(const QuestDB&) = delete;

  /// The file it was loaded from.
  const std::string& getPath() const { return m_path; }
  const std::vector<std::unique_ptr<Quest>>& getQuests() const { return m_quests; }
  const std::vector<Conversation>& getConversations() const { return m_conversations; }
  /// The first quest with the id; null when none has it.
  Quest* getQuest(const std::string& id) const;
  /// Null when none has the id, the one that has it, or one of several drawn uniformly from the
  /// game's global generator (no draw for fewer than two).
  Conversation* getConversation(const std::string& id);

 private:
  QuestDB() = default;

  std::string m_path;
  std::vector<std::unique_ptr<Quest>> m_quests;
  std::vector<Conversation> m_conversations;
};

/// Reads the quest file at the path (found through the file utilities' search paths), and what
/// it includes, appending to the lists; false when the file cannot be read or parsed.
bool parseQuestFile(const std::string& path, std::vector<std::unique_ptr<Quest>>& quests,
                    std::vector<Conversation>& conversations);

}  // namespace vorrak

#endif
