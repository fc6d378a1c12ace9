/*
 * Builds a sheet once from the unit's present state; nothing here updates it afterwards. init
 * makes a header block, then three add methods append to m_rows from the top of the page down,
 * leaving out whatever has nothing to show. placeRows measures those rows, stacks them inside
 * m_content and returns the size they take, which addBackground turns into margins, paper, border
 * and the page's own size. The steps depend on that order, because the rows have no parent until
 * placeRows runs and the background cannot be sized before it.
 */
#include "hud/UnitDescriptionPage.h"

#include <algorithm>
#include <string>

#include "abilities/AbilityDescriptionTexts.h"
#include "battle/Utility.h"
#include "core/UtilCPP11.h"
#include "data/BuffEffectData.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "labels/GxLabelTTF.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/GridLayout.h"
#include "ui/UiFunctions.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

constexpr int kDescriptionPageTextStyle = 0;
// This and kRowSize are keys looked up through getFontSize, not sizes themselves; kFamilyShrink is
// taken off the size that was looked up.
constexpr int kTitleSize = 5;
// The family line is two points smaller than the name above it.
constexpr int kFamilyShrink = 2;
constexpr int kRowSize = 6;
constexpr int kRowColour = 0;
const gx::gxColor3B kBlack = {0, 0, 0};
// Grades of resistance: below 3 a weakness, 3 neutral, 4 to 6 a strength, 7 immunity.
constexpr int kNeutralGrade = 3;
constexpr int kImmuneGrade = 7;
// Share of an icon's width kept free for it before the text starts: a 20 wide icon puts the text
// at 26 here and at 25 in a buff row.
constexpr float kIconRoom = 1.3f;
constexpr float kBuffIconRoom = 1.25f;
constexpr float kSpacerHeight = 5;
constexpr float kColumnGap = 5;
constexpr float kHeaderGap = 10;
constexpr unsigned char kDimmedOpacity = 128;

// Gives null for a frame that is not in the cache, so callers test the result or pass it to
// stretched, which does.
gx::GxSpriteFrame* frameNamed(const std::string& name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

gx::GxLabelTTF* makeLabel(const std::string& text, float size, const gx::gxColor3B& colour) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(kDescriptionPageTextStyle), size);
  label->setColor(colour);
  return label;
}

// Row text is not multiplied by the screen's aspect scale, unlike the texts of the header.
gx::GxLabelTTF* rowLabel(const std::string& text) {
  return makeLabel(text, static_cast<float>(getFontSize(kRowSize)), getTextColor(kRowColour));
}

/// The category of a grade: 0 immunity, 1 strength, 2 weakness, -1 not listed.
int categoryOf(int grade) {
  // Immunity is tested first because 7 also lies above neutral. Grade 5 gives 1, grade 2 gives 2,
  // and both 3 and anything above 7 fall through to -1.
  if (grade == kImmuneGrade) return 0;
  if (grade > kNeutralGrade && grade < kImmuneGrade) return 1;
  if (grade < kNeutralGrade) return 2;
  return -1;
}

// Indexed by the result of categoryOf, so the order here has to match its numbers.
const char* const kCategoryTitles[] = {"T_GAME_ENEMY_DESCRIPTION_IMMUNITIES", "T_GAME_ENEMY_DESCRIPTION_STRENGTH",
                                       "T_GAME_ENEMY_DESCRIPTION_WEAKNESS"};

/// A stretched frame of the size, or null when the frame is missing.
solvane::StretchBox* stretched(gx::GxSpriteFrame* frame, const gx::GxSize& size) {
  return frame ? solvane::StretchBox::create(frame, size) : nullptr;
}

}  // namespace

UnitDescriptionPage* UnitDescriptionPage::create(Player* player, Unit* unit) {
  auto* page = new UnitDescriptionPage();
  // A failed page is deleted directly, as it has not been autoreleased yet; the destructor copes
  // with a unit that was not stored.
  if (!page->init(player, unit)) {
    delete page;
    return nullptr;
  }
  return gx::gxAutorelease(page);
}

