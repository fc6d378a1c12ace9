/*
 * Runs one reward card of the arena box: it lies face down, turns when tapped, and hands the box
 * the action that grants its reward. The tap starts the flip clip; an event in that clip builds
 * the face and sets the accept action, and once the clip's length has passed the box enters its
 * card-chosen state. Turned face up, a held touch fills an indicator that update advances, and a
 * full one opens a description page on the box. The skeleton data is shared by the card and its
 * effect skeletons, so init must succeed before other methods are used.
 */
#include "shop/ArenaRewardBoxCard.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "battle/Utility.h"
#include "data/AbilityData.h"
#include "data/AbilityProgress.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "hud/AbilityDescriptionPage.h"
#include "hud/UiBlockState.h"
#include "hud/UnitDescriptionTooltip.h"
#include "input/GxTouch.h"
#include "nodes/GxNodeRGBA.h"
#include "party/AchievementTriggers.h"
#include "party/Character.h"
#include "party/Group.h"
#include "scenes/UiSound.h"
#include "shop/ArenaRewardBox.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/LongpressIndicator.h"
#include "ui/UiFunctions.h"
#include "ui/UiStack.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"

namespace vorrak {

namespace {

constexpr int kArenaCardTouchPriority = 100;
constexpr int kArenaCardUpdatePriority = 1;
// Multiplies the skeleton's size only; the glow sprite behind it keeps its own.
constexpr float kArenaCardSkeletonScale = 0.5f;
constexpr float kArenaCardIconScale = 1.35f;
constexpr float kArenaCardContentScale = 1.5f;
constexpr float kArenaCardPortraitScale = 0.55f;
constexpr int kArenaCardFaceZ = 1;
constexpr int kArenaCardStarZ = 10;
constexpr int kArenaCardLongpressZ = 10;
// Orders the pages among the box's children, while the other z values order nodes inside the card.
// That is why the star and long press values can both be 10 without competing: their parents
// differ.
constexpr int kArenaCardPageZ = 100;
// The low point of the pulse, about 70% of full opacity (178 of 255).
constexpr unsigned char kArenaCardGlowLow = 178;

gx::GxSprite* centredSprite(const std::string& frame, float scale) {
  gx::GxSprite* sprite = spriteOrEmpty(frame);
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  sprite->setScale(scale);
  return sprite;
}

/// The portrait of the character that carries the face's ability, behind the skill frame.
gx::GxSprite* cardPortrait(const Character* character) {
  // A null character still yields a sprite, made from an empty frame name, so callers can pass on
  // a missing owner unchecked.
  gx::GxSprite* portrait = centredSprite(character ? character->getPortraitName() : std::string(), kArenaCardPortraitScale);
  portrait->setCascadeColorEnabled(true);
  portrait->setCascadeOpacityEnabled(true);
  portrait->setPosition(gx::GxPoint(55, 18));
  return portrait;
}

/// A unit to describe a roster character on a page.
Unit* displayUnitOf(Character* character) {
  // Null comes back for a missing character, a missing definition or a unit that could not be
  // made. The page methods test for it and then open nothing.
  const UnitData* definition = character ? character->getDefinition() : nullptr;
  if (!definition) return nullptr;
  Unit* unit = UnitFactory::getInstance()->createDisplayUnit(*definition, character->getAbilityProgressList());
  if (unit) {
    unit->updateCharacterLevel();
    unit->resetResources(unit);
  }
  return unit;
}

}  // namespace

ArenaRewardBoxCard* ArenaRewardBoxCard::create(ArenaRewardBox* box) {
  auto* card = new ArenaRewardBoxCard(box);
  return gx::gxCreated(card, card->init());
}

ArenaRewardBoxCard::~ArenaRewardBoxCard() {
  // Each release accepts null, which matters when init stopped early or the card was never turned.
  // Every pointer released here was retained by the card when it was stored.
  GX_SAFE_RELEASE(m_skeletonData);
  GX_SAFE_RELEASE(m_faceNode);
  GX_SAFE_RELEASE(m_glowSprite);
  GX_SAFE_RELEASE(m_cardSkeleton);
  GX_SAFE_RELEASE(m_glowSkeleton);
  GX_SAFE_RELEASE(m_starSkeleton);
  GX_SAFE_RELEASE(m_longpress);
  GX_SAFE_RELEASE(m_unitPage);
  GX_SAFE_RELEASE(m_abilityPage);
}

bool ArenaRewardBoxCard::init() {
  // The layer's init switches touches off.
  if (!gx::GxLayer::init()) return false;
  setTouchPriority(kArenaCardTouchPriority);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  gx::GxNode* holder = gx::GxNode::create();
  ResourceManager* resources = ResourceManager::getInstance();
  m_skeletonData = resources->getSkeletonData(kSkeletonFile);
  if (!m_skeletonData) return false;
  // The retain must come before the cache gives up its hold below; the other way round the data
  // could be freed before the skeleton nodes are built from it.
  m_skeletonData->retain();
  // The card alone keeps the data: the cache lets it go with the box.
  resources->releaseSkeletonData(kSkeletonFile);

  m_cardSkeleton = spine::GxSpineSkeletonNode::create(m_skeletonData);
  if (!m_cardSkeleton) return false;
  m_cardSkeleton->retain();
  m_cardSkeleton->setSkin("default");
  m_cardSkeleton->setAnimation("idle_back", false);
  m_cardSkeleton->setScale(kArenaCardSkeletonScale);

  m_glowSprite = spriteOrEmpty("card_shine_back");
  m_glowSprite->retain();
  m_glowSprite->setPosition(gx::GxPoint(1, 1));
  holder->addChild(m_glowSprite);
  // Needs m_glowSprite to exist, as the method uses it unchecked. The sprite is added to the
  // holder before the skeleton, so it lies behind the card.
  setBackgroundGlowEnabled(false);
  holder->addChild(m_cardSkeleton);
  addChild(holder);
  scheduleUpdateWithPriority(kArenaCardUpdatePriority);
  return true;
}

void ArenaRewardBoxCard::setAbilityUpgrade(AbilityProgress* upgrade, Character* character) {
  // Both pointers are stored without taking ownership. They must stay valid until the accept
  // action has run, because that action uses them to raise the level.
  m_upgrade = upgrade;
  m_upgradeCharacter = character;
}

void ArenaRewardBoxCard::setBackgroundGlowEnabled(bool on) {
  m_glowSprite->setVisible(on);
  // Stops a running pulse or a pending fade first, so repeated calls do not stack actions that
  // pull the opacity in different directions.
  m_glowSprite->stopAllActions();
  if (on) {
    // An endless action cannot stand in a sequence: the pulse starts once the fade-in has ended.
    gx::GxSprite* glow = m_glowSprite;
    m_glowSprite->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeIn::create(0.3f), solvane::LambdaAction::create([glow] {
      // One pulse lasts 1.5 seconds: 0.75 down to 178 and 0.75 back up to 255. It runs on the
      // sprite itself, so the stop at the top of this method ends it too.
      glow->runAction(gx::GxRepeatForever::create(gx::GxSequence::createWithTwoActions(
          gx::GxFadeTo::create(0.75f, kArenaCardGlowLow), gx::GxFadeTo::create(0.75f, 255))));
    })));
  } else {
    m_glowSprite->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(0.3f), gx::GxHide::create()));
  }
}

