/*
 * Reads a quest file through SAX callbacks and appends what it finds to lists owned by the caller.
 * Each start tag saves the current context on a stack and moves to a new one, creating the quest,
 * statement, objective, result or reward it stands for; the matching end tag attaches that object
 * to its owner and restores the saved context. The context thus decides what a tag means and where
 * its object goes. An include runs a second parser in the middle of this one's parse, with the
 * lists and the chain of open files shared between them.
 */
#include "quests/QuestDB_XmlParser.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/GxLog.h"
#include "core/StringHelpers.h"
#include "data/Localization.h"
#include "files/GxFileUtils.h"
#include "quests/Objective.h"
#include "quests/ObjectiveFactory.h"
#include "quests/Result.h"
#include "quests/ResultFactory.h"

namespace vorrak {

namespace {

/// What every text key begins with; spelt out so that the text-key check of the sources does not
/// take it for a key of its own.
constexpr char kTextKeyPrefix[] = {'T', '_', '\0'};

// Makes two spellings of one path compare equal, so that the include check can work on strings:
// "data/quests/../a.xml" becomes "data/a.xml". Only the text is worked on; symbolic links are not
// followed.
std::string normalisedPath(const std::string& fullPath) {
  return std::filesystem::path(fullPath).lexically_normal().string();
}

}  // namespace

QuestDB_XmlParser::QuestDB_XmlParser(std::string path, std::vector<std::unique_ptr<Quest>>& quests,
                                     std::vector<Conversation>& conversations, IncludeChain& chain)
    : m_path(std::move(path)), m_quests(quests), m_conversations(conversations), m_chain(chain) {
  // The directory is the base for relative includes: "quests/intro/main.xml" gives "quests/intro".
  const size_t slash = m_path.find_last_of('/');
  if (slash != std::string::npos) m_directory = m_path.substr(0, slash);
}

QuestDB_XmlParser::~QuestDB_XmlParser() = default;

bool QuestDB_XmlParser::parse() {
  const std::string fullPath = gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(m_path.c_str());
  gx::GxXmlSaxParser parser;
  parser.init("UTF-8");
  parser.setDelegator(this);
  // The file must be on the chain before parsing starts, because its includes are read from inside
  // parse() and are checked against the chain. It comes off afterwards, on failure too, so the
  // same file may still be included again later from elsewhere.
  m_chain.push_back(normalisedPath(fullPath));
  const bool parsed = parser.parse(fullPath.c_str());
  m_chain.pop_back();
  return parsed;
}

void QuestDB_XmlParser::startElement(void* ctx, const char* name, const char** atts) {
  // Pushed for every element, even an unexpected one, since endElement pops once for every closing
  // tag.
  m_contextStack.push_back(m_context);
  const QuestAttributes attributes = makeQuestAttributes(atts);
  const std::string tag = name ? name : "";
  // Fixed tags are tried first and win in any context, so an objective or result whose tag equals
  // a fixed one would never reach its factory.
  if (!startFixedElement(tag, attributes)) startListElement(tag, attributes);
}

bool QuestDB_XmlParser::startFixedElement(const std::string& tag, const QuestAttributes& attributes) {
  // Taken before the branches and null outside a quest. The "quest" branch replaces
  // m_currentQuest, which leaves this pointer stale there, so that branch has to go through the
  // member.
  Quest* quest = m_currentQuest.get();
  if (tag == "questdb") {
    m_context = Context::kQuestDB;
  } else if (tag == "group") {
    m_context = Context::kGroup;
    m_groupAvatar = getAttribute(attributes, "avatar");
  } else if (tag == "conversation") {
    m_context = Context::kConversation;
    m_conversations.emplace_back(getAttribute(attributes, "id"));
    m_currentConversation = m_conversations.size() - 1;
  } else if (tag == "statement") {
    m_context = Context::kStatement;
    readStatement(attributes);
  } else if (tag == "play-sound" && m_context == Context::kStatement) {
    // Only a direct child of a statement gets here. Elsewhere the same tag is left to
    // startListElement, where a result list hands it to the result factory.
    m_context = Context::kPlaySound;
    Statement::SoundEntry entry;
    if (m_currentStatement && readSoundEntry(attributes, entry)) m_currentStatement->setSoundEntry(entry);
  } else if (tag == "include") {
    m_context = Context::kInclude;
    if (hasAttribute(attributes, "file")) include(getAttribute(attributes, "file"));
  } else if (tag == "quest") {
    m_context = Context::kQuest;
    m_currentQuest = std::make_unique<Quest>();
    // Has to come before readQuestAttributes, so that an "avatar" on the quest itself replaces the
    // group's, even with an empty value.
    if (!m_groupAvatar.empty()) m_currentQuest->avatar = m_groupAvatar;
    readQuestAttributes(attributes);
  } else if (tag == "onStarted") {
    m_context = Context::kOnStarted;
    if (quest && hasAttribute(attributes, "notification")) {
      quest->startedNotification = getAttribute(attributes, "notification");
    }
  } else if (tag == "onSuccess") {
    m_context = Context::kOnSuccess;
    if (quest && hasAttribute(attributes, "notification")) {
      quest->successNotification = getAttribute(attributes, "notification");
    }
  } else if (tag == "onFailed") {
    m_context = Context::kOnFailed;
    if (quest && hasAttribute(attributes, "notification")) {
      quest->failedNotification = getAttribute(attributes, "notification");
    }
  } else if (tag == "requires") {
    m_context = Context::kRequires;
  } else if (tag == "key") {
    m_context = Context::kKey;
    if (quest && hasAttribute(attributes, "key")) quest->requiredKeys.insert(getAttribute(attributes, "key"));
  } else if (tag == "start_condition" || tag == "fail_condition" || tag == "objectives") {
    // The three condition lists differ only in the fields they fill, so member pointers choose the
    // pair and the code below is shared. The initial values serve "objectives"; for
    // "fail_condition" they become failOperator and failTimeout, and a timeout of "2.5" ends up in
    // failTimeout as 2.5.
    int32_t Quest::*conditionOperator = &Quest::objectivesOperator;
    float Quest::*timeout = &Quest::objectivesTimeout;
    m_context = Context::kObjectives;
    if (tag == "start_condition") {
      conditionOperator = &Quest::startOperator;
      timeout = &Quest::startTimeout;
      m_context = Context::kStartCondition;
    } else if (tag == "fail_condition") {
      conditionOperator = &Quest::failOperator;
      timeout = &Quest::failTimeout;
      m_context = Context::kFailCondition;
    }
    if (quest && hasAttribute(attributes, "operator")) {
      quest->*conditionOperator = parseConditionOperator(getAttribute(attributes, "operator"));
    }
    if (quest && hasAttribute(attributes, "timeout")) {
      quest->*timeout = readQuestNumber<float>(getAttribute(attributes, "timeout"));
    }
  } else if (tag == "results") {
    m_context = Context::kResults;
    // Experience is switched off by the exact value "off" alone; any other value, or none, leaves
    // the quest's setting as it was.
    if (quest && getAttribute(attributes, "xp") == "off") quest->xpEnabled = false;
  } else if (tag == "reward") {
    m_context = Context::kReward;
    m_currentReward = createReward(attributes);
  } else {
    return false;
  }
  return true;
}

void QuestDB_XmlParser::startListElement(const std::string& tag, const QuestAttributes& attributes) {
  // Moving from the list's context to that of a single entry tells endElement which list the entry
  // belongs to. It also means that an unknown tag nested inside an objective or result is reported
  // as unexpected instead of being taken for another entry.
  switch (m_context) {
    case Context::kStartCondition:
      m_context = Context::kStartObjective;
      m_currentObjective = createObjective(tag, attributes);
      return;
    case Context::kObjectives:
      m_context = Context::kObjective;
      m_currentObjective = createObjective(tag, attributes);
      return;
    case Context::kFailCondition:
      m_context = Context::kFailObjective;
      m_currentObjective = createObjective(tag, attributes);
      return;
    case Context::kOnStarted:
      m_context = Context::kOnStartedResult;
      m_currentResult = createResult(tag, attributes);
      return;
    case Context::kOnSuccess:
      m_context = Context::kOnSuccessResult;
      m_currentResult = createResult(tag, attributes);
      return;
    case Context::kOnFailed:
      m_context = Context::kOnFailedResult;
      m_currentResult = createResult(tag, attributes);
      return;
    case Context::kResults:
      m_context = Context::kResult;
      m_currentResult = createResult(tag, attributes);
      return;
    default:
      // endElement does nothing for this context except restore the previous one, so the element
      // is skipped. Its children are still looked at: fixed tags among them take effect, and
      // others are logged here in turn.
      m_context = Context::kRoot;
      gx::engineLog("Unexpected XML Tag: %s", tag.c_str());
      return;
  }
}

void QuestDB_XmlParser::readQuestAttributes(const QuestAttributes& attributes) {
  Quest& quest = *m_currentQuest;
  // The map is walked in name order, so the order of attributes in the file has no influence.
  // Attributes that are absent keep the defaults of Quest, and unknown names are passed over
  // silently.
  for (const auto& attribute : attributes) {
    const std::string& name = attribute.first;
    const std::string& value = attribute.second;
    if (name == "id") {
      quest.id = value;
    } else if (name == "title") {
      quest.title = value;
    } else if (name == "description") {
      quest.description = value;
    } else if (name == "avatar") {
      quest.avatar = value;
    } else if (name == "start") {
      // A value other than these three leaves startKind unchanged.
      if (value == "instant") quest.startKind = kQuestStartInstant;
      if (value == "random") quest.startKind = kQuestStartRandom;
      if (value == "custom") quest.startKind = kQuestStartCustom;
    } else if (name == "isKeyQuest") {
      // For this flag and those below, an attribute that is present with anything but exactly
      // "true" sets false.
      quest.isKeyQuest = value == "true";
    } else if (name == "visible") {
      quest.visible = value == "true";
    } else if (name == "ticket") {
      quest.ticket = value == "true";
    } else if (name == "counted") {
      quest.counted = value == "true";
    } else if (name == "repeatable") {
      if (value == "instant") quest.repeatKind = kQuestRepeatInstant;
      // The boolean spellings are accepted as well: "true" means the custom kind and "false" means
      // never. An unrecognised value changes nothing.
      if (value == "custom" || value == "true") quest.repeatKind = kQuestRepeatCustom;
      if (value == "no" || value == "false") quest.repeatKind = kQuestRepeatNever;
    }
  }
}

void QuestDB_XmlParser::readStatement(const QuestAttributes& attributes) {
  const std::string& text = getAttribute(attributes, "text");
  // Getting the text back unchanged is taken as having no translation. It is logged only when it
  // begins with the key prefix, because plain text written straight into the file is allowed.
  if (std::strcmp(getLocalizedText(text.c_str()), text.c_str()) == 0 && startsWith(text, kTextKeyPrefix)) {
    gx::engineLog("%s", text.c_str());
  }
  const std::string& side = getAttribute(attributes, "side");
  // The statement stays open until its end tag, so that a nested sound can still be set on it.
  m_currentStatement =
      std::make_unique<Statement>(getAttribute(attributes, "avatar"), text, side.empty() ? "left" : side);
}

std::unique_ptr<QuestReward> QuestDB_XmlParser::createReward(const QuestAttributes& attributes) {
  auto reward = std::make_unique<QuestReward>();
  reward->message = getAttribute(attributes, "message");
  reward->unlockCharacter = getAttribute(attributes, "unlock_character");
  reward->unlockAbility = getAttribute(attributes, "unlock_ability");
  if (getAttribute(attributes, "unlock_arenas") == "true") reward->flags |= QuestReward::kUnlockArenas;
  reward->hideWhenFailed = getAttribute(attributes, "hide_when_failed") == "true";
  // A missing amount reads as an empty string and so gives 0.
  reward->gold = readQuestInt(getAttribute(attributes, "gold"));
  reward->xp = readQuestInt(getAttribute(attributes, "xp"));
  return reward;
}

void QuestDB_XmlParser::include(const std::string& file) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  // The including file's directory is tried before the path as written: from
  // "quests/intro/main.xml", the include "b.xml" is looked for as "quests/intro/b.xml" and then as
  // "b.xml". If neither exists the include is passed over without a log line.
  for (const std::string& candidate : {m_directory + "/" + file, file}) {
    const std::string fullPath = files->fullPathForFilename(candidate.c_str());
    if (!files->fileExists(fullPath)) continue;
    const std::string normalised = normalisedPath(fullPath);
    // Only files still open count, which stops a file from including itself directly or through
    // others. Two includes of one file side by side are both read, and its contents are appended
    // twice.
    if (std::find(m_chain.begin(), m_chain.end(), normalised) != m_chain.end()) {
      gx::engineLog("Quest file %s includes %s, which is being read already; the include is ignored", m_path.c_str(),
                    candidate.c_str());
      return;
    }
    // The chain holds the outermost file too, so with 16 files open the next include is refused.
    if (m_chain.size() >= kMaxIncludeDepth) {
      gx::engineLog("Quest file %s includes %s past %zu nested includes; the include is ignored", m_path.c_str(),
                    candidate.c_str(), kMaxIncludeDepth);
      return;
    }
    // Runs to the end before the outer parse goes on, which puts the included entries at the place
    // of the include. A candidate that fails to parse lets the loop go on to the next one.
    if (QuestDB_XmlParser(candidate, m_quests, m_conversations, m_chain).parse()) return;
  }
}

