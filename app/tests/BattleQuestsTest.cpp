#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "base/GxAutoreleasePool.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"

extern char** environ;

namespace battle_quests_test {

/// The game binary with the arguments; its exit status, with its output kept in `dir`.
int runGame(const gxtest::TempDir& dir, std::vector<std::string> arguments, std::string* output) {
  arguments.insert(arguments.begin(), VORRAK_BINARY);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
  std::ifstream in(dir.file("stdout"));
  *output = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A folder inside the game's resource folder, gone with the object: a save keeps its quest file
/// only as a path inside the resource folder, so a battle that is resumed must take it from there.
class ResourceFolder {
 public:
  ResourceFolder() : m_relative("quests-test-" + std::to_string(getpid())) {}
  ~ResourceFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(std::string(VORRAK_RESOURCE_DIR) + "/" + m_relative, ignored);
  }
  ResourceFolder(const ResourceFolder&) = delete;
  ResourceFolder& operator=(const ResourceFolder&) = delete;

  /// Writes the file and returns its path inside the resource folder.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string relative = m_relative + "/" + name;
    std::filesystem::create_directories(std::string(VORRAK_RESOURCE_DIR) + "/" + m_relative);
    std::ofstream(std::string(VORRAK_RESOURCE_DIR) + "/" + relative, std::ios::binary) << bytes;
    return relative;
  }

 private:
  std::string m_relative;
};

/// What a battle save holds of its quests: "finished:", "succeeded:" and one "<id> <state>" per
/// running quest.
std::vector<std::string> questsOf(const std::string& path) {
  std::vector<std::string> lines;
  vorrak::DataChunk* root = vorrak::DataChunk::readFile(path);
  vorrak::DataChunk* handler = root ? root->getChild(vorrak::kQuestHandlerChunk) : nullptr;
  vorrak::DataChunk* lists = handler ? handler->getChild(vorrak::kQuestListsChunk) : nullptr;
  if (!lists) return {"no quest records"};
  vorrak::ChunkPayloadReader in(lists->getPayload());
  for (const char* name : {"finished:", "succeeded:"}) {
    std::string line = name;
    for (int16_t count = in.readShort(), i = 0; i < count; ++i) line += " " + in.readString();
    lines.push_back(line);
  }
  for (vorrak::DataChunk* tracker : handler->getChildren(vorrak::kQuestTrackerChunk)) {
    vorrak::ChunkPayloadReader quest(tracker->getPayload());
    const std::string id = quest.readString();
    lines.push_back(id + " " + std::to_string(quest.readInt()));
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return lines;
}

// The developer battle runs the instant quests of the file it is given, and a battle saved
// at its third turn and resumed keeps what its quests had come to.
TEST(BattleQuestsTest, ABattleRunsItsQuestFileAndKeepsItsQuestsAcrossASaveAndResume) {
  gxtest::TempDir dir;
  const ResourceFolder resources;
  const std::string quests = resources.write("quests.xml",
                                       "<questdb>"
                                       "<quest id='won' start='instant'/>"
                                       "<quest id='lost' start='instant'><objectives><false/></objectives>"
                                       "  <fail_condition operator='and_not'><false/></fail_condition></quest>"
                                       "<quest id='later' start='custom'/>"
                                       "<quest id='gate' start='instant'><start_condition><false/></start_condition>"
                                       "</quest>"
                                       "<quest id='talk' start='instant'>"
                                       "  <objectives><finish-conversation id='elder'/></objectives></quest>"
                                       "</questdb>");
  const std::vector<std::string> common = {"--battle",          "ford_of_ash", "--sides",
                                           "computer,computer", "--headless",  "--fixed-step",
                                           "--skip-drawing",    "--seed",      "7"};
  const std::vector<std::string> expected = {"finished: won lost", "succeeded: won", "gate 0", "talk 1"};

  std::vector<std::string> saving = common;
  for (const std::string& argument : {std::string("--frames"), std::string("20000"), std::string("--quests"), quests,
                                      std::string("--save-at-turn"), std::string("3"), dir.file("turn.sav")}) {
    saving.push_back(argument);
  }
  std::string output;
  ASSERT_EQ(runGame(dir, saving, &output), 0) << output;
  ASSERT_NE(output.find("saved turn 3"), std::string::npos) << output;
  EXPECT_EQ(questsOf(dir.file("turn.sav")), expected);

  std::vector<std::string> resuming = common;
  for (const std::string& argument : {std::string("--frames"), std::string("120"), std::string("--resume"),
                                      dir.file("turn.sav"), std::string("--end-save"), dir.file("end.sav")}) {
    resuming.push_back(argument);
  }
  ASSERT_EQ(runGame(dir, resuming, &output), 0) << output;
  EXPECT_EQ(questsOf(dir.file("end.sav")), expected);
}

/// The result line without its frame count, which a resumed battle counts from its save.
std::string withoutFrames(const std::string& output) {
  const size_t start = output.find("battle ");
  const size_t end = output.find(" (", start);
  return start == std::string::npos ? output : output.substr(start, end - start);
}

// Each level of the game, played by the computer on both sides under its own quest file, ends
// the same way whether it was saved at its third turn and resumed or never interrupted. (Its
// quests may not: a camera move or conversation begun before the save counts as ended after it.)
TEST(BattleQuestsTest, ALevelSavedAtItsThirdTurnAndResumedEndsAsOneNeverInterrupted) {
  for (const char* level : {"ford_of_ash", "tutorial_crossing"}) {
    SCOPED_TRACE(level);
    gxtest::TempDir dir;
    const std::vector<std::string> common = {"--battle",     level,           "--sides", "computer,computer",
                                             "--headless",   "--fixed-step",  "--skip-drawing",
                                             "--seed",       "7",             "--frames", "40000"};
    auto run = [&](const std::vector<std::string>& extra, std::string* output) {
      std::vector<std::string> arguments = common;
      arguments.insert(arguments.end(), extra.begin(), extra.end());
      return runGame(dir, arguments, output);
    };
    std::string straight;
    ASSERT_EQ(run({}, &straight), 0) << straight;
    ASSERT_NE(straight.find("battle "), std::string::npos) << straight;
    ASSERT_EQ(straight.find("no end within"), std::string::npos) << straight;
    std::string saved;
    ASSERT_EQ(run({"--save-at-turn", "3", dir.file("turn.sav")}, &saved), 0) << saved;
    ASSERT_NE(saved.find("saved turn 3"), std::string::npos) << saved;
    std::string resumed;
    ASSERT_EQ(run({"--resume", dir.file("turn.sav")}, &resumed), 0) << resumed;
    EXPECT_EQ(withoutFrames(resumed), withoutFrames(straight));
  }
}

// A quest file that cannot be found stops the start with one line.
TEST(BattleQuestsTest, AMissingQuestFileIsRefusedBeforeTheBattle) {
  gxtest::TempDir dir;
  std::string output;
  EXPECT_EQ(runGame(dir, {"--battle", "ford_of_ash", "--headless", "--quests", dir.file("none.xml")}, &output), 2);
  std::ifstream in(dir.file("stderr"));
  const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string expected = "vorrak: the quest file " + dir.file("none.xml") + " is missing, here and in ";
  EXPECT_EQ(errors.compare(0, expected.size(), expected), 0) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

}  // namespace battle_quests_test

