/*
 * Checks quest results by text: each operation a result asks of the screen becomes one log line,
 * and a table says which line each element must give. The helper at the end builds a result
 * through the factory, executes it on the recording target and compares the whole log with the
 * expected line. The overrides format their arguments and send the line through a filter for the
 * battle, the world map or both, so one class can stand for either screen. Target and helper must
 * be given the same log, because the helper clears and reads what the target writes.
 */
#ifndef VORRAK_TESTS_QUESTS_RESULTTESTSUPPORT_H
#define VORRAK_TESTS_QUESTS_RESULTTESTSUPPORT_H

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "quests/Conversation.h"
#include "quests/ResultFactory.h"

namespace vorrak::test {

/// A screen that logs every operation a result asks of it, with its arguments, one line each.
/// With `worldMapOnly` it answers only what the world map carries out, with `battleOnly` only
/// what the battle does, as the two screens do.
class RecordingResultTarget : public TestQuestTarget {
 public:
  // Keeps the pointer only, so the log has to outlive the target.
  explicit RecordingResultTarget(Log* log) : m_log(log) {}

  // Goes straight to the log, so neither of the two flags silences it.
  void gainXp(int amount) override { note("xp " + std::to_string(amount)); }
  void triggerSpawnPool(const std::string& name) override { battle("spawn-pool " + name); }
  void triggerSpawnList(const std::string& name, const Coordinate& position, const std::string& faction,
                        const std::string& groupName) override {
    // Names that may be empty stand in quotes, here and below, so that an empty argument still
    // shows: an empty faction and the group g give '' 'g'.
    battle("spawn-list " + name + " " + at(position) + " '" + faction + "' '" + groupName + "'");
  }
  void showMarker(const std::string& name, const Coordinate& tile, const std::string& targetName, int tileMarker,
                  int hoverMarker, int includeChildren) override {
    // The three numbers are joined without spaces: 1, 0 and 1 appear as 101.
    battle("mark " + name + " " + at(tile) + " '" + targetName + "' " + std::to_string(tileMarker) +
           std::to_string(hoverMarker) + std::to_string(includeChildren));
  }
  void hideMarker(const std::string& name) override { battle("unmark " + name); }
  void startConversation(Conversation* conversation) override { both("conversation " + conversation->getId()); }
  void moveCamera(const Coordinate& target, int radius, bool back, const std::string& name,
                  const std::string& targetName, const std::string& sync, bool continuously, float movementTime,
                  float waitTime) override {
    // Flags print as 0 or 1 right after their word. A radius of 5 with back set, continuously
    // unset and times of 0.5 and 2 gives "r5 back1", the three quoted names, then "cont0 0.5 2".
    battle("camera " + at(target) + " r" + std::to_string(radius) + " back" + std::to_string(back) + " '" + name +
           "' '" + targetName + "' '" + sync + "' cont" + std::to_string(continuously) + " " + seconds(movementTime) +
           " " + seconds(waitTime));
  }
  void inflictStateOnHeroes(unsigned state) override { battle("inflict " + std::to_string(state)); }
  void cureStateOfHeroes(unsigned state) override { battle("cure " + std::to_string(state)); }
  void setAiState(const std::string& unitName, int state) override {
    battle("ai " + unitName + " " + std::to_string(state));
  }
  void setFaction(const std::string& unitName, const std::string& factionId, bool notify) override {
    battle("faction " + unitName + " " + factionId + " " + std::to_string(notify));
  }
  void switchTheme(const std::string& themeName) override { battle("theme " + themeName); }
  void switchInvincibleState(const std::string& unitName, bool invincible, float percent) override {
    // The percentage borrows seconds() just for its short number format.
    battle("invincible " + unitName + " " + std::to_string(invincible) + " " + seconds(percent));
  }
  void tacticalRetreat(const std::string& unitName, const std::string& animation) override {
    battle("retreat " + unitName + " '" + animation + "'");
  }
  void wantToTalk(const std::string& unitName) override { battle("talk " + unitName); }
  void markHudElement(const CustomHudElementInfo& info) override {
    battle("hud " + std::to_string(info.element) + " '" + info.targetKey + "' " + std::to_string(info.value));
  }
  void markAbility(const std::string& abilityId, bool mark) override {
    battle("ability '" + abilityId + "' " + std::to_string(mark));
  }
  void showTooltip(const CustomTooltipInfo& info) override {
    battle("tooltip " + std::to_string(info.kind) + " '" + info.target + "' " + info.text + " " +
           std::to_string(info.value));
  }
  void hideTooltip(HudElement element) override { battle("hide tooltip " + std::to_string(element)); }
  void selectUnit(const std::string& unitName) override { battle("select '" + unitName + "'"); }
  void playSound(const Statement::SoundEntry& entry) override { both("sound " + sound(entry)); }
  // Queueing belongs to the battle alone, whereas playing a sound at once is logged for both
  // screens.
  void enqueueSound(const Statement::SoundEntry& entry, int priority) override {
    battle("queue " + sound(entry) + " " + std::to_string(priority));
  }
  void showLocation(const std::string& location, bool animated) override {
    worldMap("show " + location + " " + std::to_string(animated));
  }
  void lockLocation(const std::string& location, const std::string& lockConversation) override {
    worldMap("lock " + location + " '" + lockConversation + "'");
  }
  void overrideLocation(const std::string& location, const std::string& map, const std::string& overrideId, int mode,
                        int difficulty) override {
    worldMap("override " + location + " '" + map + "' '" + overrideId + "' " + std::to_string(mode) + " " +
             std::to_string(difficulty));
  }
  void generateWorldEvent(const Coordinate& position, const std::string& mapId, const std::string& questFile,
                          const std::string& background, const std::string& foreground, const std::string& title,
                          const std::string& description, const std::string& icon,
                          const std::set<std::string>& keys) override {
    // A std::set iterates in sorted order, so the line does not depend on the order in which keys
    // were added: b and a give [{a}{b}], and no keys give [].
    std::string keyList;
    for (const std::string& key : keys) keyList += "{" + key + "}";
    worldMap("event " + at(position) + " " + mapId + " " + questFile + " " + background + " " + foreground + " " +
             title + " " + description + " " + icon + " [" + keyList + "]");
  }
  void startGeneratingWorldEvents(const std::string& subtitle) override { worldMap("generate '" + subtitle + "'"); }
  void showPopup(const std::string& textKey) override { worldMap("popup " + textKey); }
  void showMessage(const std::string& text) override { both("message " + text); }

