/*
 * Shows a summary of one saved game in a paper box, or a spinner or a message in its place. init
 * creates the grid, spinner and error label on top of each other, and setState cross-fades between
 * them. setDescription fills the grid's labels from a description record. Whatever may change a
 * part's size ends in layout, which measures the parts again, resizes the box and centres
 * everything.
 */
#include "ui/SaveGameBundleDescriptionBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/Utility.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "framework/core/Framework.h"
#include "labels/GxLabelTTF.h"
#include "solvane/gx/Properties.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/GridLayout.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr const char* kIcons[] = {"cs_icon_date", "cs_icon_time", "cs_icon_level", "cs_icon_gold", "cs_icon_mobile"};
constexpr const char* kSpinner = "gfx/hud/loading_spinner";
constexpr float kDescriptionBoxFadeTime = 1;
// Marks the fades started by fadeTo, so that one can be stopped without ending the spinner's
// endless rotation.
constexpr int kFadeTag = 0x5b0;

gx::GxLabelTTF* boxLabel(const char* text, int sizeStyle, int colour, const gx::GxSize& dimensions) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(text, getFontForStyle(0), static_cast<float>(getFontSize(sizeStyle)), dimensions, 1, 0);
  label->setColor(getTextColor(colour));
  return label;
}

gx::GxSprite* icon(const char* name) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(name);
  // An empty sprite stands in for a missing frame, so the grid row still gets a node.
  if (!sprite) sprite = gx::GxSprite::create();
  sprite->setScale(0.8f);
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return sprite;
}

// Pads with a zero: 7 becomes "07", while 12 stays "12".
std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof(text), "%02d", value);
  return text;
}

}  // namespace

SaveGameBundleDescriptionBox* SaveGameBundleDescriptionBox::create() {
  auto* box = new SaveGameBundleDescriptionBox();
  if (!box->init()) {
    delete box;
    return nullptr;
  }
  box->autorelease();
  return box;
}

SaveGameBundleDescriptionBox::~SaveGameBundleDescriptionBox() {
  for (gx::GxNode* part : std::initializer_list<gx::GxNode*>{m_background, m_grid, m_spinner, m_errorLabel}) {
    // A part may still be null here when init failed before creating it.
    if (part) part->stopAllActions();
  }
}

