/*
 * Keeps a panel at the right edge of the screen with a row for each listed quest, or a text when
 * there is none. The layer's origin is the seam between the tab on its left and the box on its
 * right, so shifting the layer by the box's width opens or closes it. Quest callbacks and
 * setCustomText only set flags; update reads them and opens the panel, bounces it shut and open
 * again, or rebuilds it in place with a glow. setState slides to the spot given by placeForState,
 * and onSlideEnd completes a bounce. A timer of 0 means no time limit.
 */
#include "hud/QuestObjectiveFrame.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "battle/Utility.h"
#include "core/StringHelpers.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "input/GxTouch.h"
#include "labels/GxLabelTTF.h"
#include "quests/Quest.h"
#include "quests/QuestHandler.h"
#include "quests/QuestTracker.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/GridLayout.h"

namespace vorrak {

namespace {

constexpr char kTabFrame[] = "hud_ingame_sidemenupart_r";
constexpr char kGlowFrame[] = "hud_ingame_sidemenupart_glow";
constexpr char kBoxFrame[] = "UI_red_90x90";
constexpr char kGenericText[] = "T_GAME_QUEST_INGAME_GENERIC_TEXT";
constexpr char kTapSound[] = "menu/sfx_button_small";
constexpr int kQuestFrameTouchPriority = -90;
constexpr int kTitleFontStyle = 0;
constexpr int kTitleSizeStyle = 6;
constexpr int kGenericTextColour = 3;
constexpr float kGlowInSeconds = 1.8f;
constexpr float kGlowOutSeconds = 1.0f;
constexpr float kGlowStopSeconds = 0.2f;
/// Room between the rows' cells: left, bottom, right, top.
const gx::GxRect kQuestCellPadding(4, 2, 4, 2);

gx::GxSprite* questFrameSprite(const char* frame) {
  // An empty sprite stands in for a missing frame, so init can use the result unchecked.
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frame);
  return sprite ? sprite : gx::GxSprite::create();
}

gx::GxLabelTTF* questFrameLabel(const std::string& text) {
  return gx::GxLabelTTF::create(text.c_str(), getFontForStyle(kTitleFontStyle),
                                static_cast<float>(getFontSize(kTitleSizeStyle)));
}

}  // namespace

QuestObjectiveFrame* QuestObjectiveFrame::create(QuestHandler* questHandler) {
  auto* frame = new QuestObjectiveFrame(questHandler);
  return gx::gxCreated(frame, frame->init());
}

bool QuestObjectiveFrame::init() {
  if (!gx::GxLayer::init()) return false;
  m_background = questFrameSprite(kTabFrame);
  // Right-anchored at the origin, the tab keeps its place beside the box whatever the box's width.
  m_background->setAnchorPoint({1, 0.5f});
  m_background->setPosition({0, 0});
  addChild(m_background, 1);
  const gx::GxSize tab = m_background->getContentSize();
  const gx::GxPoint centre(tab.width / 2, tab.height / 2);

  m_glow = questFrameSprite(kGlowFrame);
  m_glow->setAnchorPoint({0.5f, 0.5f});
  m_glow->setPosition(centre);
  m_glow->setVisible(false);
  m_glow->setOpacity(0);
  m_background->addChild(m_glow);

  m_openButton = createMenuButton("hud_ingame_sidemenu_arrow_r", "hud_ingame_sidemenu_arrow_r_in", nullptr,
                                  [this](MenuButton*) { onOpenArrow(); });
  m_closeButton = createMenuButton("hud_ingame_sidemenu_arrow_l", "hud_ingame_sidemenu_arrow_l_in", nullptr,
                                   [this](MenuButton*) { onCloseArrow(); });
  // Both arrows share one spot; updateButtons shows one of them at a time.
  for (MenuButton* button : {m_openButton, m_closeButton}) {
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(centre);
    m_background->addChild(button, 1);
  }

  m_grid = GridLayout::create(2, {0, 0.5f}, kQuestCellPadding);
  if (!m_grid) return false;
  m_grid->setColumnAlignment(1, {1, 0.5f});
  m_grid->setAnchorPoint({0.5f, 0.5f});
  addChild(m_grid, 1);
  // Comes before slide, because the open position depends on the box's width.
  rebuildContent();
  slide(0);
  setTouchPriority(kQuestFrameTouchPriority);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  return true;
}