void ArenaRewardBoxCard::afterAnimation(const std::string& animation, std::function<void()> function) {
  // The wait is the clip's length on a timer of the card, not a signal from the skeleton. A clip
  // missing from the data gives a delay of 0, so the function still gets its turn and the box's
  // sequence does not stall.
  const skeletal::Clip* clip = m_skeletonData->findAnimation(animation);
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(clip ? clip->duration() : 0.0f),
                                                 solvane::LambdaAction::create(std::move(function))));
}

void ArenaRewardBoxCard::flip() {
  // Set before anything else, so that another release of the touch cannot start a second turn
  // while the clip is playing.
  m_flipped = true;
  if (skeletal::Animator::Entry* entry = m_cardSkeleton->setAnimation("flip", false)) {
    // The face appears at the moment of the clip's event, not at the start of the turn. The
    // listener does not look at which event arrives, so any event in this clip builds the face.
    entry->setEventListener([this](int, const skeletal::Event&) { onAddAdditionalContent(); });
  } else {
    // Without a clip no event would come, so the face and its accept action are made at once.
    onAddAdditionalContent();
  }
  m_box->onCardSelected(this);
  ArenaRewardBox* box = m_box;
  afterAnimation("flip", [box] { box->setState(ArenaRewardBox::kStateCardChosen); });
}

