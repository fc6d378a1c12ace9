#ifndef VORRAK_UI_CUTSCENEREPLAYPANEL_H
#define VORRAK_UI_CUTSCENEREPLAYPANEL_H

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/UiState.h"

namespace gx {
class GxNode;
class GxScene;
}  // namespace gx

namespace vorrak {

class DataChunk;
class GxScrollLayer;
class MenuButton;

/// The main menu's side panel for watching the cinematic sequences again: it slides in from the
/// right with a list in which every sequence the player has earned is a button, the others grey
/// text. A touch outside the list closes it.
class CutsceneReplayPanel : public util::UiState {
 public:
  struct Entry {
    std::string titleKey;
    std::string scriptFile;
    std::string questId;         ///< empty: always available
    gx::GxNode* node = nullptr;  ///< retained: the button or the grey label
  };
  /// Makes the cinematic scene of a script file, which shows a new main menu afterwards.
  using CinematicSceneFactory = std::function<gx::GxScene*(const std::string& scriptFile)>;

  static constexpr int kTouchPriority = -40;
  static constexpr int kEntryTouchPriority = -50;

  ~CutsceneReplayPanel() override;
  /// Null when the panel cannot be made.
  static CutsceneReplayPanel* create();
  bool init() override;

  /// The scene flow's maker of cinematic scenes; without one an entry only logs.
  static void setCinematicSceneFactory(CinematicSceneFactory factory);
  /// The ids of the ended quests in a world-map save (its quest handler's first list), added to
  /// `quests`. False, with one log line and nothing added, when the list is damaged; true and
  /// nothing added when the save has no quest handler.
  static bool readEndedQuests(DataChunk* worldMap, std::set<std::string>& quests);
  /// Replaces the ended quests with those of "worldmap.sav" (or its ".bak"); a missing or
  /// damaged save leaves them as they were.
  void loadEndedQuests();
  /// The entry buttons' action: the cinematic of the sender's entry, after a 1 s fade, once the
  /// panel has arrived.
  void startCutscene(MenuButton* sender);

  /// Takes the touches the list leaves, once it has arrived.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Closes the panel.
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Slides in from the right edge in 0.25 s.
  void fadeIn() override;
  /// Slides out to the right edge in 0.25 s, then leaves its parent.
  void fadeOut() override;

  const std::vector<Entry>& getEntries() const { return m_entries; }
  const std::set<std::string>& getEndedQuests() const { return m_endedQuests; }
  bool isActive() const { return m_active; }
  GxScrollLayer* getList() const { return m_list; }

 private:
  void arrived() { m_active = true; }
  float areaRight() const;

  std::vector<Entry> m_entries;
  std::set<std::string> m_endedQuests;
  bool m_active = false;
  GxScrollLayer* m_list = nullptr;  ///< a child
};

}  // namespace vorrak

#endif