void QuestObjectiveFrame::onEnter() {
  gx::GxLayer::onEnter();
  // Registered only while on stage; onExit takes the listener out again.
  if (m_questHandler) m_questHandler->addListener(this);
  // Set directly instead of through setState, so the tab is in place at once without sliding in.
  if (m_state == kOutOfSight && hasSomethingToShow()) {
    m_state = kCollapsed;
    slide(0);
  }
  // Quests may have changed while the frame was off stage and got no callbacks.
  rebuildContent();
  scheduleUpdate();
}

void QuestObjectiveFrame::onExit() {
  gx::GxLayer::onExit();
  if (m_questHandler) m_questHandler->removeListener(this);
  unscheduleUpdate();
}

bool QuestObjectiveFrame::isListed(const QuestTracker& tracker) {
  // State 0 keeps a tracker out even when its quest is visible.
  return tracker.getQuest() && tracker.getQuest()->visible && tracker.getState() != 0;
}

bool QuestObjectiveFrame::hasSomethingToShow() const {
  // A custom text counts as content. The generic text does not, so a collapsed frame with nothing
  // else to show does not open by itself.
  if (!m_customText.empty()) return true;
  if (!m_questHandler) return false;
  for (const auto& tracker : m_questHandler->getTrackers()) {
    if (isListed(*tracker)) return true;
  }
  return false;
}

void QuestObjectiveFrame::rebuildContent() {
  if (m_box) m_box->removeFromParentAndCleanup(true);
  // The pointer is no owner, so it must not outlast the removal.
  m_box = nullptr;
  m_grid->removeAllRows();
  const float wrapWidth = Utility::getVisibleRect().size.width / 3;
  bool questRows = false;
  if (m_questHandler) {
    for (const auto& tracker : m_questHandler->getTrackers()) {
      if (!isListed(*tracker)) continue;
      const Quest& quest = *tracker->getQuest();
      const std::string title = trimString(getLocalizedText(quest.title.c_str()));
      gx::GxLabelTTF* label = questFrameLabel(title);
      // Measured on one line first: a fixed wrap width from the start would make even a short
      // title take up that full width in the grid.
      if (label->getContentSize().width > wrapWidth) {
        label = gx::GxLabelTTF::create(title.c_str(), getFontForStyle(kTitleFontStyle),
                                       static_cast<float>(getFontSize(kTitleSizeStyle)), gx::GxSize(wrapWidth, 0),
                                       gx::kGxTextAlignmentLeft);
      }
      gx::GxNode* progressLabel = nullptr;
      const std::pair<int32_t, int32_t> progress = tracker->getProgress();
      // The second cell stays null for a quest that is not counted and for a progress of 0 / 0.
      if (quest.counted && progress != std::pair<int32_t, int32_t>(0, 0)) {
        progressLabel = questFrameLabel(std::to_string(progress.first) + " / " + std::to_string(progress.second));
      }
      m_grid->addRow(label, progressLabel);
      questRows = true;
    }
  }
  if (!questRows) {
    gx::GxLabelTTF* text = questFrameLabel(m_customText.empty() ? getLocalizedText(kGenericText) : m_customText);
    text->setColor(getTextColor(kGenericTextColour));
    m_grid->addRow(text, nullptr);
  }
  // Lets setCustomText skip the refresh while quest rows are showing.
  m_showsText = !questRows;
  m_grid->updateLayout();

  const gx::GxSize grid = m_grid->getContentSize();
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kBoxFrame);
  const gx::GxSize full = frame ? frame->getOriginalSize() : gx::GxSize();
  // Adds two ninths of the frame's size as margin and never goes below the frame itself. With a
  // frame 90 wide, a grid of 200 gives 220, while a grid of 50 gives 70 and is raised to 90. The
  // height is also at least the tab's.
  const float width = std::max(grid.width + 2 * full.width / 9, full.width);
  const float height =
      std::max({grid.height + 2 * full.height / 9, full.height, m_background->getContentSize().height});
  m_box = solvane::StretchBox::create(frame, gx::GxSize(width, height));
  m_box->setAnchorPoint({0, 0});
  m_box->setPosition({0, -height / 2});
  addChild(m_box, 0);
  m_grid->setPosition({width / 2, 0});
  // The new rows already hold whatever asked for a refresh.
  m_needsShow = false;
}