void ArenaRewardBoxCard::flipBack(std::function<void()> onDone) {
  m_flipped = false;
  // Mirrors flip: the clip's event takes the face away, or it goes at once when there is no clip.
  // The caller's function runs after the clip's length in both cases.
  if (skeletal::Animator::Entry* entry = m_cardSkeleton->setAnimation("flip_back", false)) {
    entry->setEventListener([this](int, const skeletal::Event&) { onRemoveAdditionalContent(); });
  } else {
    onRemoveAdditionalContent();
  }
  afterAnimation("flip_back", std::move(onDone));
}

void ArenaRewardBoxCard::playMixAnimation(std::function<void()> onDone) {
  m_cardSkeleton->setAnimation("mix", false);
  afterAnimation("mix", std::move(onDone));
}

void ArenaRewardBoxCard::onRemoveAdditionalContent() {
  // Unhooks the face from its bone before it leaves its parent. On the first turn the three
  // pointers are still null, hence the checks.
  if (m_faceNode) m_cardSkeleton->detachNode(m_faceNode);
  for (gx::GxNode* node : {static_cast<gx::GxNode*>(m_glowSkeleton), static_cast<gx::GxNode*>(m_starSkeleton), m_faceNode}) {
    // Removal ends only the parent's hold. The card's own references stay until the next face is
    // built or the card is destroyed, so the pointers remain valid after a flip back.
    if (node) node->removeFromParentAndCleanup(true);
  }
}

spine::GxSpineSkeletonNode* ArenaRewardBoxCard::createEffectSkeleton(const std::string& animation) {
  spine::GxSpineSkeletonNode* node = spine::GxSpineSkeletonNode::create(m_skeletonData);
  // The caller receives a node that is already retained and must release it. The animation loops
  // for as long as the face is shown.
  node->retain();
  node->setSkin("default");
  node->setAnimation(animation, true);
  return node;
}

void ArenaRewardBoxCard::onAddAdditionalContent() {
  // A second turn within one face (never in the game) replaces the first face.
  onRemoveAdditionalContent();
  // Comes after the removal above, which still needs these pointers; released first, they would be
  // null there and the old nodes would stay on the card.
  GX_SAFE_RELEASE_NULL(m_glowSkeleton);
  GX_SAFE_RELEASE_NULL(m_starSkeleton);
  GX_SAFE_RELEASE_NULL(m_faceNode);
  m_glowSkeleton = createEffectSkeleton("glow");
  m_starSkeleton = createEffectSkeleton("star_particle");
  gx::GxNodeRGBA* effects = gx::GxNodeRGBA::create();
  effects->addChild(m_glowSkeleton);
  // The stars stand above the reward picture, which is added to the same parent with the default
  // z.
  effects->addChild(m_starSkeleton, kArenaCardStarZ);

  gx::GxNodeRGBA* content = gx::GxNodeRGBA::create();
  if (buildFace(content)) {
    // Only the icon and its frame are enlarged; glow and stars are siblings of this node and keep
    // their size.
    content->setScale(kArenaCardContentScale);
    effects->addChild(content);
  } else {
    // A card the draw left without a reward shows its glow and grants nothing.
    m_box->setAcceptAction([] {});
  }
  m_faceNode = gx::GxNode::create();
  m_faceNode->retain();
  m_faceNode->addChild(effects);
  // Hung on a bone, the face follows the card's movement in later clips.
  m_cardSkeleton->attachNodeToBone("glow", m_faceNode, kArenaCardFaceZ);
}

