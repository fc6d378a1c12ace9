/*
 * Turns item gain messages into short floating rows of a number and an icon. The component listens
 * from init until its destructor; handleEvent filters the messages and hands the rest to showGain.
 * That lays out the row, wraps it in a carrier placed on the source's tile, and starts two
 * separate timelines: the row fades and rises, while the carrier waits and then removes itself.
 */
#include "map/MapEffectComponent.h"

#include <string>
#include <vector>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxAffineTransform.h"
#include "battle/Utility.h"
#include "core/FlagHandler.h"
#include "core/GameEventDispatcher.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"
#include "data/InventoryMessage.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "map/HexMap.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {

constexpr int kGold = 1;
constexpr int kRunes = 2;
constexpr char kGoldIcon[] = "hud_ingame_currency_small";
constexpr char kRuneIcon[] = "rune";
constexpr char kNumberStyle[] = "gold2";
constexpr float kRise = 20.0f;

/// The map object that carries a gain's row: it shows the row and nothing else.
class GainCarrier : public MapObject {
 public:
  static GainCarrier* create(gx::GxNode* row, Context* context) {
    auto* carrier = new GainCarrier();
    if (!carrier->init(context)) {
      delete carrier;
      return nullptr;
    }
    carrier->addChild(row);
    return gx::gxAutorelease(carrier);
  }
};

/// The visible screen less the advertising banner: the whole window here, with no banner.
gx::GxRect visibleRectWithoutBanner() {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  return gx::GxRect(0, 0, window.width, window.height);
}

}  // namespace

MapEffectComponent* MapEffectComponent::create(HexMap* map) {
  auto* component = new MapEffectComponent();
  return gx::gxCreated(component, component->init(map));
}

MapEffectComponent::~MapEffectComponent() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool MapEffectComponent::init(HexMap* map) {
  // When the base refuses the owner, nothing is registered and m_map stays null.
  if (!Component::init(map, 0, nullptr)) return false;
  m_map = map;
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgItemGained, 0);
  return true;
}

void MapEffectComponent::handleEvent(const Message& message) {
  // The source travels as an untyped pointer, so the sender must have stored it as a MapObject
  // pointer for the cast below to hold.
  const InventoryMessage* gain = messageAs(message, kMsgItemGained);
  // The gain message names the map object it came from.
  auto* source = gain ? static_cast<MapObject*>(const_cast<void*>(gain->getSource())) : nullptr;
  if (!source) return;
  FlagHandler* flags = m_map ? m_map->getFlagHandler() : nullptr;
  // A missing map or flag handler counts as the flag not being set.
  if (flags && flags->isFlagSet(FlagHandler::kGold)) return;
  showGain(source, gain->getItem(), gain->getCount());
}

MapObject* MapEffectComponent::showGain(MapObject* source, int kind, uint64_t amount) {
  if (!m_map || !source || (kind != kGold && kind != kRunes)) return nullptr;
  std::vector<gx::GxNode*> items;
  if (auto* label = solvane::BitmapLabel::create("+" + Utility::formatNumber(static_cast<int64_t>(amount)), getNumberFont(), kNumberStyle)) {
    items.push_back(label);
  }
  gx::GxSprite* icon = gx::GxSprite::createWithSpriteFrameName(kind == kGold ? kGoldIcon : kRuneIcon);
  if (icon) {
    if (kind == kRunes) icon->setScale(0.5f);
    items.push_back(icon);
  }
  // The label or the icon alone is enough for a row; with neither, the map is left untouched.
  if (items.empty()) return nullptr;
  float width = 0;
  for (gx::GxNode* item : items) {
    // Cascading lets the row's fade reach each item and the item's own children.
    if (auto* colour = dynamic_cast<gx::GxRGBAProtocol*>(item)) {
      colour->setCascadeColorEnabled(true);
      colour->setCascadeOpacityEnabled(true);
    }
    width += item->getContentSize().width * item->getScaleX();
  }
  gx::GxNodeRGBA* row = gx::GxNodeRGBA::create();
  row->setCascadeColorEnabled(true);
  row->setCascadeOpacityEnabled(true);
  // Starts invisible so that the fade-in below has something to raise.
  row->setOpacity(0);
  // Items are laid out left to right around x = 0 by their scaled widths. A label 60 wide and an
  // icon 40 wide at scale 0.5 give a width of 80: x starts at -40, the label's centre lands at -10
  // and the icon's at 30.
  float x = -width / 2;
  for (gx::GxNode* item : items) {
    const float w = item->getContentSize().width * item->getScaleX();
    item->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    item->setPosition(gx::GxPoint(x + w / 2, 0));
    row->addChild(item);
    x += w;
  }
  GainCarrier* carrier = GainCarrier::create(row, m_map->getContext());
  if (!carrier) return nullptr;
  carrier->setMapLayerAndOrder(source->getMapLayer(), source->getLayerOrder());
  carrier->setRotation(-8.0f);
  m_map->addMapObjectAt(source->getTileX(), source->getTileY(), carrier);
  // rowOffset measures in the carrier's own space, so the carrier must already be rotated and
  // standing on its tile.
  row->setPosition(gx::GxPoint(0, rowOffset(carrier)));
  row->runAction(gx::GxSequence::create(
      gx::GxFadeIn::create(0.2f), gx::GxDelayTime::create(1.0f),
      gx::GxSpawn::createWithTwoActions(gx::GxFadeOut::create(1.0f), gx::GxMoveBy::create(1.0f, gx::GxPoint(0, kRise))),
      nullptr));
  // The row's sequence takes 0.2 + 1.0 + 1.0 = 2.2 s, so it is fully faded before the carrier
  // leaves at 3 s.
  carrier->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kEffectLifetime),
                                                          zqutil::GxActionSuicide::create()));
  return carrier;
}

float MapEffectComponent::rowOffset(gx::GxNode* carrier) {
  const gx::GxRect visible = visibleRectWithoutBanner();
  const gx::GxPoint top(visible.getMidX(), visible.getMaxY());
  const gx::GxPoint local = gx::GxPointApplyAffineTransform(top, carrier->worldToNodeTransform());
  // With the screen top at local y 80 the row sits at 35, at 20 it is held to 0, and at 200 it
  // keeps the default 50. A top at or below the carrier's origin (y of 0 or less) also gives 50.
  const float t = local.y - kTopMargin;
  return t > -kTopMargin && t < kDefaultOffset ? std::max(t, 0.0f) : kDefaultOffset;
}

}  // namespace vorrak