bool SaveGameBundleDescriptionBox::init() {
  if (!gx::GxNodeRGBA::init()) return false;
  m_background = solvane::StretchBox::create(
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_paper_250x200"), gx::GxSize(100, 60));
  m_background->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  addChild(m_background, -1);

  for (gx::GxLabelTTF*& label : m_labels) label = boxLabel("", 51, 0, gx::GxSize());
  // Date and time share one grid row: this one-column layout stacks them and is added to the grid
  // as a single cell.
  m_dateColumn = GridLayout::create(1, gx::GxPoint(1, 0.5f), gx::GxRect(0, 0, 0, 5));
  m_dateColumn->addSingleRow(m_labels[kDate]);
  m_dateColumn->addSingleRow(m_labels[kTime]);
  m_dateColumn->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_grid = GridLayout::create(2, gx::GxPoint(0.5f, 0.5f), gx::GxRect(0, 2, 0, 2));
  m_grid->getColumn(1)->setMinWidth(75);
  m_grid->setColumnAlignment(1, gx::GxPoint(1, 0.5f));
  m_grid->addRow(icon(kIcons[0]), m_dateColumn);
  m_grid->addRow(icon(kIcons[1]), m_labels[kPlayTime]);
  m_grid->addRow(icon(kIcons[2]), m_labels[kLevel]);
  m_grid->addRow(icon(kIcons[3]), m_labels[kGold]);
  m_grid->addRow(icon(kIcons[4]), m_labels[kDevice]);
  m_grid->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  addChild(m_grid);

  m_spinner = gx::GxSprite::createWithSpriteFrameName(kSpinner);
  if (!m_spinner) m_spinner = gx::GxSprite::create();
  m_spinner->runAction(gx::GxRepeatForever::create(gx::GxRotateBy::create(1, 360)));
  addChild(m_spinner);

  // A width of 80 with height 0 wraps the message and leaves its height open.
  m_errorLabel = boxLabel(getLocalizedText("T_CLOUD_ERROR_SYNC"), 52, 2, gx::GxSize(80, 0));
  addChild(m_errorLabel);
  enableCascading(this);
  // Comes last because it uses the grid, the date column, the spinner, the error label and the
  // background.
  layout();
  return true;
}

// Nodes without GxRGBAProtocol are skipped. The earlier fade is stopped even for an immediate
// change, since it would otherwise go on and overwrite the new opacity.
void SaveGameBundleDescriptionBox::fadeTo(gx::GxNode* node, bool visible, float duration) {
  auto* coloured = dynamic_cast<gx::GxRGBAProtocol*>(node);
  if (!coloured) return;
  node->stopActionByTag(kFadeTag);
  const unsigned char opacity = visible ? 255 : 0;
  if (duration <= 0) {
    coloured->setOpacity(opacity);
    return;
  }
  node->runAction(gx::GxFadeTo::create(duration, opacity))->setTag(kFadeTag);
}

void SaveGameBundleDescriptionBox::setState(int state) {
  if (state == m_state) return;
  // Leaving the initial state takes effect at once, so the parts that init created do not visibly
  // fade away first. Later changes take one second.
  const float duration = m_state == kInitial ? 0 : kDescriptionBoxFadeTime;
  m_state = state;
  bool grid = false, spinner = false, error = false;
  switch (state) {
    case kNoSave:
      error = true;
      m_errorLabel->setString(getLocalizedText("T_CLOUD_NO_SAVE"));
      break;
    case kDescription:
    case kConflict:
      grid = true;
      break;
    case kBusy:
      spinner = true;
      break;
    case kError:
      error = true;
      m_errorLabel->setString(getLocalizedText("T_CLOUD_ERROR_SYNC"));
      break;
    // Other values, kInitial among them, are stored but leave the parts as they are.
    default:
      return;
  }
  fadeTo(m_background, true, duration);
  fadeTo(m_grid, grid, duration);
  fadeTo(m_spinner, spinner, duration);
  fadeTo(m_errorLabel, error, duration);
  // The error text may just have changed, and its size goes into the size of the box.
  layout();
}

void SaveGameBundleDescriptionBox::setAreaSize(const gx::GxSize& size) {
  m_areaSize = size;
  layout();
}

void SaveGameBundleDescriptionBox::setDescription(const SaveGameBundleDescription& description) {
  solvane::Properties lines;
  // The description text holds key and value pairs split at ':'. A missing Level or Gold reads as
  // 0.
  lines.loadFromString(description.description, ':');
  const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(description.timestamp));
  m_labels[kDate]->setString(zqutil::Framework::formatTimestampToLocalizedDate(when).c_str());
  // The timestamp is in milliseconds, while time_t counts seconds. localtime_r converts it to the
  // device's time zone, and the hour is shown on a 24-hour clock.
  const time_t seconds = static_cast<time_t>(description.timestamp / 1000);
  struct tm local;
  localtime_r(&seconds, &local);
  m_labels[kTime]->setString((twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min)).c_str());
  // Play time is in seconds and is shown as hours and minutes, dropping the rest: 7384 gives 7384
  // / 3600 = 2 and 184 / 60 = 3, so "2:03". A negative value shows as "0:00".
  const int64_t playTime = std::max<int64_t>(description.value, 0);
  m_labels[kPlayTime]->setString(
      (std::to_string(playTime / 3600) + ":" + twoDigits(static_cast<int>(playTime % 3600 / 60))).c_str());
  m_labels[kLevel]->setString(Utility::formatNumber(lines.getInt("Level", 0)).c_str());
  m_labels[kGold]->setString(Utility::formatNumber(lines.getInt("Gold", 0)).c_str());
  gx::GxLabelTTF* device = m_labels[kDevice];
  // Clears the wrap width left by an earlier description, so that the text is measured at its
  // natural width. It is wrapped again only if it exceeds m_maxLabelWidth.
  device->setDimensions(gx::GxSize());
  device->setString(lines.getString("Created on").c_str());
  if (device->getContentSize().width > m_maxLabelWidth) device->setDimensions(gx::GxSize(m_maxLabelWidth, 0));
  // Both layouts are marked, because the date column is nested in the grid and its size affects
  // the grid's.
  m_dateColumn->markDirty();
  m_grid->markDirty();
  layout();
}

void SaveGameBundleDescriptionBox::layout() {
  // The inner column goes first, since the grid needs its final size to lay out the first row.
  m_dateColumn->updateLayout();
  m_grid->updateLayout();
  const gx::GxSize grid = m_grid->getContentSize();
  const gx::GxSize error = m_errorLabel->getContentSize();
  // Takes the larger of grid and message whichever is visible, so fading between them does not by
  // itself resize the box. m_areaSize is added as padding: a grid of 100 x 80, a message of 80 x
  // 30 and an area of 20 x 10 give 120 x 90.
  const gx::GxSize size(std::max(grid.width, error.width) + m_areaSize.width,
                        std::max(grid.height, error.height) + m_areaSize.height);
  setContentSize(size);
  const gx::GxPoint centre(size.width / 2, size.height / 2);
  m_background->setContentSize(size);
  m_background->setPosition(centre);
  m_grid->setPosition(centre);
  m_spinner->setPosition(centre);
  m_errorLabel->setPosition(centre);
}

}  // namespace vorrak