// Every false return comes before an accept action is set and before content gets a child. The
// caller can therefore put in its empty action, which also replaces one left by an earlier card.
bool ArenaRewardBoxCard::buildFace(gx::GxNodeRGBA* content) {
  gx::GxSprite* icon = nullptr;
  gx::GxSprite* frame = nullptr;
  ArenaRewardBox* box = m_box;
  // Copied so that the accept actions carry their own values and do not read the card's fields
  // when they run, by which time the card could hold another reward.
  const std::string id = m_rewardId;
  switch (m_rewardKind) {
    case kArenaCardCharacter: {
      const UnitData* unit = UnitData::find(id);
      if (!unit) return false;
      icon = centredSprite(UnitData::getPortraitName(unit), 1);
      frame = centredSprite("new_char_round_stone_frame", 1);
      box->setAcceptAction([box, id, unit] {
        Group::getInstance()->unlockCharacter(id);
        box->showCharacterUnlock(unit);
        onArenaCharacterWon();
      });
      break;
    }
    case kArenaCardAbility: {
      const AbilityData* ability = AbilityData::getById(id);
      if (!ability) return false;
      icon = centredSprite(ability->iconFrame, kArenaCardIconScale);
      frame = centredSprite("new_char_round_stone_frame_skill", 1);
      // The first owner lends the portrait; the description page picks its character by the same
      // rule, so both show the same one.
      const std::vector<Character*> owners = Group::getInstance()->getCharactersWithAbility(ability);
      frame->addChild(cardPortrait(owners.empty() ? nullptr : owners.front()), -1);
      box->setAcceptAction([box, id, ability] {
        Group::getInstance()->unlockAbility(id);
        box->showSkillUnlock(ability);
      });
      break;
    }
    case kArenaCardGold: {
      // A negative amount would take gold away.
      const int amount = std::max(0, std::atoi(id.c_str()));
      icon = centredSprite(goldIconName(amount), kArenaCardIconScale);
      frame = centredSprite("new_char_round_stone_frame", 1);
      solvane::BitmapLabel* label =
          solvane::BitmapLabel::create(Utility::formatNumber(amount), getNumberFont(), kNumberFontGold2);
      if (label) {
        label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        const gx::GxSize size = label->getContentSize();
        gx::GxSprite* glow = centredSprite("window_glow", 1);
        const gx::GxSize glowSize = glow->getContentSize();
        // Guards the divisions against a glow picture without size. A label 100 wide over a glow
        // 50 wide gets the factor 1.27 * 100 / 50 = 2.54, so the glow spans 127 and overlaps the
        // text on both sides.
        if (glowSize.width > 0 && glowSize.height > 0) {
          glow->setScaleX(1.27f * size.width / glowSize.width);
          glow->setScaleY(1.4f * size.height / glowSize.height);
        }
        glow->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
        label->addChild(glow, -1);
        label->setPosition(gx::GxPoint(frame->getContentSize().width / 2, 10));
        label->setScale(1.1f);
        frame->addChild(label, 1);
      }
      // The unlock effect's own picture, held by the accept action until it runs or is dropped.
      gx::GxNodeRGBA* effectIcon = gx::GxNodeRGBA::create();
      effectIcon->setContentSize(frame->getContentSize());
      effectIcon->addChild(centredSprite(goldIconName(amount), kArenaCardIconScale), 0);
      effectIcon->addChild(centredSprite("new_char_round_stone_frame", 1), 1);
      effectIcon->retain();
      // The pointer's deleter gives back the retain above. A shared pointer is used because
      // std::function needs a copyable callable, and the copies then share that single reference.
      std::shared_ptr<gx::GxNodeRGBA> held(effectIcon, [](gx::GxNodeRGBA* node) { node->release(); });
      box->setAcceptAction([box, amount, held]() mutable {
        PlayerProfile::getInstance()->getInventory()->addCount(kItemGold, amount);
        const std::string text = intToString(amount);
        box->showUnlockEffect(held.get(), getLocalizedTextWithParams("T_GAME_HINT_UNLOCK_GOLD", "AMOUNT", text.c_str(),
                                                                     nullptr));
        // Drops this action's hold once the effect has been given the picture; the lambda is
        // mutable for this line.
        held.reset();
      });
      break;
    }
    case kArenaCardAbilityUpgrade: {
      if (!m_upgrade || !m_upgradeCharacter) return false;
      const AbilityData* ability = AbilityData::getById(m_upgrade->getAbilityId());
      icon = centredSprite(ability ? ability->iconFrame : std::string(), kArenaCardIconScale);
      frame = centredSprite("new_char_round_stone_frame_skill", 1);
      frame->addChild(cardPortrait(m_upgradeCharacter), -1);
      gx::GxSprite* badge = centredSprite("available_abilities_bg_1", 1.5f);
      badge->setPosition(gx::GxPoint(62, 62));
      frame->addChild(badge);
      // The badge shows the level the player would reach: an ability at level 2 shows 3, and
      // accepting sets it to 3.
      const int nextLevel = m_upgrade->getLevel() + 1;
      if (solvane::BitmapLabel* level =
              solvane::BitmapLabel::create(intToString(nextLevel), getNumberFont(), kNumberFontAvailableAbilities)) {
        level->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        level->setScale(1.5f);
        level->setPosition(gx::GxPoint(50.5f, 50));
        frame->addChild(level);
      }
      AbilityProgress* upgrade = m_upgrade;
      Character* character = m_upgradeCharacter;
      box->setAcceptAction([box, upgrade, character] {
        // The effect is built while the progress still holds the old level; raising it first would
        // hand the box a different level to show.
        box->showUpgradeUnlock(*upgrade, *character);
        upgrade->setLevel(upgrade->getLevel() + 1);
      });
      break;
    }
    default:
      return false;
  }
  content->addChild(icon, 0);
  content->addChild(frame, 0);
  return true;
}

