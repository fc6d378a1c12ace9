/*
 * Calls the analytics functions with small fakes and checks the hits that come out at the far end.
 * A hit travels from the call through the main dispatch queue into a JSON lines file in a
 * temporary directory, where takeHits() reads it back as a short text line and deletes the file.
 * The profile has to be set before configure(), which picks the backend by the player's consent.
 * The analytics state is global and outlives a test, so the fixture resets it on teardown.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "data/AbilityData.h"
#include "data/AbilityProgress.h"
#include "data/LevelData.h"
#include "data/UnitData.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/analytics/AnalyticsManager.h"
#include "services/GameAnalytics.h"

namespace vorrak::test {
namespace {

namespace Analytics = GameAnalytics;
using Lines = std::vector<std::string>;

// The defaults matter to the event table: level 3 is the PlayerLevel=3 in its expected hits, and
// mode 0 counts as outside the arena.
struct FakeProfile : IAnalyticsProfile {
  int getPlayerLevel() const override { return level; }
  bool isAnalyticsEnabled() const override { return consented; }
  int getGameMode() const override { return gameMode; }
  int level = 3;
  bool consented = true;
  int gameMode = 0;
};

struct FakeCharacter : IAnalyticsCharacter {
  explicit FakeCharacter(const UnitData* definition) : definition(definition) {}
  const UnitData* getDefinition() const override { return definition; }
  // May be null, in which case the character is reported with an empty label.
  const UnitData* definition;
};

struct FakePlayer : IAnalyticsPlayer {
  explicit FakePlayer(bool ai) : ai(ai) {}
  bool isAi() const override { return ai; }
  // Decides whether an ability cast is reported: casts by a computer player send nothing.
  bool ai;
};

// Points at data and a player owned by the test, which must outlive the unit.
struct FakeUnit : IAnalyticsUnit {
  FakeUnit(const UnitData* data, const IAnalyticsPlayer* player) : data(data), player(player) {}
  const UnitData* getUnitData() const override { return data; }
  const IAnalyticsPlayer* getPlayer() const override { return player; }
  const UnitData* data;
  const IAnalyticsPlayer* player;
};

struct FakeArena : IAnalyticsArena {
  // The 4 comes back as the label of the ArenaLevelEndWavesDefeated hit.
  int getWaveNumber() const override { return 4; }
};

struct FakeBattle : IAnalyticsBattle {
  const LevelData* getLocationData() const override { return level; }
  const IAnalyticsArena* getArenaHandler() const override { return &arena; }
  const LevelData* level = nullptr;
  // Held by value, so the pointer from getArenaHandler() is valid as long as the battle itself.
  FakeArena arena;
};

class GameAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file path and the profile are in place before configure(), which builds the backend from
    // them. Draining afterwards runs whatever the setup queued, so a test starts with an empty
    // queue.
    zqplatform::serviceSettings().analyticsHitFile = dir.file("hits.jsonl");
    Analytics::setProfile(&profile);
    Analytics::configure();
    zqplatform::MainDispatchQueue::drain();
    level.nameKey = "T_LEVEL_FOREST";
    hero.nameKey = "T_HERO";
    // Units are reported by id and characters by name key, which is why the knight has an id and
    // the hero a name key.
    knight.id = "knight";
    fireball.nameKey = "T_FIREBALL";
    fireballProgress.setLevel(2);
  }
  void TearDown() override {
    // The screen stack is not part of the fixture. A new root drops the overlays a test left open.
    Analytics::enterRootScreen("");
    // The profile is a member of the fixture, so the global pointer to it must be cleared before
    // the fixture is destroyed.
    Analytics::setProfile(nullptr);
    zqutil::AnalyticsManager::purgeInstance();
    zqplatform::MainDispatchQueue::drain();
    zqplatform::serviceSettings().analyticsHitFile.clear();
  }
  // The hits recorded since the last call, events as "Category Action=Label", screen views
  // as "view Name".
  Lines takeHits() {
    // Hits wait in the dispatch queue until it is drained; without this the file could lack the
    // newest ones or not exist at all.
    zqplatform::MainDispatchQueue::drain();
    Lines hits;
    std::ifstream file(dir.file("hits.jsonl"));
    // The raw strings use the delimiter "re" because the patterns contain a closing bracket
    // followed by a quote, which would end a plain raw string early.
    static const std::regex kEvent(
        R"re(\{"hit":"event","category":"([^"]*)","action":"([^"]*)","label":"([^"]*)","value":0\})re");
    static const std::regex kView(R"re(\{"hit":"screenview","screen":"([^"]*)"\})re");
    // If nothing was sent there is no file, the first read fails and the result is an empty list.
    // A line that fits neither pattern, such as an event with a value other than 0, is kept as
    // "unexpected", so that a mismatch shows the raw text.
    for (std::string line; std::getline(file, line);) {
      std::smatch match;
      if (std::regex_match(line, match, kEvent))
        hits.push_back(match.str(1) + " " + match.str(2) + "=" + match.str(3));
      else if (std::regex_match(line, match, kView))
        hits.push_back("view " + match.str(1));
      else
        hits.push_back("unexpected " + line);
    }
    // Some systems refuse to delete a file that is still open. Deleting it is what limits the next
    // call to newer hits, and it relies on the backend opening the path again for them.
    file.close();
    std::filesystem::remove(dir.file("hits.jsonl"));
    return hits;
  }
  gxtest::TempDir dir;
  FakeProfile profile;
  LevelData level;
  UnitData hero;
  UnitData knight;
  AbilityData fireball;
  AbilityProgress fireballProgress{"fireball"};
};

TEST_F(GameAnalyticsTest, WithoutConsentNothingIsRecorded) {
  // The real backend needs both a profile and its consent. In the third row the consent flag is
  // set but no profile is registered, and the result is the same as a refusal.
  const struct {
    const char* name;
    bool hasProfile;
    bool consented;
    const char* backend;
  } rows[] = {
      {"consented", true, true, "google"}, {"refused", true, false, "dummy"}, {"no profile", false, true, "dummy"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    profile.consented = row.consented;
    Analytics::setProfile(row.hasProfile ? &profile : nullptr);
    // Choosing either backend and sending to it must print nothing, so the captured text is
    // expected to be empty in all rows.
    const std::string log = gxtest::captureStdout([] {
      Analytics::configure();
      Analytics::enterRootScreen("MainMenu");
      Analytics::logPlayerLevelUp(4);
    });
    EXPECT_EQ(log, "");
    zqutil::AnalyticsManager* manager = zqutil::AnalyticsManager::getInstance();
    EXPECT_EQ(manager->getBackendName(""), row.backend);
    EXPECT_EQ(manager->getModuleItemData("Analytics").at("google.application.identifier"),
              Analytics::analyticsTrackingId())
        << "set either way";
    const Lines expected = row.consented && row.hasProfile ? Lines{"view MainMenu", "PlayerLevelUp Level=4"} : Lines{};
    EXPECT_EQ(takeHits(), expected);
  }
}

TEST_F(GameAnalyticsTest, ScreenStackReportsTheScreenBelowOnLeaving) {
  // The rows run one after another on the same global stack. Each begins with enterRootScreen(),
  // which discards what the row before left behind. The expected stack is listed from the root up.
  const struct {
    const char* name;
    std::function<void()> steps;
    Lines views;
    std::vector<std::string> stack;
  } rows[] = {
      {"an overlay and back",
       [] {
         Analytics::enterRootScreen("WorldMap");
         Analytics::enterScreen("ShopScene");
         // Leaving the top screen reports the one below it again, hence the second "view
         // WorldMap".
         Analytics::leaveScreen("ShopScene");
       },
       {"view WorldMap", "view ShopScene", "view WorldMap"},
       {"WorldMap"}},
      {"the last screen left",
       [] {
         Analytics::enterRootScreen("MainMenu");
         // With no screen left below, the view is reported with an empty name and the stack ends
         // up empty.
         Analytics::leaveScreen("MainMenu");
       },
       {"view MainMenu", "view "},
       {}},
      {"a screen not on top",
       [] {
         Analytics::enterRootScreen("MainMenu");
         Analytics::enterScreen("ShopScene");
         // Offerwall was never entered and MainMenu is covered by ShopScene. Neither is on top, so
         // both calls leave the stack alone and send no view.
         Analytics::leaveScreen("Offerwall");
         Analytics::leaveScreen("MainMenu");
       },
       {"view MainMenu", "view ShopScene"},
       {"MainMenu", "ShopScene"}},
      {"a new root drops the overlays",
       [] {
         Analytics::enterRootScreen("WorldMap");
         Analytics::enterScreen("Offerwall");
         Analytics::enterRootScreen("GameSceneSingleplayer");
         // The new root has already removed Offerwall, so an overlay that signs off late must not
         // take the root with it.
         Analytics::leaveScreen("Offerwall");
       },
       {"view WorldMap", "view Offerwall", "view GameSceneSingleplayer"},
       {"GameSceneSingleplayer"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.steps();
    EXPECT_EQ(takeHits(), row.views);
    EXPECT_EQ(Analytics::getScreenStack(), row.stack);
  }
}

TEST_F(GameAnalyticsTest, ReconfiguringKeepsTheScreens) {
  // Without consent the two screens are still put on the stack, though no view of them is sent.
  profile.consented = false;
  Analytics::configure();
  Analytics::enterRootScreen("MainMenu");
  Analytics::enterScreen("ConsentPopup");
  profile.consented = true;  // the player said yes
  Analytics::configure();
  // MainMenu was entered before consent was given, yet it is the view reported here. Had
  // configure() cleared the stack, there would be no screen below to report.
  Analytics::leaveScreen("ConsentPopup");
  EXPECT_EQ(takeHits(), (Lines{"view MainMenu"}));
}

TEST_F(GameAnalyticsTest, EventsSendTheirParametersInNameOrder) {
  FakeCharacter heroCharacter(&hero);
  // Stands for a character whose definition is missing.
  FakeCharacter unknownCharacter(nullptr);
  FakePlayer human(false);
  FakePlayer computer(true);
  FakeUnit humanKnight(&knight, &human);
  FakeUnit computerKnight(&knight, &computer);
  FakeBattle battle;
  battle.level = &level;
  // A parameter becomes a hit of its own: the event name is the category, the parameter name the
  // action and its value the label. Within one event the hits are sorted by parameter name, so
  // Ability comes before Character and Level whatever the order of the arguments. An empty list
  // means that the call sends nothing at all, as for outcome 3 or shop action 6, where no partial
  // event may slip through.
  const struct {
    const char* name;
    std::function<void()> call;
    Lines hits;
  } rows[] = {
      {"map started", [&] { Analytics::logMapStarted(&level); }, {"MapStarted Map=T_LEVEL_FOREST"}},
      {"map started without a level", [&] { Analytics::logMapStarted(nullptr); }, {"MapStarted Map="}},
      {"map failed",
       [&] { Analytics::logMapFinished(&level, 1); },
       {"MapFinished Map=T_LEVEL_FOREST", "MapFinished Result=Failed"}},
      {"map wiped",
       [&] { Analytics::logMapFinished(&level, 2); },
       {"MapFinished Map=T_LEVEL_FOREST", "MapFinished Result=Wipe"}},
      {"outcome 3", [&] { Analytics::logMapFinished(&level, 3); }, {}},
      {"outcome -1", [&] { Analytics::logMapFinished(&level, -1); }, {}},
      {"two-player battle", [&] { Analytics::logMultiplayerFinished(true, &level); }, {}},
      {"level up", [&] { Analytics::logPlayerLevelUp(12); }, {"PlayerLevelUp Level=12"}},
      {"character unlocked",
       [&] { Analytics::logCharacterUnlocked(&heroCharacter); },
       {"CharacterUnlocked Character=T_HERO"}},
      {"character without definition",
       [&] { Analytics::logCharacterUnlocked(&unknownCharacter); },
       {"CharacterUnlocked Character="}},
      {"ability upgraded",
       [&] { Analytics::logAbilityUpgraded(&heroCharacter, &fireball, &fireballProgress); },
       {"AbilityUpgraded Ability=T_FIREBALL", "AbilityUpgraded Character=T_HERO", "AbilityUpgraded Level=2"}},
      {"ability cast by the player",
       [&] { Analytics::logAbilityCasted(&humanKnight, &fireball, &fireballProgress); },
       {"AbilityCasted Ability=T_FIREBALL", "AbilityCasted Level=2", "AbilityCasted Unit=knight"}},
      {"ability cast by the computer",
       [&] { Analytics::logAbilityCasted(&computerKnight, &fireball, &fireballProgress); },
       {}},
      {"party of three",
       [&] {
         // Each member sends an event of its own, so the name order holds within a member and not
         // across the party. The hero appears twice and is reported twice, and the unknown member
         // keeps its place with an empty label.
         Analytics::logCharacterInParty(&level, {&heroCharacter, &unknownCharacter, &heroCharacter});
       },
       {"CharacterInParty Character=T_HERO", "CharacterInParty Map=T_LEVEL_FOREST",
        "CharacterInParty Character=", "CharacterInParty Map=T_LEVEL_FOREST", "CharacterInParty Character=T_HERO",
        "CharacterInParty Map=T_LEVEL_FOREST"}},
      {"no party", [&] { Analytics::logCharacterInParty(&level, {}); }, {}},
      {"normal journey",
       [&] { Analytics::logWorldmapTravel(true); },
       {"WorldmapTravel Accepted=Normal", "WorldmapTravel PlayerLevel=3"}},
      {"fast travel",
       [&] { Analytics::logWorldmapTravel(false); },
       {"WorldmapTravel Accepted=FastTravel", "WorldmapTravel PlayerLevel=3"}},
      {"encounter skipped",
       [&] { Analytics::logRandomEncounter(false); },
       {"RandomEncounter Decision=Skip", "RandomEncounter PlayerLevel=3"}},
      {"arena end outside the arena", [&] { Analytics::logArenaLevelEnd(&battle); }, {}},
      {"arena end",
       [&] {
         // The same call in mode 0 sends nothing, as the row before shows. In mode 1 it sends two
         // events whose action is the map's name key. The mode is put back because later rows
         // share this profile.
         profile.gameMode = 1;
         Analytics::logArenaLevelEnd(&battle);
         profile.gameMode = 0;
       },
       {"ArenaLevelEndWavesDefeated T_LEVEL_FOREST=4", "ArenaLevelEndPlayerLevel T_LEVEL_FOREST=3"}},
      {"arena rewards", [&] { Analytics::logArenaRewardScreenEnd(2); }, {"ArenaRewardScreenEnd RerollUsedCount=2"}},
      {"shop opened without a reason", [&] { Analytics::logShopPopup(0, 0); }, {}},
      {"shop opened",
       [&] { Analytics::logShopPopup(0, 1); },
       {"ShopPopup Action=Opened", "ShopPopup Reason=UpgradeAbility"}},
      {"shop item bought",
       [&] { Analytics::logShopPopup(4, 17, std::string("com.zq.vorrak.gold_pack_1_p")); },
       {"ShopPopup Action=ItemPurchaseSuccessful", "ShopPopup ItemId=com.zq.vorrak.gold_pack_1_p",
        "ShopPopup Reason=ArenaParticipationFee"}},
      {"shop action 6", [&] { Analytics::logShopPopup(6, 1); }, {}},
      {"shop reason 18", [&] { Analytics::logShopPopup(1, 18); }, {}},
      {"runes spent", [&] { Analytics::logItemSpent(2, 1, 5); }, {}},
      {"gold spent",
       [&] { Analytics::logItemSpent(1, 2, 250); },
       {"GoldSpent Amount=250", "GoldSpent PlayerLevel=3", "GoldSpent Reason=BuyPotion"}},
      {"gold spent without a reason", [&] { Analytics::logGoldSpent(0, 250); }, {}},
      {"daily reward",
       [&] { Analytics::logGoldEarned(5, nullptr, 100); },
       {"GoldEarned Amount=100", "GoldEarned PlayerLevel=3", "GoldEarned Reason=DailyReward"}},
      {"map loot",
       [&] { Analytics::logGoldEarned(0, &level, 25); },
       {"GoldEarned Amount=25", "GoldEarned Map=T_LEVEL_FOREST", "GoldEarned PlayerLevel=3",
        "GoldEarned Reason=MapLoot"}},
      {"cheat",
       [&] { Analytics::logGoldEarned(6, nullptr, 1); },
       {"GoldEarned Amount=1", "GoldEarned PlayerLevel=3", "GoldEarned Reason=Cheat"}},
      {"earning reason 7", [&] { Analytics::logGoldEarned(7, nullptr, 1); }, {}},
  };
  // The number ranges differ between the calls. Reason 0 is refused for the shop and for spending
  // gold, but it means MapLoot when gold is earned. At the upper end shop reason 17 and earning
  // reason 6 are accepted, while 18 and 7 are dropped. The Map parameter of GoldEarned appears in
  // the row that passes a level and is left out, not sent empty, in those that pass null.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.call();
    // Taking the hits also clears the file, so a stray hit is blamed on the row that caused it.
    EXPECT_EQ(takeHits(), row.hits);
  }
}

TEST(GameAnalyticsNumbersTest, NumbersAreReadAsUnsigned) {
  EXPECT_EQ(GameAnalytics::intToString(0), "0");
  EXPECT_EQ(GameAnalytics::intToString(2147483647), "2147483647");
  // The 32 bits of the int are read as unsigned, so -1 becomes 2^32 - 1.
  EXPECT_EQ(GameAnalytics::intToString(-1), "4294967295");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(GameAnalytics::intToString(-2147483647 - 1), "2147483648");
  // This value needs more than 32 bits, and the -1 below becomes 2^64 - 1, so the conversion has
  // to keep the full 64 bits.
  EXPECT_EQ(GameAnalytics::unsignedToString(1234567890123), "1234567890123");
  EXPECT_EQ(GameAnalytics::unsignedToString(-1), "18446744073709551615");
}

}  // namespace
}  // namespace vorrak::test
