/*
 * Builds the detail page of one character: title, resources, resistances, an optional ability list
 * and an animated preview. `create` stores the inputs through the constructor and hands the size
 * to `init`, which does all the building. `init` collects finished nodes in two lists, one for the
 * character's facts and one for the abilities, and passes both with the preview to
 * `initWithContent` as its last building step. The display unit supplies the resource numbers
 * first and is then changed while the abilities are described, so the order of those two parts
 * matters.
 */
#include "worldmap/GroupMemberInfo.h"

#include <vector>

#include "abilities/AbilityDescriptionTexts.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "battle/Utility.h"
#include "core/UtilCPP11.h"
#include "data/AbilityData.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "labels/GxLabelTTF.h"
#include "party/Character.h"
#include "shaders/GxGLProgram.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/GridLayout.h"
#include "ui/ItemSelection.h"
#include "ui/UiFunctions.h"
#include "units/AnimatedSpineNode.h"
#include "units/Unit.h"
#include "worldmap/GroupMemberItem.h"

namespace vorrak {

namespace {

constexpr int kMemberInfoLocationRole = 2;
constexpr int kMemberInfoArenaRole = 3;
// Resistance grades run from 0 to 7 here: 0 to 2 count as weaknesses, 3 is neutral, 4 to 6 are
// strengths and 7 is immunity.
constexpr int kNeutralResistance = 3;
constexpr int kImmuneResistance = 7;
const gx::gxColor3B kMemberInfoBlack = {0, 0, 0};
const gx::GxRect kMemberInfoListSpacing(0, 0, 3, 1);

const char* memberInfoResourceKey(int kind) {
  return kind == kResourceHealth ? "T_GAME_RESOURCE_HEALTH" : "T_GAME_RESOURCE_MANA";
}

// Has no width, so it adds only a vertical gap when put into one of the page's lists.
gx::GxNode* memberInfoSpacer(float height) {
  gx::GxNode* node = gx::GxNode::create();
  node->setContentSize(gx::GxSize(0, height));
  return node;
}

// Falls back to an empty label when the text one cannot be created, so callers can use the result
// without a null check. The height is passed as 0; only the width is the caller's choice.
gx::GxLabelTTF* memberInfoLabel(const std::string& text, float size, const gx::gxColor3B& colour, float width) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), size, gx::GxSize(width, 0), 0);
  if (!label) label = gx::GxLabelTTF::create();
  label->setColor(colour);
  return label;
}

// A missing frame gives an empty sprite instead of null, because `init` reads the size of the
// result straight away.
gx::GxSprite* memberInfoSprite(gx::GxSpriteFrame* frame) {
  return frame ? gx::GxSprite::createWithSpriteFrame(frame) : gx::GxSprite::create();
}

/// How a locked character comes to the party; empty for roles without a hint.
std::string characterUnlockHint(const UnitData& definition) {
  if (definition.role == kMemberInfoLocationRole) {
    // The location name is localized on its own first and then inserted into the hint sentence.
    // The local string has to outlive the call below, which gets only its character pointer.
    const std::string location = getLocalizedText(definition.unlockLocationKey.c_str());
    return getLocalizedTextWithParams("T_GAME_HINT_UNLOCK_CHARACTER_LOCATION", "LOCATION_NAME", location.c_str(),
                                      nullptr);
  }
  if (definition.role == kMemberInfoArenaRole) return getLocalizedText("T_GAME_HINT_UNLOCK_CHARACTER_ARENA");
  return std::string();
}

}  // namespace

// Only stores the pointers and takes no reference on them; the destructor releases nothing but the
// shader. The character, selection and display unit therefore have to stay alive for as long as
// the page uses them.
GroupMemberInfo::GroupMemberInfo(const Character* character, ItemSelection* selection, Unit* displayUnit,
                                 bool purchasable)
    : m_character(character), m_itemSelection(selection), m_displayUnit(displayUnit), m_purchasable(purchasable) {}

GroupMemberInfo* GroupMemberInfo::create(const Character* character, ItemSelection* selection, const gx::GxSize& size,
                                         Unit* displayUnit, bool purchasable) {
  auto* page = new GroupMemberInfo(character, selection, displayUnit, purchasable);
  return gx::gxCreated(page, page->init(size));
}