std::string ArenaRewardBoxCard::goldIconName(int amount) {
  // Tested from the largest bound down, each bound belonging to the larger picture: 5000 gives
  // "xl", 4999 gives "l", and anything under 1000, including 0, gives "s".
  const char* size = amount >= 10000 ? "xxl" : amount >= 5000 ? "xl" : amount >= 2500 ? "l" : amount >= 1000 ? "m" : "s";
  return std::string("icon_gold_") + size;
}

bool ArenaRewardBoxCard::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent*) {
  if (!m_cardSkeleton->containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
  // Gold has no description page, so holding it starts nothing, and neither does holding a
  // face-down card.
  if (m_flipped && (m_rewardKind == kArenaCardCharacter || m_rewardKind == kArenaCardAbility ||
                    m_rewardKind == kArenaCardAbilityUpgrade)) {
    startLongpress();
  }
  return true;
}

void ArenaRewardBoxCard::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent*) {
  // The release must also lie on the card, so sliding off before lifting cancels the turn.
  if (m_clickable && !m_flipped && !(m_longpress && m_longpress->isComplete()) &&
      m_cardSkeleton->containsPoint(convertToNodeSpace(touch->getLocation()))) {
    flip();
    playUiSound("menu/sfx_rewscreen_reward_card_select");
  }
  // Runs for every release, so lifting the finger early drops the indicator and no page opens.
  stopLongpress();
}