  // With both flags off every operation is logged. Each flag silences the other screen's
  // operations, and those common to both screens are logged whatever the flags say.
  bool worldMapOnly = false;
  bool battleOnly = false;

 private:
  static std::string at(const Coordinate& tile) { return std::to_string(tile.x) + "/" + std::to_string(tile.y); }
  // %g drops trailing zeros, so 2.0f reads 2 and 1.5f reads 1.5, where std::to_string would write
  // six decimals into every expected line. Its six significant digits fit the buffer easily.
  static std::string seconds(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  static std::string sound(const Statement::SoundEntry& entry) {
    return "'" + entry.soundName + "' '" + entry.unitName + "' " + at({entry.x, entry.y});
  }
  void note(const std::string& line) { m_log->push_back(line); }
  // A battle operation is dropped when the target plays the world map; the result that asked for
  // it gets no sign of that.
  void battle(const std::string& line) {
    if (!worldMapOnly) note(line);
  }
  void worldMap(const std::string& line) {
    if (!battleOnly) note(line);
  }
  void both(const std::string& line) { note(line); }

  Log* m_log;
};

/// A case of a result table: the element, and the line it asks of the screen ("" when it is
/// refused).
struct ResultCase {
  const char* tag;
  QuestAttributes attributes;
  // Must not be null, even for a refused element: the helper appends it to the trace text and
  // reads its first character.
  const char* line;
};

/// Builds every case's result and runs it on the target; each failing row is named.
inline void expectResultLines(const std::vector<ResultCase>& cases, RecordingResultTarget& target, Log& log) {
  for (const ResultCase& row : cases) {
    SCOPED_TRACE(std::string(row.tag) + " -> " + row.line);
    // Emptied for each row, because the comparison below covers the whole log and a line left from
    // the row before would fail it.
    log.clear();
    std::unique_ptr<Result> result = createResult(row.tag, row.attributes);
    // Refused means that the factory returns no result, so there is nothing to execute. An empty
    // line does not stand for a result that runs and logs nothing.
    if (!*row.line) {
      EXPECT_FALSE(result) << "refused";
      continue;
    }
    // A missing result ends the whole table here, since a fatal assertion leaves the function; the
    // other checks let the next rows run.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->execute(&target));
    // Exactly one line is expected, so a result that asks twice fails, and so does one whose
    // operation the target's flags silence.
    EXPECT_EQ(log, Log{row.line});
  }
}

}  // namespace vorrak::test

#endif
