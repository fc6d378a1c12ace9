/*
 * Loads a quest file into lists of quests and conversations and looks entries up by id. A new
 * database has its lists filled through parseQuestFile, and a failed parse discards it together
 * with whatever had been read by then.
 */
#include "quests/QuestDB.h"

#include <algorithm>

#include "core/RandomGenerator.h"
#include "quests/QuestDB_XmlParser.h"

namespace vorrak {

std::unique_ptr<QuestDB> QuestDB::create(const std::string& path) {
  std::unique_ptr<QuestDB> database(new QuestDB());
  if (!parseQuestFile(path, database->m_quests, database->m_conversations)) return nullptr;
  database->m_path = path;
  return database;
}

QuestDB::~QuestDB() = default;

Quest* QuestDB::getQuest(const std::string& id) const {
  for (const std::unique_ptr<Quest>& quest : m_quests) {
    if (quest->id == id) return quest.get();
  }
  return nullptr;
}

Conversation* QuestDB::getConversation(const std::string& id) {
  // Several conversations may share an id, so every holder is collected before one is picked.
  std::vector<Conversation*> matches;
  for (Conversation& conversation : m_conversations) {
    if (conversation.getId() == id) matches.push_back(&conversation);
  }
  if (matches.empty()) return nullptr;
  if (matches.size() == 1) return matches.front();
  const int pick = RandomGenerator::getGlobal().nextInt(static_cast<int>(matches.size()));
  // The generator's draw reaches its bound only when it rounds up.
  return matches[std::min(static_cast<size_t>(pick), matches.size() - 1)];
}

bool parseQuestFile(const std::string& path, std::vector<std::unique_ptr<Quest>>& quests,
                    std::vector<Conversation>& conversations) {
  // Starts empty because no file is open yet; the parser and those of its nested includes keep
  // references to it, so it must outlive the parse.
  QuestDB_XmlParser::IncludeChain chain;
  return QuestDB_XmlParser(path, quests, conversations, chain).parse();
}

}  // namespace vorrak