void QuestDB_XmlParser::appendObjective(std::vector<std::unique_ptr<Objective>> Quest::*list) {
  // The member pointer names the list of the open quest that takes ownership. Without an open
  // quest the objective is destroyed by the reset below, so it cannot leak into a later quest.
  if (m_currentObjective && m_currentQuest) ((*m_currentQuest).*list).push_back(std::move(m_currentObjective));
  m_currentObjective.reset();
}

void QuestDB_XmlParser::appendResult(std::vector<std::unique_ptr<Result>> Quest::*list) {
  if (m_currentResult && m_currentQuest) ((*m_currentQuest).*list).push_back(std::move(m_currentResult));
  m_currentResult.reset();
}

void QuestDB_XmlParser::endElement(void* ctx, const char* name) {
  // The tag name is not needed: the context set by the matching start tag already says what is
  // closing.
  switch (m_context) {
    case Context::kQuest:
      // A quest joins the list only when it closes, with its conditions, results and reward in
      // place. The move leaves m_currentQuest null, so tags after it find no quest to change.
      if (m_currentQuest) m_quests.push_back(std::move(m_currentQuest));
      break;
    case Context::kReward:
      if (m_currentQuest) m_currentQuest->reward = std::move(m_currentReward);
      m_currentReward.reset();
      break;
    case Context::kStartObjective:
      appendObjective(&Quest::startConditions);
      break;
    case Context::kObjective:
      appendObjective(&Quest::objectives);
      break;
    case Context::kFailObjective:
      appendObjective(&Quest::failConditions);
      break;
    case Context::kOnStartedResult:
      appendResult(&Quest::onStartedResults);
      break;
    case Context::kOnSuccessResult:
      appendResult(&Quest::onSuccessResults);
      break;
    case Context::kOnFailedResult:
      appendResult(&Quest::onFailedResults);
      break;
    case Context::kResult:
      appendResult(&Quest::results);
      break;
    case Context::kConversation:
      m_currentConversation = kNoConversation;
      break;
    case Context::kStatement:
      // kNoConversation is the largest size_t, so this one comparison also rejects a statement
      // outside any conversation. The conversation is found by index because the vector may have
      // moved its elements while growing.
      if (m_currentStatement && m_currentConversation < m_conversations.size()) {
        m_conversations[m_currentConversation].addStatement(*m_currentStatement);
      }
      m_currentStatement.reset();
      break;
    default:
      break;
  }
  if (m_contextStack.empty()) return;
  // Restored only after the switch, which still needs the context of the closing element.
  m_context = m_contextStack.back();
  m_contextStack.pop_back();
}

}  // namespace vorrak