void QuestObjectiveFrame::setState(int state) {
  if (state == m_state) return;
  m_state = state;
  // Must come before the slide, whose target depends on the new box's width.
  if (state == kOpen && m_needsShow) rebuildContent();
  slide(kSlideSeconds);
  stopGlow();
}

void QuestObjectiveFrame::openFor(float seconds) {
  // On a panel that is already open only the timer changes, since setState ignores an unchanged
  // state.
  m_timer = seconds;
  setState(kOpen);
}

void QuestObjectiveFrame::hide(float seconds) {
  if (m_hidden) return;
  // Hiding overrides the position but not the state, which may change in the meantime; show then
  // slides to wherever the state belongs.
  m_hidden = true;
  slide(seconds);
}

void QuestObjectiveFrame::show(float seconds) {
  if (!m_hidden) return;
  m_hidden = false;
  slide(seconds);
}

void QuestObjectiveFrame::setCustomText(const std::string& text) {
  if (text == m_customText) return;
  m_customText = text;
  if (m_showsText) m_needsShow = true;
}

namespace {

bool isVisibleFrameQuest(QuestTracker* quest) { return quest && quest->getQuest() && quest->getQuest()->visible; }

constexpr int32_t kQuestFrameRunning = 1;

}  // namespace

void QuestObjectiveFrame::questStarted(QuestTracker* quest) {
  if (isVisibleFrameQuest(quest) && quest->getState() == kQuestFrameRunning) m_needsShow = true;
}

void QuestObjectiveFrame::questStateChanged(QuestTracker* quest, int state) {
  if (isVisibleFrameQuest(quest) && quest->getState() == kQuestFrameRunning) m_countsChanged = true;
}

void QuestObjectiveFrame::questFinished(QuestTracker* quest) {
  // Unlike the two callbacks above, this one does not ask for the running state.
  if (isVisibleFrameQuest(quest)) m_needsShow = true;
}

// With the right edge at 480, a tab of 30 and a box of 150: collapsed is x = 480, with the tab at
// 450 to 480 and the box beyond the edge; open is 330, with the box ending at 480; hidden or out
// of sight is 510, where the tab is gone too.
gx::GxPoint QuestObjectiveFrame::placeForState() const {
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  const float x = visible.getMaxX();
  const float y = visible.getMidY();
  const float tab = m_background->getContentSize().width;
  if (m_hidden) return {x + tab, y};
  switch (m_state) {
    case kOpen:
      return {x - (m_box ? m_box->getContentSize().width : 0), y};
    case kCollapsed:
    case kBouncing:
      return {x, y};
    default:
      return {x + tab, y};
  }
}

void QuestObjectiveFrame::slide(float duration) {
  updateButtons();
  // Also drops the end step of a slide still running, so onSlideEnd is called only for the latest
  // one.
  stopAllActions();
  if (duration <= 0) {
    setPosition(placeForState());
    m_animating = false;
    return;
  }
  m_animating = true;
  runAction(
      gx::GxSequence::createWithTwoActions(gx::GxEaseSineOut::create(gx::GxMoveTo::create(duration, placeForState())),
                                           solvane::LambdaAction::create([this] { onSlideEnd(); })));
}

void QuestObjectiveFrame::onSlideEnd() {
  m_animating = false;
  if (m_state == kCollapsed) updateButtons();
  if (m_state != kBouncing) return;
  // The bounce ends open, for at least the usual time unless it was opened by hand.
  if (m_timer != 0) m_timer = std::max(m_timer, kOpenSeconds);
  setState(kOpen);
}

void QuestObjectiveFrame::updateButtons() {
  const bool open = m_state == kOpen;
  m_openButton->setVisible(!open);
  m_openButton->setClickable(!open);
  m_closeButton->setVisible(open);
  m_closeButton->setClickable(open);
}

void QuestObjectiveFrame::startGlow() {
  // The glow belongs to a tab at rest; in other states or during a slide the call ends it instead.
  if (m_state != kCollapsed || m_animating) {
    stopGlow();
    return;
  }
  // A pulse already running goes on without a restart.
  if (m_glowing) return;
  m_glowing = true;
  // Ends a fade-out left over from stopGlow, whose last step would hide the glow again.
  m_glow->stopAllActions();
  m_glow->setVisible(true);
  m_glow->runAction(gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(gx::GxEaseSineOut::create(gx::GxFadeTo::create(kGlowInSeconds, 255)),
                                           gx::GxEaseSineIn::create(gx::GxFadeTo::create(kGlowOutSeconds, 0)))));
}