UnitDescriptionPage::~UnitDescriptionPage() { GX_SAFE_RELEASE(m_unit); }

bool UnitDescriptionPage::init(Player* player, Unit* unit) {
  // Tested before anything is retained or built, so a failure leaves m_unit null.
  if (!unit || !gx::GxNodeRGBA::init()) return false;
  m_player = player;
  m_unit = unit;
  m_unit->retain();
  // The header and the nodes in m_rows are held by bare pointers and get a parent in placeRows, so
  // building and placing belong in the same call.
  gx::GxNode* header = buildHeader();
  addResourceRows();
  addResistanceRows();
  addBuffRows();
  m_content = gx::GxNode::create();
  addChild(m_content);
  addBackground(placeRows(header));
  // Runs last because it reaches just the nodes that are in the tree by now; a node added later
  // would need its cascade flags set separately. Nodes without the colour protocol, such as the
  // plain holders, are passed over.
  UtilCPP11::visitNodeWithChildren(this, [](gx::GxNode* node) {
    if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(node)) {
      rgba->setCascadeColorEnabled(true);
      rgba->setCascadeOpacityEnabled(true);
    }
  });
  return true;
}

gx::GxNode* UnitDescriptionPage::buildHeader() {
  const UnitData* definition = m_unit->getUnitData();
  const float titleSize = static_cast<float>(getFontSize(kTitleSize)) * getScreenAspectScale();
  gx::GxLabelTTF* name = makeLabel(UnitData::getDisplayName(definition), titleSize, kBlack);
  name->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  GridLayout* badge = GridLayout::create(2, gx::GxPoint(0.5f, 0.5f), gx::GxRect());
  gx::GxSpriteFrame* counterFrame = frameNamed("grp_sel_abilitycounter");
  gx::GxLabelTTF* level = makeLabel(intToString(m_unit->getCharacterLevel()), titleSize, kBlack);
  level->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // An empty sprite stands in for a missing frame, so the level keeps its place in the second
  // cell.
  badge->addRow(counterFrame ? gx::GxSprite::createWithSpriteFrame(counterFrame) : gx::GxSprite::create(), level);
  badge->updateLayout();
  // A grid puts its cells' nodes at their centres: a grid inside one is centred like the labels,
  // or it stands half its size up and to the right, over the frame.
  badge->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  GridLayout* nameLine = GridLayout::create(2, gx::GxPoint(0, 0.5f), gx::GxRect());
  nameLine->addRow(name, badge);
  // Inner grids are laid out before they go into an outer one, which then has their final size to
  // work with.
  nameLine->updateLayout();
  nameLine->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));

  GridLayout* header = GridLayout::create(1, gx::GxPoint(0, 0.5f), gx::GxRect());
  header->addSingleRow(nameLine);
  // Without a family the header is just the name line, and placeRows reads the smaller height from
  // the grid.
  if (definition && definition->family) {
    const float familySize = static_cast<float>(getFontSize(kTitleSize) - kFamilyShrink) * getScreenAspectScale();
    gx::GxLabelTTF* family = makeLabel(definition->family->getDisplayName(), familySize, kBlack);
    family->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    header->addSingleRow(family);
  }
  header->updateLayout();
  return header;
}

void UnitDescriptionPage::addResourceRows() {
  for (int kind : {0, 2}) {
    const int maximum = m_unit->getMaxResource(kind);
    // A unit that lacks a resource gets no row for it, rather than one reading "0 / 0".
    if (maximum == 0) continue;
    gx::GxLabelTTF* value =
        rowLabel(Utility::formatNumber(m_unit->getResource(kind)) + " / " + Utility::formatNumber(maximum));
    value->setAnchorPoint(gx::GxPoint(0, 0.5f));
    // placeRows moves the second node of a row without touching its anchor, so the label sits in a
    // plain holder at the row's middle line. The holder's own size is not set, which is why the
    // measured width and height travel in the Row.
    gx::GxNode* holder = gx::GxNode::create();
    holder->addChild(value);
    const gx::GxSize size = value->getContentSize();
    m_rows.push_back({rowLabel(getResourceName(kind)), holder, size.width, size.height, Row::kTwoColumns});
  }
}

