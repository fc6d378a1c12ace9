/*
 * Builds a scrolling-style column of mission rows once, from the missions and states found at
 * creation. Missions are split into mandatory and optional sections, each a header followed by
 * rows. Headers and row pieces go through place, which stacks them downwards and keeps the running
 * height in m_height, so the order of those calls is the order on screen. Names and icons are
 * positioned directly against the row's middle. Colour and opacity calls are passed on to the
 * children.
 */
#include "ui/MissionLog.h"

#include <algorithm>
#include <string>

#include "framework/core/GxOutlineLabelTTF.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "quests/ScriptMission.h"
#include "base/GxArray.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {

// A child with this tag is left out by setOpacity and keeps its own opacity.
constexpr int kOpaqueTag = 250;
constexpr gx::gxColor3B kMissionHeaderColour{119, 119, 119};
constexpr gx::gxColor3B kMissionOutlineColour{80, 70, 40};
constexpr int kMissionNameSizeStyle = 12;
/// A name up to this many top pieces tall fits between the top and bottom pieces.
constexpr float kMissionNameFit = 1.8f;

// A missing frame gives an empty sprite, so the row code can measure and place it without a null
// check.
gx::GxSprite* missionSprite(const std::string& frame) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frame.c_str());
  return sprite ? sprite : gx::GxSprite::create();
}

gx::GxRGBAProtocol* rgbaOf(gx::GxObject* child) { return dynamic_cast<gx::GxRGBAProtocol*>(child); }

}  // namespace

MissionLog* MissionLog::create(float widthFactor) {
  auto* log = new MissionLog();
  return gx::gxCreated(log, log->initWithWidthFactor(widthFactor));
}

MissionLog::~MissionLog() {
  // Balances the retain made for each entry in initWithWidthFactor, including missions that got no
  // row.
  for (auto& entry : m_missions) entry.second->release();
}

bool MissionLog::initWithWidthFactor(float widthFactor) {
  if (!gx::GxNodeRGBA::init()) return false;
  m_widthFactor = widthFactor;
  m_missions = MissionManager::getInstance()->getMissions();
  for (auto& entry : m_missions) entry.second->retain();
  std::vector<ScriptMission*> mandatory;
  std::vector<ScriptMission*> optional;
  for (const auto& entry : m_missions) {
    ScriptMission* mission = entry.second;
    // Missions without a name or not yet active get no row. A section left empty by this gets no
    // header either.
    if (mission->getName().empty() || mission->getState() == kMissionInactive) continue;
    (mission->isMandatory() ? mandatory : optional).push_back(mission);
  }
  if (!mandatory.empty()) addSection(mandatory, true);
  if (!optional.empty()) addSection(optional, false);
  return true;
}

void MissionLog::addSection(const std::vector<ScriptMission*>& missions, bool gold) {
  const std::string header = std::string(" ") + getLocalizedText("");
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(header.c_str(), getFontForStyle(0), static_cast<float>(getFontSize(kMissionNameSizeStyle)));
  label->setColor(kMissionHeaderColour);
  place(label);
  for (ScriptMission* mission : missions) addRow(mission, gold);
}