void QuestObjectiveFrame::stopGlow() {
  if (!m_glowing) return;
  m_glowing = false;
  m_glow->stopAllActions();
  m_glow->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineIn::create(gx::GxFadeTo::create(kGlowStopSeconds, 0)), gx::GxHide::create()));
}

void QuestObjectiveFrame::onOpenArrow() {
  if (m_animating || m_state == kOutOfSight) return;
  // Opened by hand, so the panel gets no time limit.
  m_timer = 0;
  setState(kOpen);
}

void QuestObjectiveFrame::onCloseArrow() {
  if (m_animating) return;
  m_timer = 0;
  setState(kCollapsed);
}

bool QuestObjectiveFrame::isInBox(gx::GxTouch* touch) const {
  if (!m_box) return false;
  // Tested in the box's own coordinates, so the layer's position needs no correction; the tab is
  // not part of the area.
  const gx::GxPoint point = m_box->convertToNodeSpace(touch->getLocation());
  const gx::GxSize size = m_box->getContentSize();
  return gx::GxRect(0, 0, size.width, size.height).containsPoint(point);
}

bool QuestObjectiveFrame::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  return !m_animating && isInBox(touch);
}

void QuestObjectiveFrame::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  // Letting go outside the box or during a bounce does nothing.
  if (!isInBox(touch) || (m_state != kCollapsed && m_state != kOpen)) return;
  SoundSystem::getInstance()->playSound(kTapSound);
  m_timer = 0;
  setState(m_state == kCollapsed ? kOpen : kCollapsed);
}

void QuestObjectiveFrame::update(float dt) {
  if (m_questHandler) {
    size_t index = 0;
    for (const auto& tracker : m_questHandler->getTrackers()) {
      const Quest* quest = tracker->getQuest();
      if (!quest || !quest->visible) continue;
      // index counts visible quests only, the same filter that fills m_lastProgress below, so the
      // two line up. For a hidden, a visible uncounted and a visible counted quest in that order,
      // the counted one has index 1.
      if (quest->counted && (index >= m_lastProgress.size() || m_lastProgress[index] != tracker->getProgress())) {
        m_countsChanged = true;
      }
      ++index;
    }
    if (m_countsChanged) {
      m_lastProgress.clear();
      for (const auto& tracker : m_questHandler->getTrackers()) {
        if (tracker->getQuest() && tracker->getQuest()->visible) m_lastProgress.push_back(tracker->getProgress());
      }
      // Rows are not swapped while the box is out or moving; the change is turned into a request
      // to show, which ends in a rebuild when the panel opens.
      if (m_state == kOpen || m_state == kBouncing || m_animating) m_needsShow = true;
    }
  }
  if (m_needsShow) {
    updateButtons();
    m_countsChanged = false;
    if (m_state == kOutOfSight || m_state == kCollapsed) {
      // With nothing to show the flag stays set, and the test is repeated on the next frame.
      if (hasSomethingToShow()) {
        m_timer = kOpenSeconds;
        setState(kOpen);
      }
    } else if (m_state == kOpen) {
      if (m_timer != 0) m_timer = std::max(m_timer, kOpenSeconds);
      // m_needsShow stays set during the bounce, so setState rebuilds the rows when onSlideEnd
      // reopens the panel, at the moment the box is beyond the edge.
      setState(kBouncing);
    }
  }
  // Reached when no show was asked for: new counts go into the closed box, and a collapsed tab
  // glows instead of opening.
  if (m_countsChanged) {
    rebuildContent();
    startGlow();
    m_countsChanged = false;
  }
  // Time spent hidden is not deducted. The timer is put back to exactly 0 on expiry, because a
  // negative rest would still count as a limit.
  if (!m_hidden && m_state == kOpen && m_timer != 0) {
    m_timer -= dt;
    if (m_timer <= 0) {
      m_timer = 0;
      setState(kCollapsed);
    }
  }
}

}  // namespace vorrak
