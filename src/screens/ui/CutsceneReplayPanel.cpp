/*
 * Lists the cinematic sequences in a panel at the right edge and starts the one that is tapped.
 * init reads the ended quests from the world-map save, turns each table row into a button or a
 * grey label, and hands them to a scroll list. fadeIn moves the whole panel into view, and only
 * its last action sets m_active, which both the panel's touches and startCutscene depend on;
 * fadeOut clears it first. The scene factory is shared by all panels and has to be set before a
 * tap can start anything.
 */
#include "ui/CutsceneReplayPanel.h"

#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "data/Localization.h"
#include "data/SaveGames.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/GxScrollLayer.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "layers/GxLayerGradient.h"
#include "solvane/gx/LambdaAction.h"
#include "sound/BackgroundMusicManager.h"
#include "transitions/GxTransitionFade.h"
#include "ui/MenuButtonLabel.h"

namespace vorrak {

namespace {

struct Sequence {
  const char* titleKey;
  const char* scriptFile;
  const char* questId;
};

// The list shows the sequences in this order. A row's quest id has to match the id in the save
// exactly, or the row stays locked; an empty id needs no quest.
const Sequence kSequences[] = {
    {"T_GAME_CUTSCENE_INTRO_1", "gfx/cinegraphs/intro/intro_sequence_standard.csv", ""},
    {"T_GAME_CUTSCENE_INTRO_2", "gfx/cinegraphs/intro/intro_sequence_new_game.csv", "GAME_START"},
    {"T_GAME_CUTSCENE_QUESTLINE_HENLEIGH_OUTRO", "gfx/cinegraphs/quests/outro_sequence_necro.csv",
     "HENLEIGH_QUESTLINE"},
    {"T_GAME_CUTSCENE_QUESTLINE_ISHALDUR_OUTRO", "gfx/cinegraphs/quests/outro_sequence_ishaldur.csv",
     "ISHALDUR_QUESTLINE"},
    {"T_GAME_CUTSCENE_QUESTLINE_KARLAHAN_OUTRO", "gfx/cinegraphs/quests/outro_sequence_karlahan.csv", "KARLAHAN_04"},
    {"T_GAME_CUTSCENE_QUESTLINE_COLD_DEATH_OUTRO", "gfx/cinegraphs/quests/outro_sequence_winter.csv",
     "COLD_DEATH_04"},
};

constexpr const char* kWorldMapSave = "worldmap.sav";
constexpr const char* kTitleKey = "T_GAME_CUTSCENES_MENU_TITLE";
const gx::gxColor4B kPanelColour = {24, 0, 0, 224};
const gx::gxColor4B kShadowEnd = {24, 0, 0, 0};
constexpr float kWidthFactor = 1.3f;
constexpr float kShadowWidth = 100;
constexpr float kTopMargin = 10;
constexpr float kReplaySlideSeconds = 0.25f;
constexpr float kFadeSeconds = 1.0f;
constexpr int kEntryFontStyle = 0;
constexpr int kEntrySizeStyle = 4;
constexpr int kLockedColour = 6;
constexpr int kUnlockedColour = 5;
constexpr int kTitleFontStyle = 4;
constexpr int kTitleSizeStyle = 0;
constexpr int kTitleColour = 5;

CutsceneReplayPanel::CinematicSceneFactory& cinematicSceneFactory() {
  // Created on first use, so it can be set at any point of the program's start. It begins empty,
  // and startCutscene checks for that.
  static CutsceneReplayPanel::CinematicSceneFactory factory;
  return factory;
}

}  // namespace

CutsceneReplayPanel::~CutsceneReplayPanel() {
  for (Entry& entry : m_entries) GX_SAFE_RELEASE(entry.node);
}

CutsceneReplayPanel* CutsceneReplayPanel::create() {
  auto* panel = new CutsceneReplayPanel();
  return gx::gxCreated(panel, panel->init());
}

void CutsceneReplayPanel::setCinematicSceneFactory(CinematicSceneFactory factory) {
  cinematicSceneFactory() = std::move(factory);
}

bool CutsceneReplayPanel::readEndedQuests(DataChunk* worldMap, std::set<std::string>& quests) {
  DataChunk* handler = worldMap ? worldMap->getChild(kQuestHandlerChunk) : nullptr;
  DataChunk* lists = handler ? handler->getChild(kQuestListsChunk) : nullptr;
  if (!lists) return true;
  const std::string payload = lists->getPayload();
  DataChunkInputStream* in = lists->getInputStream();
  // The count is read as unsigned: the bytes FF FF mean 65535 and not -1, which would get past the
  // upper limit below.
  const auto count = static_cast<uint16_t>(in->readShort());
  // Every id takes at least its 4-byte length.
  if (in->hasFailed() || count > (payload.size() - 2) / 4) {
    gx::engineLog("CutsceneReplayPanel: the ended-quests list of %s claims %u ids in %zu bytes; ignored", kWorldMapSave,
              count, payload.size());
    return false;
  }
  // The ids are gathered apart and merged only after the last check, so a list that breaks off
  // halfway leaves the caller's set untouched. Ids that occur twice collapse into one.
  std::set<std::string> read;
  for (uint16_t i = 0; i < count; ++i) read.insert(in->readString());
  if (in->hasFailed()) {
    gx::engineLog("CutsceneReplayPanel: the ended-quests list of %s ends early; ignored", kWorldMapSave);
    return false;
  }
  quests.insert(read.begin(), read.end());
  return true;
}

void CutsceneReplayPanel::loadEndedQuests() {
  DataChunk* worldMap = DataChunk::loadFromFile(SaveGames::getFilePath(kWorldMapSave));
  // readEndedQuests also returns true for a save without a quest handler. Without this test such a
  // save would replace the known quests with an empty set.
  if (!worldMap || !worldMap->getChild(kQuestHandlerChunk)) return;
  std::set<std::string> quests;
  if (readEndedQuests(worldMap, quests)) m_endedQuests = std::move(quests);
}

bool CutsceneReplayPanel::init() {
  if (!UiState::init()) return false;
  const gx::GxRect area = Utility::getVisibleRectWithoutBanner();
  const float right = area.getMaxX();
  loadEndedQuests();
  for (const Sequence& sequence : kSequences) m_entries.push_back({sequence.titleKey, sequence.scriptFile, sequence.questId});

  const char* font = getFontForStyle(kEntryFontStyle);
  const auto size = static_cast<float>(getFontSize(kEntrySizeStyle));
  float width = 0;
  for (Entry& entry : m_entries) {
    const char* title = getLocalizedText(entry.titleKey.c_str());
    // Only a quest id that is set and not among the ended quests locks an entry. With no save
    // read, the rows with an empty id are the only buttons.
    const bool locked = !entry.questId.empty() && m_endedQuests.count(entry.questId) == 0;
    gx::GxNode* node = nullptr;
    if (locked) {
      gx::GxLabelTTF* label = gx::GxLabelTTF::create(title, font, size);
      if (label) label->setColor(getTextColor(kLockedColour));
      node = label;
    } else {
      MenuButtonLabel* button = MenuButtonLabel::create(
          title, font, 0, this, static_cast<MenuButton::Selector>(&CutsceneReplayPanel::startCutscene), size);
      if (button) {
        button->setColor(getTextColor(kUnlockedColour));
        button->setTouchPriority(kEntryTouchPriority);
      }
      node = button;
    }
    // A label that cannot be drawn leaves a gap, not a hole in the list.
    if (!node) node = gx::GxNode::create();
    // The entry keeps its own reference, because the node gets a parent only further down and
    // startCutscene later finds the entry by this pointer.
    entry.node = node;
    node->retain();
    width = std::max(width, node->getContentSize().width);
  }
  // The widest title sets the panel's width plus 30 percent: 200 becomes 260, which leaves 30 on
  // either side of the centred text.
  width *= kWidthFactor;

  gx::GxLayerColor* background = gx::GxLayerColor::create(kPanelColour, width, area.size.height);
  background->setAnchorPoint(gx::GxPoint(0, 0));
  // Children are laid out where they belong once the panel rests at x = 0. With the right edge at
  // 480 and a width of 260, the background starts at 220 and the shadow covers 120 to 220.
  background->setPosition(gx::GxPoint(right - width, 0));
  addChild(background, -1);
  // The gradient runs leftwards, from the panel's colour at its edge to the same colour fully
  // transparent.
  gx::GxLayerGradient* shadow = gx::GxLayerGradient::create(kPanelColour, kShadowEnd, gx::GxPoint(-1, 0));
  shadow->setContentSize(gx::GxSize(kShadowWidth, area.size.height));
  shadow->setAnchorPoint(gx::GxPoint(0, 0));
  shadow->setPosition(gx::GxPoint(right - width - kShadowWidth, 0));
  addChild(shadow, -1);

  float y = area.size.height - kTopMargin;
  if (gx::GxLabelTTF* title = gx::GxLabelTTF::create(getLocalizedText(kTitleKey), getFontForStyle(kTitleFontStyle),
                                                     static_cast<float>(getFontSize(kTitleSizeStyle)))) {
    const float height = title->getContentSize().height;
    title->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    title->setPosition(gx::GxPoint(right - width / 2, y - height / 2));
    title->setColor(getTextColor(kTitleColour));
    addChild(title);
    // One title height for the title and one as a gap. In an area 320 high with a title of 30, y
    // goes from 310 to 250, which becomes the list's height; without a title the list gets the
    // whole 310.
    y -= 2 * height;
  }

  std::vector<gx::GxNode*> rows;
  for (Entry& entry : m_entries) {
    const float height = entry.node->getContentSize().height;
    // Each entry sits in a row as wide as the panel, so titles of different lengths are centred on
    // one line.
    gx::GxLayer* row = gx::GxLayer::create();
    row->setContentSize(gx::GxSize(width, height));
    row->setAnchorPoint(gx::GxPoint(0, 0));
    entry.node->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    entry.node->setPosition(gx::GxPoint(width / 2, height / 2));
    row->addChild(entry.node);
    rows.push_back(row);
  }
  // Clipped, so what is scrolled out of the view does not draw over the title.
  m_list = GxScrollLayer::create(gx::GxSize(width, y), GxScrollLayer::kVertical, true, 0, rows, gx::GxPoint(),
                                 gx::GxSize());
  m_list->setAnchorPoint(gx::GxPoint(0, 0));
  m_list->setPosition(gx::GxPoint(right - width, 0));
  m_list->setTouchPriority(GxScrollLayer::kDefaultTouchPriority);
  addChild(m_list);

  // Lower numbers are asked first, so the entry buttons at -50 get a touch before the panel at
  // -40, which would close on it.
  setTouchPriority(kTouchPriority);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  return true;
}

float CutsceneReplayPanel::areaRight() const { return Utility::getVisibleRectWithoutBanner().getMaxX(); }

void CutsceneReplayPanel::startCutscene(MenuButton* sender) {
  // During either slide a tap on a button is ignored, so a cutscene cannot start from a panel that
  // is still moving.
  if (!m_active) return;
  // The button carries no data of its own; its address identifies the entry. Grey labels are no
  // buttons and do not get here.
  const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                  [sender](const Entry& candidate) { return candidate.node == sender; });
  if (entry == m_entries.end()) return;
  // An unset factory and a factory that returns null end the same way: the panel stays open and
  // the music plays on, as both are touched only after the scene exists.
  gx::GxScene* scene = cinematicSceneFactory() ? cinematicSceneFactory()(entry->scriptFile) : nullptr;
  if (!scene) {
    gx::engineLog("CutsceneReplayPanel: no cinematic scene for %s", entry->scriptFile.c_str());
    return;
  }
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kFadeSeconds, scene));
  BackgroundMusicManager::getInstance()->stopAll();
}

