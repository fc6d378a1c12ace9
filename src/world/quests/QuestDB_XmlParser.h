#ifndef VORRAK_QUESTS_QUESTDB_XMLPARSER_H
#define VORRAK_QUESTS_QUESTDB_XMLPARSER_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "battle/Statement.h"
#include "quests/Conversation.h"
#include "files/GxSAXParser.h"
#include "quests/Quest.h"
#include "quests/QuestAttributes.h"

namespace vorrak {

class Objective;
class Result;

/// Builds quests and conversations from the elements of one quest file as the engine's SAX
/// reader walks it. Fixed tags shape the quest; any other tag inside a condition or result list
/// is an objective or result made by its factory. An include is read at once by a parser of its
/// own that appends to the same lists and inherits nothing.
class QuestDB_XmlParser : public gx::GxSAXDelegator {
 public:
  /// The files being read, outermost first, as normalised full paths.
  using IncludeChain = std::vector<std::string>;
  /// Longest chain of includes read; a deeper include is refused.
  static constexpr size_t kMaxIncludeDepth = 16;

  /// The lists are appended to; the chain is the including parsers' (empty for a file of its own).
  QuestDB_XmlParser(std::string path, std::vector<std::unique_ptr<Quest>>& quests,
                    std::vector<Conversation>& conversations, IncludeChain& chain);
  ~QuestDB_XmlParser();
  QuestDB_XmlParser(const QuestDB_XmlParser&) = delete;
  QuestDB_XmlParser& operator=(const QuestDB_XmlParser&) = delete;

  /// Reads the file found for the path; false when it cannot be read or parsed.
  bool parse();

  void startElement(void* ctx, const char* name, const char** atts) override;
  void endElement(void* ctx, const char* name) override;
  /// Text content means nothing in a quest file.
  void textHandler(void* ctx, const char* s, int len) override {}

  /// A reward from the attributes of a "reward" element.
  static std::unique_ptr<QuestReward> createReward(const QuestAttributes& attributes);

 private:
  enum class Context {
    kRoot,
    kQuestDB,
    kInclude,
    kGroup,
    kQuest,
    kOnStarted,
    kOnSuccess,
    kOnFailed,
    kReward,
    kRequires,
    kKey,
    kStartCondition,
    kStartObjective,
    kOnStartedResult,
    kOnSuccessResult,
    kOnFailedResult,
    kObjectives,
    kFailCondition,
    kObjective,
    kFailObjective,
    kResults,
    kResult,
    kConversation,
    kStatement,
    kPlaySound,
  };
  static constexpr size_t kNoConversation = static_cast<size_t>(-1);

  /// Context for a tag of the fixed table; false when the tag is not one of them here.
  bool startFixedElement(const std::string& tag, const QuestAttributes& attributes);
  /// An objective or result by the context; anything else is unexpected.
  void startListElement(const std::string& tag, const QuestAttributes& attributes);
  void readQuestAttributes(const QuestAttributes& attributes);
  void readStatement(const QuestAttributes& attributes);
  void include(const std::string& file);
  /// Parses the included file unless it is being read already or the chain is too deep (one
  /// log line); false when it was not read.
  bool parseIncluded(const std::string& path, const std::string& fullPath);
  void appendObjective(std::vector<std::unique_ptr<Objective>> Quest::*list);
  void appendResult(std::vector<std::unique_ptr<Result>> Quest::*list);

  std::string m_path;
  std::string m_directory;  ///< the path up to its last "/"; empty without one
  std::vector<std::unique_ptr<Quest>>& m_quests;
  std::vector<Conversation>& m_conversations;
  IncludeChain& m_chain;
  Context m_context = Context::kRoot;
  std::vector<Context> m_contextStack;
  std::unique_ptr<Quest> m_currentQuest;
  std::unique_ptr<Objective> m_currentObjective;
  std::unique_ptr<Result> m_currentResult;
  std::unique_ptr<QuestReward> m_currentReward;
  /// The open conversation's position in the list, which includes may grow.
  size_t m_currentConversation = kNoConversation;
  std::unique_ptr<Statement> m_currentStatement;
  std::string m_groupAvatar;
};

}  // namespace vorrak

#endif