void UnitDescriptionPage::addResistanceRows() {
  const UnitData* definition = m_unit->getUnitData();
  if (!definition) return;
  // One pass over the resistances per category groups the rows whatever order the data has: grades
  // 2, 7 and 5 come out as 7, 5, 2. A neutral grade matches no pass.
  for (int category = 0; category < 3; ++category) {
    bool titled = false;
    for (const auto& entry : definition->resistances) {
      if (categoryOf(entry.second) != category) continue;
      gx::GxSprite* icon = createDamageTypeIcon(entry.first, entry.second);
      // Skipped before the title is made, so a category whose icons are all missing leaves no lone
      // title behind.
      if (!icon) continue;
      const float room = icon->getContentSize().width * kIconRoom;
      icon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      // The icon is centred in its room and the name begins where the room ends: for a 20 wide
      // icon the room is 26, the icon's centre 13 and the name's left edge 26.
      icon->setPosition(gx::GxPoint(room / 2, 0));
      gx::GxLabelTTF* name = rowLabel(getDamageTypeName(entry.first));
      name->setAnchorPoint(gx::GxPoint(0, 0.5f));
      name->setPosition(gx::GxPoint(room, 0));
      gx::GxNode* holder = gx::GxNode::create();
      holder->addChild(icon);
      holder->addChild(name);
      // The first row of a category carries its title; later ones have a null left column, which
      // placeRows accepts.
      gx::GxNode* title = titled ? nullptr : rowLabel(getLocalizedText(kCategoryTitles[category]));
      titled = true;
      m_rows.push_back(
          {title, holder, room + name->getContentSize().width, icon->getContentSize().height, Row::kTwoColumns});
    }
  }
}

void UnitDescriptionPage::addBuffRows() {
  bool spaced = false;
  for (const BuffEntry& entry : m_unit->getBuffs()) {
    if (!entry.buff || entry.removed) continue;
    // Null when the source is missing or is not a Unit; the description is asked for all the same.
    auto* source = dynamic_cast<Unit*>(entry.source);
    const std::string description = entry.buff->getDescription(source, entry.progress);
    // Names and values alternate up to the closing nullptr. The temporary strings behind the c_str
    // pointers live until the whole expression ends, so they outlast the call.
    const std::string text =
        getLocalizedTextWithParams("T_GAME_ABILITY_BUFF_REMAINING", "BUFFNAME", description.c_str(), "DURATION",
                                   intToString(entry.remainingTurns).c_str(), "TOTAL_DURATION",
                                   intToString(entry.buff->duration).c_str(), nullptr);
    gx::GxSpriteFrame* iconFrame = entry.buff->iconFrame.empty() ? nullptr : frameNamed(entry.buff->iconFrame);
    if (text.empty() || !iconFrame) continue;
    // The gap goes in before the first buff that really gets a row, so a unit with no buffs to
    // show has no empty strip at the bottom.
    if (!spaced) {
      m_rows.push_back({nullptr, nullptr, 0, kSpacerHeight, Row::kSpacer});
      spaced = true;
    }
    gx::GxSprite* icon = gx::GxSprite::createWithSpriteFrame(iconFrame);
    icon->setAnchorPoint(gx::GxPoint(0, 0.5f));
    const float room = icon->getContentSize().width * kBuffIconRoom;
    gx::GxLabelTTF* label = rowLabel(text);
    label->setAnchorPoint(gx::GxPoint(0, 0.5f));
    label->setPosition(gx::GxPoint(room, 0));
    gx::GxNode* holder = gx::GxNode::create();
    holder->addChild(icon);
    holder->addChild(label);
    const float height = std::max(icon->getContentSize().height, label->getContentSize().height);
    // A single row starts at the left edge and runs across both columns, so its width is weighed
    // against their sum and does not widen either.
    m_rows.push_back({nullptr, holder, room + label->getContentSize().width, height, Row::kSingle});
  }
}