void ArenaRewardBoxCard::startLongpress() {
  // Ends an earlier indicator first; otherwise its pointer would be overwritten while still
  // retained.
  stopLongpress();
  m_longpress = LongpressIndicator::create();
  if (!m_longpress) return;
  m_longpress->retain();
  m_longpress->placeOver(m_glowSprite);
  addChild(m_longpress, kArenaCardLongpressZ);
}

void ArenaRewardBoxCard::stopLongpress() {
  if (!m_longpress) return;
  m_longpress->dismiss();
  GX_SAFE_RELEASE_NULL(m_longpress);
}

void ArenaRewardBoxCard::update(float dt) {
  gx::GxLayer::update(dt);
  if (!m_longpress) return;
  m_longpress->advance(dt);
  if (!m_longpress->isComplete()) return;
  // Cleared before the page opens, so a finger still held down does not trigger it again in the
  // next frame.
  stopLongpress();
  if (m_rewardKind == kArenaCardCharacter) {
    showUnitDescriptionPage();
  } else if (m_rewardKind == kArenaCardAbility || m_rewardKind == kArenaCardAbilityUpgrade) {
    showAbilityDescriptionPage();
  }
}

void ArenaRewardBoxCard::showUnitDescriptionPage() {
  util::UiStack* stack = m_box->getUiStack();
  Character* character = Group::getInstance()->getCharacter(m_rewardId);
  Unit* unit = displayUnitOf(character);
  // Nothing opens without a stack, without a unit to describe, or while an earlier page is still
  // held.
  if (!stack || !unit || m_unitPage) return;
  m_unitPage = UnitDescriptionTooltip::create(nullptr, unit, m_glowSprite);
  if (!m_unitPage) return;
  m_unitPage->retain();
  m_unitPage->show();
  m_box->addChild(m_unitPage, kArenaCardPageZ);
  stack->pushState(UiBlockState::create([this] {
    // The check makes a second call harmless. Clearing the pointer is what allows the page to be
    // opened again later.
    if (!m_unitPage) return;
    m_unitPage->close();
    GX_SAFE_RELEASE_NULL(m_unitPage);
  }));
}

void ArenaRewardBoxCard::showAbilityDescriptionPage() {
  util::UiStack* stack = m_box->getUiStack();
  const AbilityData* ability = nullptr;
  Character* character = nullptr;
  // An upgrade names its own character, whereas a plain ability has to look for an owner.
  if (m_rewardKind == kArenaCardAbilityUpgrade) {
    character = m_upgradeCharacter;
    ability = m_upgrade ? AbilityData::getById(m_upgrade->getAbilityId()) : nullptr;
  } else {
    ability = AbilityData::getById(m_rewardId);
    const std::vector<Character*> owners = Group::getInstance()->getCharactersWithAbility(ability);
    character = owners.empty() ? nullptr : owners.front();
  }
  Unit* unit = displayUnitOf(character);
  if (!stack || !ability || !unit || m_abilityPage) return;
  const gx::GxRect area = Utility::getVisibleRectWithoutBanner();
  m_abilityPage = AbilityDescriptionPage::create(ability, unit, area.size);
  if (!m_abilityPage) return;
  m_abilityPage->retain();
  m_abilityPage->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // The area is in screen coordinates and the page is a child of the box, so its centre is
  // converted. An area starting at y 50 with height 590 has its middle at 345, not 295.
  m_abilityPage->setPosition(m_box->convertToNodeSpace(gx::GxPoint(area.getMidX(), area.getMidY())));
  m_box->addChild(m_abilityPage, kArenaCardPageZ);
  fadeInNode(m_abilityPage);
  stack->pushState(UiBlockState::create([this] {
    if (!m_abilityPage) return;
    m_abilityPage->removeFromParentAndCleanup(true);
    GX_SAFE_RELEASE_NULL(m_abilityPage);
  }));
}

}  // namespace vorrak
