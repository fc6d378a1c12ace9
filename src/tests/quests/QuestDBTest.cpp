/*
 * Checks how quest files become a QuestDB: the attributes of quests, groups and their avatars,
 * included files, conversations, and the handling of unknown or broken input. The tests write
 * small XML files into a temporary folder, load them and inspect the quests and conversations,
 * often together with the lines the parser prints. Output is captured around the load, as the
 * parser reports problems there and usually carries on. Tests that touch the global text table,
 * random generator or search paths put them back afterwards. The last test loads the quest files
 * that belong to the game itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "QuestTestSupport.h"
#include "core/RandomGenerator.h"
#include "data/LanguageParser.h"
#include "data/Localization.h"
#include "files/GxFileUtils.h"
#include "quests/QuestDB.h"
#include "quests/QuestDB_XmlParser.h"

namespace vorrak::test {
namespace quest_db_test {

class QuestDBTest : public CoreTest {
 protected:
  /// Loads the file written at the relative path; fails the test when it does not load.
  std::unique_ptr<QuestDB> loadWritten(const std::string& relative, const std::string& xml) {
    std::unique_ptr<QuestDB> database = QuestDB::create(folder.write(relative, xml));
    // This check does not stop the test, so callers assert the returned pointer again before they
    // use it.
    EXPECT_TRUE(database) << relative;
    return database;
  }
  /// The ids of the database's quests in order.
  static std::vector<std::string> ids(const QuestDB& database) {
    // A quest id that occurs twice is listed twice, which lets the tests see both the order of
    // includes and repeated reading.
    std::vector<std::string> list;
    for (const auto& quest : database.getQuests()) list.push_back(quest->id);
    return list;
  }

  gxtest::TempDir folder;
};

TEST_F(QuestDBTest, QuestAttributesAreReadAsWrittenAndOnlyExactWordsCount) {
  struct Case {
    const char* id;
    const char* xml;  ///< the quest's attributes, then its children
    std::function<void(const Quest&)> check;
  };
  // Each xml text starts inside the opening quest tag, right after the id. A row without further
  // attributes therefore begins with ">", and the closing tag is added when the file is put
  // together.
  const Case cases[] = {
      {"defaults", ">",
       [](const Quest& q) {
         EXPECT_EQ(q.startKind, kQuestStartCustom);
         EXPECT_EQ(q.repeatKind, kQuestRepeatNever);
         EXPECT_TRUE(q.visible && q.ticket && q.xpEnabled);
         EXPECT_FALSE(q.isKeyQuest || q.counted);
         EXPECT_EQ(q.reward, nullptr);
       }},
      {"texts", " title='T_Q' description='T_D' avatar='hero'>",
       [](const Quest& q) {
         // The title and description stay the keys as written and are not replaced by their texts
         // during loading.
         EXPECT_EQ(q.title, "T_Q");
         EXPECT_EQ(q.description, "T_D");
         EXPECT_EQ(q.avatar, "hero");
       }},
      {"instant", " start='instant'>", [](const Quest& q) { EXPECT_EQ(q.startKind, kQuestStartInstant); }},
      {"capital instant", " start='Instant'>", [](const Quest& q) { EXPECT_EQ(q.startKind, kQuestStartCustom); }},
      {"random", " start='random'>", [](const Quest& q) { EXPECT_EQ(q.startKind, kQuestStartRandom); }},
      {"repeat yes", " repeatable='yes'>", [](const Quest& q) { EXPECT_EQ(q.repeatKind, kQuestRepeatNever); }},
      {"repeat true", " repeatable='true'>", [](const Quest& q) { EXPECT_EQ(q.repeatKind, kQuestRepeatCustom); }},
      {"repeat custom", " repeatable='custom'>", [](const Quest& q) { EXPECT_EQ(q.repeatKind, kQuestRepeatCustom); }},
      {"repeat instant", " repeatable='instant'>",
       [](const Quest& q) { EXPECT_EQ(q.repeatKind, kQuestRepeatInstant); }},
      {"capital true", " visible='TRUE' counted='True'>",
       [](const Quest& q) {
         // A quest is visible by default, yet "TRUE" hides it: once the attribute is there,
         // anything but "true" counts as false. The "no" for the ticket in the next row works the
         // same way.
         EXPECT_FALSE(q.visible);
         EXPECT_FALSE(q.counted);
       }},
      {"flags", " isKeyQuest='true' ticket='no' counted='true'>",
       [](const Quest& q) {
         EXPECT_TRUE(q.isKeyQuest);
         EXPECT_FALSE(q.ticket);
         EXPECT_TRUE(q.counted);
       }},
      {"or with timeout", "><objectives operator='or' timeout='2.5'/>",
       [](const Quest& q) {
         EXPECT_EQ(q.objectivesOperator, kConditionOr);
         EXPECT_FLOAT_EQ(q.objectivesTimeout, 2.5f);
       }},
      {"operators",
       "><start_condition operator='and_not' timeout=' 3s'/><fail_condition operator='or_not' "
       "timeout='x'/><objectives operator='AND'/>",
       [](const Quest& q) {
         // Timeouts are read as leading numbers, so " 3s" gives 3 and "x" gives 0.
         EXPECT_EQ(q.startOperator, kConditionAndNot);
         EXPECT_FLOAT_EQ(q.startTimeout, 3.0f);
         EXPECT_EQ(q.failOperator, kConditionOrNot);
         EXPECT_FLOAT_EQ(q.failTimeout, 0.0f);
         EXPECT_EQ(q.objectivesOperator, kConditionAnd);
       }},
      {"xp off", "><results xp='off'/>", [](const Quest& q) { EXPECT_FALSE(q.xpEnabled); }},
      {"xp OFF", "><results xp='OFF'/>", [](const Quest& q) { EXPECT_TRUE(q.xpEnabled); }},
      {"notifications", "><onStarted notification='go'/><onSuccess notification='won'/><onFailed notification='lost'/>",
       [](const Quest& q) {
         EXPECT_EQ(q.startedNotification, "go");
         EXPECT_EQ(q.successNotification, "won");
         EXPECT_EQ(q.failedNotification, "lost");
       }},
      {"keys", "><requires><key key='bridge'/><key key=''/><key key='gate'/></requires>",
       [](const Quest& q) {
         // The key with the empty name is dropped, so it cannot become a requirement that no key
         // would meet.
         EXPECT_EQ(q.requiredKeys, (std::set<std::string>{"bridge", "gate"}));
       }},
      {"reward",
       "><reward message='T_R' unlock_character='ann' unlock_ability='fire' xp='12abc' gold=' 300' "
       "unlock_arenas='true' hide_when_failed='true'/>",
       [](const Quest& q) {
         // This ends just the check function when the reward is missing, which is enough to keep
         // the null pointer from being used. The amounts are read as leading numbers, so "12abc"
         // gives 12 and " 300" gives 300.
         ASSERT_TRUE(q.reward);
         EXPECT_EQ(q.reward->message, "T_R");
         EXPECT_EQ(q.reward->unlockCharacter, "ann");
         EXPECT_EQ(q.reward->unlockAbility, "fire");
         EXPECT_EQ(q.reward->xp, 12);
         EXPECT_EQ(q.reward->gold, 300);
         EXPECT_EQ(q.reward->flags, QuestReward::kUnlockArenas);
         EXPECT_TRUE(q.reward->hideWhenFailed);
       }},
      {"reward yes", "><reward unlock_arenas='yes' hide_when_failed='yes' gold='many'/>",
       [](const Quest& q) {
         // The element alone creates a reward, even when nothing in it is usable: "yes" sets
         // neither switch, and "many" gives 0 gold.
         ASSERT_TRUE(q.reward);
         EXPECT_EQ(q.reward->flags, 0u);
         EXPECT_FALSE(q.reward->hideWhenFailed);
         EXPECT_EQ(q.reward->gold, 0);
       }},
  };
  std::string xml = "<questdb>";
  // All rows go into one file, for example "<quest id='random' start='random'></quest>". A value
  // that leaked from one quest into the next would therefore show up too.
  for (const Case& c : cases) xml += std::string("<quest id='") + c.id + "'" + c.xml + "</quest>";
  std::unique_ptr<QuestDB> database = loadWritten("attributes.xml", xml + "</questdb>");
  ASSERT_TRUE(database);
  // The count is compared before the lookups, so a row that was lost or split by the parser is
  // noticed first.
  ASSERT_EQ(database->getQuests().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Quest* quest = database->getQuest(c.id);
    ASSERT_TRUE(quest);
    c.check(*quest);
  }
}

TEST_F(QuestDBTest, AGroupsAvatarReachesItsQuestsButNotAnIncludedFilesQuests) {
  folder.write("quests/included.xml", "<questdb><quest id='included'/></questdb>");
  std::unique_ptr<QuestDB> database = loadWritten("quests/main.xml",
                                                  "<questdb><group avatar='knight'>"
                                                  "<quest id='plain'/><quest id='own' avatar='mage'/>"
                                                  "<include file='included.xml'/>"
                                                  "</group></questdb>");
  ASSERT_TRUE(database);
  // The quest of an included file takes its place where the include stands, here after the two
  // quests before it.
  EXPECT_EQ(ids(*database), (std::vector<std::string>{"plain", "own", "included"}));
  EXPECT_EQ(database->getQuest("plain")->avatar, "knight");
  EXPECT_EQ(database->getQuest("own")->avatar, "mage");
  // The include stands inside the group, yet the avatar stays empty because the group's avatar
  // applies to the quests of its own file.
  EXPECT_EQ(database->getQuest("included")->avatar, "");
}

TEST_F(QuestDBTest, AnIncludeIsTriedBesideTheFileFirstThenAsWritten) {
  gxtest::TempDir elsewhere;
  // This file lies in another folder and is named by its full path, so looking beside the
  // including file cannot find it and the path as written has to be tried.
  const std::string absolute = elsewhere.write("far.xml", "<questdb><quest id='far'/></questdb>");
  folder.write("quests/near.xml", "<questdb><quest id='near'/></questdb>");
  // The include of a missing file and the one without a file attribute are skipped. The quest
  // "last" proves that reading went on after them.
  std::unique_ptr<QuestDB> database = loadWritten(
      "quests/main.xml", "<questdb><quest id='first'/><include file='near.xml'/><include file='" + absolute +
                             "'/><include file='missing.xml'/><include/><quest id='last'/></questdb>");
  ASSERT_TRUE(database);
  EXPECT_EQ(ids(*database), (std::vector<std::string>{"first", "near", "far", "last"}));
}

TEST_F(QuestDBTest, APathWithoutAFolderIncludesFromTheRootFirstThenThroughTheSearchPaths) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  folder.write("root_main.xml", "<questdb><include file='root_part.xml'/></questdb>");
  folder.write("root_part.xml", "<questdb><quest id='part'/></questdb>");
  // Both files are named without a folder, so they can be found only by way of this search path.
  files->addSearchPath(folder.path().c_str());
  std::unique_ptr<QuestDB> database = QuestDB::create("root_main.xml");
  // The search path and the remembered lookups are removed before the first assertion, so an early
  // end of the test cannot leave them to the others.
  files->removeSearchPath(folder.path().c_str());
  files->purgeCachedEntries();
  ASSERT_TRUE(database);
  // The database keeps the path it was given and not the place where the file was found.
  EXPECT_EQ(database->getPath(), "root_main.xml");
  EXPECT_EQ(ids(*database), (std::vector<std::string>{"part"}));
}

TEST_F(QuestDBTest, AnIncludeAlreadyBeingReadOrTooDeepIsRefusedWithOneLine) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  ///< the first is loaded
    std::vector<std::string> quests;
    const char* logged;
  };
  std::vector<std::pair<std::string, std::string>> chain;
  std::vector<std::string> chainQuests;
  // Each file includes the next, and the chain has to be longer than the permitted depth or the
  // limit is never met. The last file names one that is not written, which does not matter because
  // reading stops earlier.
  for (int i = 0; i < 20; ++i) {
    const std::string next = "deep" + std::to_string(i + 1) + ".xml";
    chain.push_back({"deep" + std::to_string(i) + ".xml",
                     "<questdb><quest id='d" + std::to_string(i) + "'/><include file='" + next + "'/></questdb>"});
    // The file loaded first counts as depth one, so the quests of exactly kMaxIncludeDepth files
    // are expected.
    if (i < static_cast<int>(QuestDB_XmlParser::kMaxIncludeDepth)) chainQuests.push_back("d" + std::to_string(i));
  }
  // Refusing an include drops that include alone. In the file that includes itself, s2 stands
  // after the refused line and is still read.
  const Case cases[] = {
      {"itself",
       {{"self.xml", "<questdb><quest id='s1'/><include file='self.xml'/><quest id='s2'/></questdb>"}},
       {"s1", "s2"},
       "which is being read already"},
      {"two files",
       {{"a.xml", "<questdb><quest id='a'/><include file='b.xml'/></questdb>"},
        {"b.xml", "<questdb><quest id='b'/><include file='a.xml'/></questdb>"}},
       {"a", "b"},
       "which is being read already"},
      {"too deep", chain, chainQuests, "nested includes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, which works because their file names differ.
    for (const auto& file : c.files) folder.write("cycle/" + file.first, file.second);
    std::unique_ptr<QuestDB> database;
    const std::string out =
        gxtest::captureStdout([&] { database = QuestDB::create(folder.file("cycle/" + c.files[0].first)); });
    ASSERT_TRUE(database);
    EXPECT_EQ(ids(*database), c.quests);
    // One line is expected: a second would mean that the refused file had been entered again.
    EXPECT_EQ(gxtest::countOf(out, c.logged), 1) << out;
  }
}

TEST_F(QuestDBTest, ADiamondOfIncludesReadsTheSharedFileTwice) {
  folder.write("d/shared.xml", "<questdb><quest id='shared'/></questdb>");
  folder.write("d/left.xml", "<questdb><include file='shared.xml'/></questdb>");
  std::unique_ptr<QuestDB> database =
      loadWritten("d/main.xml", "<questdb><include file='left.xml'/><include file='shared.xml'/></questdb>");
  ASSERT_TRUE(database);
  // Only a file still being read is refused. The shared file was finished when the left one ended,
  // so the second include reads it again and its quest appears twice.
  EXPECT_EQ(ids(*database), (std::vector<std::string>{"shared", "shared"}));
  EXPECT_EQ(database->getQuest("shared"), database->getQuests()[0].get()) << "the first of an id is found";
}

TEST_F(QuestDBTest, ConversationsHoldTheirStatementsAndSounds) {
  // A text is stored for this key alone, so the other T_ keys count as missing and are reported
  // while loading.
  getTextTable()["T_KNOWN"] = "Hello";
  std::unique_ptr<QuestDB> database;
  const std::string out = gxtest::captureStdout([&] {
    database = loadWritten("talk.xml",
                           "<questdb><conversation id='elder'>"
                           "<statement avatar='elder' text='T_KNOWN' side='right'>"
                           "  <play-sound sound='horn' x='3'/><play-sound sound='drum' onUnit='chief' x='1' y='2'/>"
                           "</statement>"
                           "<statement avatar='hero' text='T_MISSING'><play-sound onUnit='x'/></statement>"
                           "<statement text='plain'><play-sound sound=''/></statement>"
                           "</conversation>"
                           "<statement text='T_ALONE'/>"
                           "</questdb>");
  });
  // The key is removed before the first assertion, so it does not stay in the global table when
  // the test ends early.
  getTextTable().erase("T_KNOWN");
  ASSERT_TRUE(database);
  // "plain" is not reported, unlike the T_ keys. The statement outside the conversation is checked
  // for its text as well, although it joins no conversation.
  EXPECT_EQ(out, "Gx: T_MISSING\nGx: T_ALONE\n");
  Conversation* elder = database->getConversation("elder");
  ASSERT_TRUE(elder);
  const std::vector<Statement>& lines = elder->getStatements();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].getAvatar(), "elder");
  EXPECT_EQ(lines[0].getText(), "T_KNOWN");
  EXPECT_EQ(lines[0].getSide(), "right");
  ASSERT_TRUE(lines[0].getSoundEntry());
  // The statement has two sounds and the later one replaces the earlier, including its
  // coordinates: x is 1 and not the 3 written for the horn.
  EXPECT_EQ(lines[0].getSoundEntry()->soundName, "drum");
  EXPECT_EQ(lines[0].getSoundEntry()->unitName, "chief");
  EXPECT_EQ(lines[0].getSoundEntry()->x, 1);
  EXPECT_EQ(lines[0].getSoundEntry()->y, 2);
  // No side was given, so the left is the default.
  EXPECT_EQ(lines[1].getSide(), "left");
  EXPECT_EQ(lines[1].getSoundEntry(), nullptr) << "a play-sound without a sound is ignored";
  ASSERT_TRUE(lines[2].getSoundEntry()) << "an empty sound counts";
  EXPECT_EQ(lines[2].getSoundEntry()->soundName, "");
  // Coordinates that are not written become -1, which cannot be mistaken for the tile 0/0.
  EXPECT_EQ(lines[2].getSoundEntry()->x, -1);
  EXPECT_EQ(lines[2].getSoundEntry()->y, -1);
}

TEST_F(QuestDBTest, PlaySoundInsideAResultListIsAResult) {
  std::unique_ptr<QuestDB> database;
  const std::string out = gxtest::captureStdout([&] {
    database = loadWritten("sound.xml",
                           "<questdb><quest id='q'><onSuccess><play-sound sound='horn'/></onSuccess></quest>"
                           "<conversation id='c'><statement text='x'><play-sound sound='horn'/></statement>"
                           "</conversation></questdb>");
  });
  ASSERT_TRUE(database);
  // The same tag stands in a result list and in a statement, and neither place may treat it as
  // unknown.
  EXPECT_EQ(gxtest::countOf(out, "Unexpected XML Tag"), 0) << out;
  // Built as the result kind when it exists, else refused by the result factory.
  EXPECT_EQ(database->getQuest("q")->onSuccessResults.size() + gxtest::countOf(out, "unknown result: play-sound"), 1u);
  ASSERT_TRUE(database->getConversation("c")->getStatements()[0].getSoundEntry());
}

TEST_F(QuestDBTest, ConversationsSharingAnIdAreDrawnFromTheGlobalGenerator) {
  std::unique_ptr<QuestDB> database =
      loadWritten("twins.xml",
                  "<questdb><conversation id='greet'><statement text='a'/></conversation>"
                  "<conversation id='once'/>"
                  "<conversation id='greet'><statement text='b'/><statement text='c'/></conversation></questdb>");
  ASSERT_TRUE(database);
  RandomGenerator& global = RandomGenerator::getGlobal();
  // The generator is shared by the whole program, so its state is copied here and put back at the
  // end of the test.
  const RandomGenerator kept = global;
  // A fixed seed makes the draws below the same on every run, and the state stays at 99 until
  // something is drawn.
  global = RandomGenerator(99);
  EXPECT_EQ(database->getConversation("none"), nullptr);
  // A single conversation with this id is returned without a draw. It is the second in the file,
  // hence index 1.
  EXPECT_EQ(database->getConversation("once"), &database->getConversations()[1]);
  EXPECT_EQ(global.getState(), 99u) << "no draw for fewer than two";
  std::set<size_t> seen;
  // The two conversations hold one and two statements, so the size tells which of them was drawn.
  // Over the 64 calls both must turn up.
  for (int i = 0; i < 64; ++i) seen.insert(database->getConversation("greet")->getStatements().size());
  EXPECT_NE(global.getState(), 99u);
  EXPECT_EQ(seen, (std::set<size_t>{1, 2}));
  global = kept;
}

TEST_F(QuestDBTest, PiecesNoKindHasAreLoggedAndDropped) {
  std::unique_ptr<QuestDB> database;
  const std::string out = gxtest::captureStdout([&] {
    database = loadWritten("unknown.xml",
                           "<questdb><quest id='q'><bogus><questdb/></bogus>"
                           "<objectives><nope/><false/><quest-done/></objectives>"
                           "<results><XP amount='3'/></results></quest><false/></questdb>");
  });
  ASSERT_TRUE(database);
  const Quest* quest = database->getQuest("q");
  ASSERT_TRUE(quest);
  // Of the three objectives one is kept. The log names just "nope", so the other one that is
  // missing was dropped without a line.
  EXPECT_EQ(quest->objectives.size(), 1u);
  EXPECT_TRUE(quest->results.empty());
  // The whole output is compared, so an extra line fails as well. The tag "XP" shows that case
  // matters for results, and the false element is unexpected outside a list of objectives.
  EXPECT_EQ(out,
            "Gx: Unexpected XML Tag: bogus\nGx: unknown objective: nope\nGx: unknown result: XP\n"
            "Gx: Unexpected XML Tag: false\n");
}

TEST_F(QuestDBTest, AFileThatCannotBeReadLoadsNothing) {
  struct Case {
    const char* name;
    const char* xml;  ///< null: no file
  };
  for (const Case& c :
       {Case{"missing", nullptr}, Case{"not well-formed", "<questdb><quest id='q'></questdb>"}, Case{"empty", ""}}) {
    SCOPED_TRACE(c.name);
    // A null text writes no file at all, so that path points to something that does not exist,
    // while the other two cases write a real file.
    const std::string path = c.xml ? folder.write("bad.xml", c.xml) : folder.file("absent.xml");
    std::unique_ptr<QuestDB> database;
    // What is printed may differ from case to case and is not compared. The capture only keeps it
    // out of the test output.
    gxtest::captureStdout([&] { database = QuestDB::create(path); });
    EXPECT_EQ(database, nullptr);
  }
}

// The game's own quest files load without a line, and every text they name has an English text.
TEST_F(QuestDBTest, TheBuiltQuestFilesLoadCleanly) {
  const std::string root = std::string(VORRAK_RESOURCE_DIR) + "/data/quests";
  std::ifstream language(std::string(VORRAK_RESOURCE_DIR) + "/l10n/en.strings", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(language)), std::istreambuf_iterator<char>());
  // The global text table is replaced by the English one for this test and put back at the end.
  // Without it the parser would report every T_ key as missing, and the check for empty output
  // could not hold.
  const TextTable kept = getTextTable();
  TextTable english;
  // The strings file is parsed straight from memory, and each pair goes into the local table. If a
  // key occurs twice, the later text wins.
  zqutil::LanguageParserOSXStrings::parseText(
      text.data(), text.size(), [&english](const std::string& key, const std::string& value) { english[key] = value; });
  getTextTable() = english;
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".xml") continue;
    // The path is added to every failure below, since the same checks run for many files.
    SCOPED_TRACE(entry.path().string());
    ++files;
    std::unique_ptr<QuestDB> database;
    const std::string out = gxtest::captureStdout([&] { database = QuestDB::create(entry.path().string()); });
    EXPECT_EQ(out, "");
    ASSERT_TRUE(database);
    EXPECT_FALSE(database->getQuests().empty());
    for (const auto& quest : database->getQuests()) {
      for (const std::string* key : {&quest->title, &quest->description}) {
        // A quest may leave its title or description out, so an empty key is skipped. A missing
        // text does not end the loop, so one run lists all of them.
        if (!key->empty()) EXPECT_EQ(english.count(*key), 1u) << *key;
      }
    }
  }
  getTextTable() = kept;
  // Without this an empty or misplaced folder would pass, because the loop would have nothing to
  // check.
  EXPECT_GT(files, 0);
}

}  // namespace quest_db_test
}  // namespace vorrak::test