// Balances the retain in `init`. The pointer is set only for a locked character with an animated
// preview.
GroupMemberInfo::~GroupMemberInfo() { GX_SAFE_RELEASE(m_lockedShader); }

// Closes the page by having the selection that shows it switch to no content; without a selection
// the call does nothing.
void GroupMemberInfo::close() {
  if (m_itemSelection) m_itemSelection->switchContent(nullptr);
}

gx::GxLabelTTF* GroupMemberInfo::createText(const std::string& textKey, float width) {
  // Centred on its point: grid cells place their nodes by the centre.
  gx::GxLabelTTF* label =
      memberInfoLabel(getLocalizedText(textKey.c_str()), static_cast<float>(getFontSize(32)) * getScreenAspectScale(),
                      getTextColor(0), width);
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return label;
}

bool GroupMemberInfo::init(const gx::GxSize& size) {
  const UnitData* definition = m_character ? m_character->getDefinition() : nullptr;
  // Leaves before any node is built when there is no character or it has no definition; everything
  // below relies on both.
  if (!definition) return false;
  // The facts take 60% of the page width, split 40 to 60 between key and value, less 5 each. A
  // width of 1000 gives 235 for keys and 355 for values.
  const float keyWidth = size.width * 0.6f * 0.4f - 5;
  const float valueWidth = size.width * 0.6f * 0.6f - 5;
  const float aspect = getScreenAspectScale();
  const bool unlocked = m_character->isUnlocked();

  m_mainGrid = GridLayout::create(2, gx::GxPoint(0, 1), kMemberInfoListSpacing);
  for (int kind : {static_cast<int>(kResourceHealth), static_cast<int>(kResourceMana)}) {
    // Without a display unit the row still appears and reads "0 / 0".
    const int current = m_displayUnit ? m_displayUnit->getResource(kind) : 0;
    const int maximum = m_displayUnit ? m_displayUnit->getMaxResource(kind) : 0;
    m_mainGrid->addRow(createText(memberInfoResourceKey(kind), keyWidth),
                       createText(Utility::formatNumber(current) + " / " + Utility::formatNumber(maximum), valueWidth));
  }

  const float titleSize = static_cast<float>(getFontSize(30)) * aspect;
  GridLayout* title = GridLayout::create(2, gx::GxPoint(0.5f, 0.5f), gx::GxRect(-3, 0, 12, 0));
  gx::GxLabelTTF* name = memberInfoLabel(UnitData::getDisplayName(definition), titleSize, kMemberInfoBlack, 0);
  name->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  GridLayout* level = GridLayout::create(2, gx::GxPoint(0.5f, 0.5f), gx::GxRect());
  gx::GxLabelTTF* levelLabel =
      memberInfoLabel(intToString(m_character->getTotalAbilityLevel()), titleSize, kMemberInfoBlack, 0);
  levelLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  level->addRow(spriteOrEmpty("grp_sel_abilitycounter"), levelLabel);
  // The inner grid is laid out before it goes into the title row, so that it already has its size
  // when the title is laid out.
  level->updateLayout();
  level->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  title->addRow(name, level);
  title->updateLayout();

  std::vector<gx::GxNode*> firstList{title};
  if (definition->family) {
    gx::GxLabelTTF* family = memberInfoLabel(getLocalizedText(definition->family->nameKey.c_str()),
                                             static_cast<float>(getFontSize(31)) * aspect, kMemberInfoBlack, 0);
    family->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    firstList.push_back(family);
  }
  if (!unlocked) {
    const std::string hint = characterUnlockHint(*definition);
    // Roles without a hint return an empty string, and then `m_hintLabel` is not set here.
    if (!hint.empty()) {
      m_hintLabel = memberInfoLabel(hint, static_cast<float>(getFontSize(39)), getTextColor(2), size.width * 0.6f);
      m_hintLabel->setAnchorPoint(gx::GxPoint(0, 0));
      firstList.push_back(m_hintLabel);
    }
  }

  // Immunities, strengths and weaknesses, each in ascending damage type; neutral grades are not listed.
  const float lineHeight = createText("XXX", valueWidth)->getContentSize().height;
  std::vector<gx::GxNode*> sections[3];
  for (const auto& entry : definition->resistances) {
    const int grade = entry.second;
    if (grade == kNeutralResistance || grade < 0 || grade > kImmuneResistance) continue;
    // Picks the index that `headings` uses below: grade 7 goes to 0 (immunities), grade 5 to 1
    // (strengths), grade 1 to 2 (weaknesses).
    const int section = grade == kImmuneResistance ? 0 : grade > kNeutralResistance ? 1 : 2;
    gx::GxNode* icon = memberInfoSprite(getDamageTypeIcon(entry.first));
    const gx::GxSize iconSize = icon->getContentSize();
    // An icon lower than a text line is centred in a holder of line height, so rows do not shrink
    // below that. With a line of 30, a 20 by 20 icon gets a 20 by 30 holder and sits at (10, 15).
    // The width stays the same, so `iconSize.width` is right for the name's width on both paths.
    if (iconSize.height < lineHeight) {
      gx::GxNode* holder = gx::GxNode::create();
      holder->setContentSize(gx::GxSize(iconSize.width, lineHeight));
      holder->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      icon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      icon->setPosition(gx::GxPoint(iconSize.width / 2, lineHeight / 2));
      holder->addChild(icon);
      icon = holder;
    }
    GridLayout* row = GridLayout::create(2, gx::GxPoint(0.5f, 0.5f), gx::GxRect());
    row->addRow(icon, createText(getDamageTypeName(entry.first), valueWidth - iconSize.width));
    row->updateLayout();
    row->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    sections[section].push_back(row);
  }
  const char* headings[3] = {"T_GAME_ENEMY_DESCRIPTION_IMMUNITIES", "T_GAME_ENEMY_DESCRIPTION_STRENGTH",
                             "T_GAME_ENEMY_DESCRIPTION_WEAKNESS"};
  for (int section = 0; section < 3; ++section) {
    // A section without entries gets neither a heading nor a row.
    if (sections[section].empty()) continue;
    GridLayout* list = GridLayout::create(1, gx::GxPoint(0, 1), kMemberInfoListSpacing);
    for (gx::GxNode* row : sections[section]) list->addSingleRow(row);
    list->updateLayout();
    list->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_mainGrid->addRow(createText(headings[section], keyWidth), list);
  }
  // The page's column stacks its nodes by their sizes, so the grids are laid out now.
  m_mainGrid->updateLayout();
  firstList.push_back(memberInfoSpacer(5));
  firstList.push_back(m_mainGrid);
  firstList.push_back(memberInfoSpacer(5));

  std::vector<gx::GxNode*> secondList;
  // For a page that is not purchasable the second list stays empty.
  if (m_purchasable) {
    const int playerLevel = PlayerProfile::getInstance()->getPlayerLevel();
    const float textWidth = size.width * 0.6f;
    for (const AbilityProgress& entry : m_character->getAbilityProgressList()) {
      secondList.push_back(memberInfoSpacer(10));
      const AbilityData* ability = UnitData::findAbility(definition, entry.getAbilityId());
      if (!ability) continue;
      gx::GxNode* iconHolder = gx::GxNode::create();
      gx::GxSprite* icon = spriteOrEmpty(ability->iconFrame);
      const gx::GxSize iconSize = icon->getContentSize();
      // The holder reserves the height of the icon after scaling, and 0.6 is half of 1.2, which
      // puts the icon's centre in the middle of that height. A 50 by 50 icon gets a holder 60 high
      // and is placed at (30, 30).
      iconHolder->setContentSize(gx::GxSize(textWidth, iconSize.height * 1.2f));
      icon->setScale(1.2f);
      icon->setPosition(gx::GxPoint(iconSize.width * 0.6f, iconSize.height * 0.6f));
      gx::GxSprite* overlay = spriteOrEmpty("ability_paper_overlay");
      overlay->setScale(0.87f);
      // As a child of the icon the overlay uses the icon's unscaled coordinates, hence half the
      // plain size here. It also inherits the icon's scale, so its effective scale is 0.87 * 1.2,
      // about 1.04.
      overlay->setPosition(gx::GxPoint(iconSize.width / 2, iconSize.height / 2));
      icon->addChild(overlay, 1);
      iconHolder->addChild(icon);
      secondList.push_back(iconHolder);

      const int abilityLevel = entry.getLevel();
      const std::string abilityName = ability->getName();
      const std::string levelText = std::to_string(abilityLevel);
      const char* headline = abilityLevel > 0 ? "T_GAME_UI_ABILITY_DESCRIPTION_HEADLINE"
                                              : "T_GAME_UI_ABILITY_DESCRIPTION_HEADLINE_NOT_LEARNED";
      gx::GxLabelTTF* headlineLabel = memberInfoLabel(
          getLocalizedTextWithParams(headline, "ABILITY", abilityName.c_str(), "LEVEL", levelText.c_str(), nullptr),
          static_cast<float>(getFontSize(38)), getTextColor(1), textWidth);
      headlineLabel->setAnchorPoint(gx::GxPoint(0, 0));
      secondList.push_back(headlineLabel);
      // Level 0 means not learned: besides the other headline, the entry may say what unlocking
      // requires.
      if (abilityLevel == 0) {
        const std::string requirement = ability->createUnlockRequirementText(*m_character, playerLevel, entry);
        if (!requirement.empty()) {
          gx::GxLabelTTF* label =
              memberInfoLabel(requirement, static_cast<float>(getFontSize(39)), getTextColor(2), textWidth);
          label->setAnchorPoint(gx::GxPoint(0, 0));
          secondList.push_back(label);
        }
      }
      // Brings the shared unit to this ability's level and resets its resources before the
      // description is made with it. The unit keeps these changes after the page is built; the
      // health and mana texts were already read above and are not affected.
      if (m_displayUnit) {
        m_displayUnit->setAbilityLevel(ability, abilityLevel);
        m_displayUnit->resetResources(nullptr);
      }
      gx::GxNode* description = createAbilityTooltipNode(*ability, entry, m_displayUnit, textWidth * 0.95f,
                                                         kTooltipSummary | kTooltipDescription);
      if (description) {
        description->setAnchorPoint(gx::GxPoint(0, 1));
        secondList.push_back(description);
      }
    }
  }

  // The first listed skin is used, or "standard" when the definition lists none.
  const std::string skin = definition->skins.empty() ? std::string("standard") : definition->skins.front();
  m_preview = AnimatedSpineNode::create(nullptr, definition->skeletonPath, skin);
  // When no skeleton node can be created, the portrait sprite takes its place. `m_preview` is then
  // null, so the locked look below is skipped.
  gx::GxNode* preview = m_preview ? static_cast<gx::GxNode*>(m_preview) : spriteOrEmpty(m_character->getPortraitName());
  std::string descriptionKey = definition->text2;
  if (!unlocked) {
    // A locked character's page gets an empty description key instead of `text2`.
    descriptionKey.clear();
    if (m_preview) {
      m_lockedShader = ResourceManager::getInstance()->getShaderProgram("locked");
      if (m_lockedShader) {
        // The page holds its own reference until its destructor runs. The lambda copies the plain
        // pointer and is used only during the visit, which sets the shader on the preview and its
        // children.
        m_lockedShader->retain();
        gx::GxGLProgram* shader = m_lockedShader;
        UtilCPP11::visitNodeWithChildren(m_preview, [shader](gx::GxNode* node) { node->setShaderProgram(shader); });
      }
      m_preview->setOpacity(255);
      m_preview->setColor(GroupMemberItem::kLockedColour);
      // The animations are cleared by a delayed action, 0.01 seconds into its run, not at once.
      // The action runs on the same node it captures, so the plain pointer needs no reference of
      // its own.
      AnimatedSpineNode* still = m_preview;
      m_preview->runAction(gx::GxSequence::createWithTwoActions(
          gx::GxDelayTime::create(0.01f), solvane::LambdaAction::create([still] { still->clearAnimations(); })));
    }
  }

  // The ability list is passed before the list of facts, although it was filled second. Cascading
  // is enabled afterwards, when the content has been handed over, and is skipped if this call
  // fails.
  if (!initWithContent(size, descriptionKey, definition->nameKey, preview, secondList, firstList)) return false;
  enableCascading(this);
  return true;
}

}  // namespace vorrak