void MissionLog::addRow(ScriptMission* mission, bool gold) {
  const std::string frame = std::string("MissionFrame") + (gold ? "Gold" : "Silver");
  // Picks the frame set: a finished gold mission uses "MissionFrameGoldTop1", "MissionFrameGold1"
  // and "MissionFrameGoldBottom1". A failed one uses "2", like one in progress, and differs only
  // by its icon.
  const std::string state = mission->getState() == kMissionDone ? "1" : "2";
  const int32_t id = mission->getId();
  gx::GxSprite* top = missionSprite(frame + "Top" + state);
  gx::GxSprite* middle = missionSprite(frame + state);
  gx::GxSprite* bottom = missionSprite(frame + "Bottom" + state);
  for (gx::GxSprite* piece : {top, middle, bottom}) piece->setScaleX(m_widthFactor);

  const char* iconFrame = mission->getState() == kMissionFailed ? "MissionFailed"
                          : mission->getState() == kMissionDone ? "MissionDone"
                                                                 : "MissionProgress";
  gx::GxSprite* icon = missionSprite(iconFrame);
  const float width = top->getContentSize().width * m_widthFactor;
  // Cut to a whole number: a row 330 wide gives 16.5, so 16. With an icon 40 wide the name then
  // wraps at 330 - 32 - 40 = 258.
  const float margin = static_cast<float>(static_cast<int>(width * 0.05f));
  const gx::GxSize wrap(std::max(0.0f, width - 2 * margin - icon->getContentSize().width), 0);
  zqutil::GxOutlineLabelTTF* name = zqutil::GxOutlineLabelTTF::create(
      mission->getName().c_str(), wrap, gx::kGxTextAlignmentLeft, getFontForStyle(0), 2,
      static_cast<float>(getFontSize(kMissionNameSizeStyle)));

  // A name up to 1.8 top pieces tall sits across the seam of the top and bottom pieces; a taller
  // one stretches the middle piece by what it exceeds.
  const float topHeight = top->getContentSize().height;
  const float nameHeight = name ? name->getContentSize().height : 0.0f;
  const float middleHeight = middle->getContentSize().height;
  const float excess = nameHeight - kMissionNameFit * topHeight;
  // With a top piece 20 tall the limit is 36. A name 50 tall exceeds it by 14, so a middle piece 7
  // tall is scaled by 2; a name 30 tall gives scale 0 and the middle takes no height.
  middle->setScaleY(excess > 0 && middleHeight > 0 ? excess / middleHeight : 0.0f);

  place(top);
  // Each row uses four tags: mission 7 has icon 7, top 57, middle 107 and bottom 157. Rows keep
  // distinct tags while their ids are less than 50 apart.
  top->setTag(id + 50);
  // Read between the two place calls, as placing the middle moves m_height on.
  const float middleTop = m_height;
  place(middle);
  middle->setTag(id + 100);
  place(bottom, -1);
  bottom->setTag(id + 150);

  // Halfway down the scaled middle piece: from 20 down with a height of 14 this is -27. At scale 0
  // it is the seam itself, -20.
  const float centreY = -(middleTop + middle->getContentSize().height * middle->getScaleY() / 2);
  if (name) {
    name->setColor(gx::gxColor3B{255, 255, 255});
    name->setOutlineColor(kMissionOutlineColour);
    name->setAnchorPoint(gx::GxPoint(0, 0.5f));
    name->setPosition(gx::GxPoint(margin, centreY));
    addChild(name);
  }
  icon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // A quarter margin from the right edge: 330 - 4 - 20 = 306 for an icon 40 wide.
  icon->setPosition(gx::GxPoint(width - margin / 4 - icon->getContentSize().width / 2, centreY));
  icon->setTag(id);
  addChild(icon, 5);
}

// Hangs the element by its top left corner at the current depth, so content runs into negative y.
// The vertical scale must be set beforehand because it counts towards m_height. The log's width
// follows the element placed last.
void MissionLog::place(gx::GxNode* element, int z) {
  element->setAnchorPoint(gx::GxPoint(0, 1));
  element->setPosition(gx::GxPoint(0, -m_height));
  addChild(element, z);
  m_height += element->getContentSize().height * element->getScaleY();
  setContentSize(gx::GxSize(element->getContentSize().width * m_widthFactor, m_height));
}

// Colours every child that supports it, so the header's grey and the names' white are replaced
// too.
void MissionLog::setColor(const gx::gxColor3B& color) {
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(getChildren(), child) {
    if (gx::GxRGBAProtocol* rgba = rgbaOf(child)) rgba->setColor(color);
  }
}

const gx::gxColor3B& MissionLog::getColor() {
  // Static because a reference is returned, which has to outlive the call; used when no child has
  // a colour.
  static const gx::gxColor3B s_white{255, 255, 255};
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(getChildren(), child) {
    if (gx::GxRGBAProtocol* rgba = rgbaOf(child)) return rgba->getColor();
  }
  return s_white;
}

void MissionLog::setOpacity(unsigned char opacity) {
  // An outline label passes the opacity to its text and its outline itself.
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(getChildren(), child) {
    auto* node = dynamic_cast<gx::GxNode*>(child);
    gx::GxRGBAProtocol* rgba = rgbaOf(child);
    if (rgba && node && node->getTag() != kOpaqueTag) rgba->setOpacity(opacity);
  }
}

// Reports the first child that has an opacity, and 255 for an empty log.
unsigned char MissionLog::getOpacity() {
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(getChildren(), child) {
    if (gx::GxRGBAProtocol* rgba = rgbaOf(child)) return rgba->getOpacity();
  }
  return 255;
}

}  // namespace vorrak