// The first loop finds the column widths, which must be known before any second column can be
// placed. The second walks the rows backwards because y grows upwards: with heights 10 and then
// 20, the lower row's middle is at 10, the upper one's at 25, and the header starts at 30 plus the
// gap.
gx::GxSize UnitDescriptionPage::placeRows(gx::GxNode* header) {
  float singleWidth = 0;
  float firstColumn = 0;
  float secondColumn = 0;
  for (const Row& row : m_rows) {
    if (row.kind == Row::kSingle) singleWidth = std::max(singleWidth, row.width);
    if (row.kind != Row::kTwoColumns) continue;
    if (row.first) firstColumn = std::max(firstColumn, row.first->getContentSize().width);
    secondColumn = std::max(secondColumn, row.width);
  }
  float y = 0;
  for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
    // The left label may be taller than the size stored in the row, and the larger of the two
    // keeps neighbours from overlapping.
    const float height = std::max(row->first ? row->first->getContentSize().height : 0.0f, row->height);
    const float middle = y + height / 2;
    if (row->first) {
      row->first->setAnchorPoint(gx::GxPoint(0, 0.5f));
      row->first->setPosition(gx::GxPoint(0, middle));
      m_content->addChild(row->first);
    }
    if (row->second) {
      row->second->setPosition(gx::GxPoint(row->kind == Row::kTwoColumns ? firstColumn + kColumnGap : 0, middle));
      m_content->addChild(row->second);
    }
    if (row->dimmed) {
      for (gx::GxNode* node : {row->first, row->second}) {
        if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(node)) rgba->setOpacity(kDimmedOpacity);
      }
    }
    y += height;
  }
  if (!m_rows.empty()) y += kHeaderGap;
  header->setAnchorPoint(gx::GxPoint(0, 0));
  header->setPosition(gx::GxPoint(0, y));
  m_content->addChild(header);
  y += header->getContentSize().height;

  gx::GxSpriteFrame* smallPaper = frameNamed("UI_paper_250x200");
  float width = smallPaper ? smallPaper->getOriginalSize().width : 0.0f;
  // The small paper's width is a lower limit. With a paper of 250, columns of 90 and 120 need 215
  // and leave it at 250, while a single row of 280 widens the content to 280.
  width = std::max({width, singleWidth, header->getContentSize().width, firstColumn + kColumnGap + secondColumn});
  return gx::GxSize(width, y);
}

void UnitDescriptionPage::addBackground(const gx::GxSize& contentSize) {
  gx::GxSpriteFrame* frame = frameNamed("grp_sel_info_frame");
  // All margins are multiples of a third of the border frame's width. With an inset of 10, content
  // of 100 by 200 lies at 25 in a page of 150 by 250, and the border of 120 by 220 starts at 15,
  // leaving 10 around the content and 15 outside. A missing frame makes every margin zero.
  const float inset = frame ? frame->getOriginalSize().width / 3 : 0.0f;
  m_content->setPosition(gx::GxPoint(2.5f * inset, 2.5f * inset));
  const gx::GxSize pageSize(contentSize.width + 5 * inset, contentSize.height + 5 * inset);
  gx::GxSpriteFrame* largePaper = frameNamed("UI_paper_512x342");
  // The large paper is taken from its own height upwards; a lower page, or a missing large frame,
  // falls back to the small one. If that is missing too, no paper is added and m_paper stays null.
  gx::GxSpriteFrame* paper = largePaper && pageSize.height >= largePaper->getOriginalSize().height
                                 ? largePaper
                                 : frameNamed("UI_paper_250x200");
  if (solvane::StretchBox* box = stretched(paper, pageSize)) {
    // The paper lies lowest and the border above it, both behind m_content, which was added at the
    // default order.
    addChild(box, -2);
    m_paper = box;
  }
  if (solvane::StretchBox* border =
          stretched(frame, gx::GxSize(contentSize.width + 2 * inset, contentSize.height + 2 * inset))) {
    border->setPosition(gx::GxPoint(1.5f * inset, 1.5f * inset));
    addChild(border, -1);
  }
  setContentSize(pageSize);
}

}  // namespace vorrak