// Before arrival the touch is not claimed, so gxTouchEnded cannot close a panel that is still
// sliding in.
bool CutsceneReplayPanel::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) { return m_active; }

void CutsceneReplayPanel::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) { close(); }

void CutsceneReplayPanel::fadeIn() {
  // Shifting the panel by the right edge puts all of it out of view: with an edge at 480, the
  // shadow's left side moves from 120 to 600. The slide then ends at 0, where the children's
  // positions are right.
  setPosition(gx::GxPoint(areaRight(), 0));
  runAction(gx::GxSequence::create(gx::GxEaseSineOut::create(gx::GxMoveTo::create(kReplaySlideSeconds, gx::GxPoint(0, 0))),
                                   solvane::LambdaAction::create([this] { arrived(); }), nullptr));
}

void CutsceneReplayPanel::fadeOut() {
  // If the panel closes while still sliding in, the pending call to arrived would make it active
  // again, so the old actions have to go before m_active is cleared.
  stopAllActions();
  m_active = false;
  runAction(gx::GxSequence::create(
      gx::GxEaseSineIn::create(gx::GxMoveTo::create(kReplaySlideSeconds, gx::GxPoint(areaRight(), 0))),
      zqutil::GxActionSuicide::create(), nullptr));
}

}  // namespace vorrak
