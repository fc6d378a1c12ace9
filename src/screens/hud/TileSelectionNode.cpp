/*
 * Builds the ring markers that lie on hex tiles and animates them while they are on stage.
 * Creation loads the sprites for both sides and retains them; onEnter then reads the current map
 * and selection, shows the rings of the matching side and starts their actions, and onExit stops
 * them. The choice is thus made afresh on each entry and does not follow a selection that changes
 * in between. installTileSelectionMakers connects both marker types to the map's overlay factory.
 */
#include "hud/TileSelectionNode.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapOverlays.h"
#include "sprite_nodes/GxSprite.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr float kSpinSeconds = 10;
constexpr float kPopSeconds = 0.25f;

// A null faction counts as good, so markers have a side even when no unit is found.
bool isEvil(const FactionData* faction) { return faction && faction->getSideName() == "evil"; }

// A full turn takes 10 s, or 36 degrees per second; a negative angle turns the other way. The
// action does not end by itself, so the owner has to stop it.
gx::GxAction* spin(float degrees) { return gx::GxRepeatForever::create(gx::GxRotateBy::create(kSpinSeconds, degrees)); }

gx::GxSprite* spriteOf(const std::string& frame) {
  // A null result is replaced by an empty sprite, because the init methods use their sprites
  // without a null check.
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(frame.c_str());
  return sprite ? sprite : gx::GxSprite::create();
}

float widthOf(gx::GxSprite* sprite) {
  const float width = sprite->getContentSize().width;
  // Callers divide by this width, so an empty sprite counts as 1 wide.
  return width > 0 ? width : 1;
}

/// Both rings of a marker lie flat on the map's tilted plane.
void layFlat(gx::GxNode* marker) {
  // Set on the marker and not on its rings: the rings spin and scale in their own space, while the
  // tilt stays fixed around them.
  marker->setRotation(-8);
  marker->setScaleY(0.7f);
}

}  // namespace

bool TileSelectionNode::init(Context* parentContext) {
  if (!MapObject::init(parentContext)) return false;
  setCascadeOpacityEnabled(true);
  return true;
}

bool TileSelectionNode::isOpacityModifyRGB() {
  if (gx::GxArray* children = getChildren()) {
    for (unsigned i = 0; i < children->count(); ++i) {
      if (auto* colour = dynamic_cast<gx::GxRGBAProtocol*>(children->objectAtIndex(i)))
        return colour->isOpacityModifyRGB();
    }
  }
  return true;
}

TileSelectionMovement* TileSelectionMovement::create(const std::string& goodFrame, const std::string& evilFrame) {
  auto* marker = new TileSelectionMovement();
  return gx::gxCreated(marker, marker->initWithFrames(goodFrame, evilFrame));
}

TileSelectionMovement::~TileSelectionMovement() {
  GX_SAFE_RELEASE(m_good);
  GX_SAFE_RELEASE(m_evil);
}

bool TileSelectionMovement::initWithFrames(const std::string& goodFrame, const std::string& evilFrame) {
  return initWithSprites(spriteOf(goodFrame), spriteOf(evilFrame));
}

bool TileSelectionMovement::initWithSprites(gx::GxSprite* good, gx::GxSprite* evil) {
  if (!init(nullptr)) return false;
  m_good = good;
  m_evil = evil;
  // The marker's own reference, besides the one addChild takes, keeps the pointers valid until the
  // destructor releases them.
  GX_SAFE_RETAIN(m_good);
  GX_SAFE_RETAIN(m_evil);
  addChild(m_good, 0);
  addChild(m_evil, 0);
  layFlat(this);
  return true;
}

void TileSelectionMovement::onEnter() {
  TileSelectionNode::onEnter();
  HexMap* map = HexMap::getCurrent();
  Unit* selected = map ? map->getActiveSelection() : nullptr;
  // The side comes from the default faction in the unit's data, whereas TileSelectionUnit asks the
  // unit itself for its faction.
  const FactionData* faction =
      selected && selected->getUnitData() ? findFactionData(selected->getUnitData()->defaultFaction) : nullptr;
  const bool evil = isEvil(faction);
  m_active = evil ? m_evil : m_good;
  (evil ? m_good : m_evil)->setVisible(false);
  m_active->setVisible(true);
  m_active->runAction(spin(360));
}

void TileSelectionMovement::onExit() {
  // m_active is null if the marker never entered. Stopping here keeps a later onEnter from adding
  // a second spin to the same ring.
  if (m_active) m_active->stopAllActions();
  m_active = nullptr;
  TileSelectionNode::onExit();
}

TileSelectionUnit* TileSelectionUnit::create(const std::string& firstGood, const std::string& secondGood,
                                             const std::string& firstEvil, const std::string& secondEvil) {
  auto* marker = new TileSelectionUnit();
  return gx::gxCreated(marker, marker->initWithFrames(firstGood, secondGood, firstEvil, secondEvil));
}

TileSelectionUnit::~TileSelectionUnit() {
  GX_SAFE_RELEASE(m_firstGood);
  GX_SAFE_RELEASE(m_secondGood);
  GX_SAFE_RELEASE(m_firstEvil);
  GX_SAFE_RELEASE(m_secondEvil);
}

bool TileSelectionUnit::initWithFrames(const std::string& firstGood, const std::string& secondGood,
                                       const std::string& firstEvil, const std::string& secondEvil) {
  return initWithSprites(spriteOf(firstGood), spriteOf(secondGood), spriteOf(firstEvil), spriteOf(secondEvil));
}

bool TileSelectionUnit::initWithSprites(gx::GxSprite* firstGood, gx::GxSprite* secondGood, gx::GxSprite* firstEvil,
                                        gx::GxSprite* secondEvil) {
  if (!init(nullptr)) return false;
  m_firstGood = firstGood;
  m_secondGood = secondGood;
  m_firstEvil = firstEvil;
  m_secondEvil = secondEvil;
  // Matches the order of the loop below: first rings at 1, second rings at 2, so the second is
  // drawn above the first.
  const int zOrders[] = {1, 2, 1, 2};
  int index = 0;
  for (gx::GxSprite* ring : {m_firstGood, m_secondGood, m_firstEvil, m_secondEvil}) {
    ring->setCascadeColorEnabled(true);
    ring->setCascadeOpacityEnabled(true);
    ring->retain();
    addChild(ring, zOrders[index++]);
  }
  layFlat(this);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

// Each tile beyond the first adds 40% of a tile's width. With a width of 100, one tile gives 100
// and three give 100 + 2 * 40 = 180. The check also covers 0 tiles, where the unsigned tiles - 1
// would wrap around.
float TileSelectionUnit::ringSize(float tileWidth, size_t tiles) {
  const float extra = tiles > 1 ? static_cast<float>(tiles - 1) : 0;
  return tileWidth + extra * tileWidth * 0.4f;
}

void TileSelectionUnit::onEnter() {
  TileSelectionNode::onEnter();
  HexMap* map = HexMap::getCurrent();
  HexTile* tile = map ? map->getTile(getTileX(), getTileY()) : nullptr;
  Unit* selected = map ? map->getActiveSelection() : nullptr;
  Unit* onTile = tile ? tile->getUnit() : nullptr;
  // With neither a unit here nor a selected one, the rings take the good side and one tile.
  Unit* source = onTile ? onTile : selected;
  // The unit standing here decides the side and size; the selected unit is the fallback when the
  // tile is empty.
  const bool evil = source && isEvil(source->getFaction());
  const size_t tiles = source ? source->getOccupiedTiles().size() : 1;

  m_activeFirst = evil ? m_firstEvil : m_firstGood;
  m_activeSecond = evil ? m_secondEvil : m_secondGood;
  (evil ? m_firstGood : m_firstEvil)->setVisible(false);
  (evil ? m_secondGood : m_secondEvil)->setVisible(false);
  m_activeFirst->setVisible(true);
  // The coordinates are compared as well because a unit may cover several tiles; the second ring
  // belongs on the one tile the unit reports as its position.
  const bool ownTile =
      onTile && onTile == selected && onTile->getTileX() == getTileX() && onTile->getTileY() == getTileY();
  m_activeSecond->setVisible(ownTile);

  // Without a map the ring's own width serves as the tile width, so a single-tile ring ends at
  // scale 1.
  const float size = ringSize(map ? map->getTileWidth() : widthOf(m_activeFirst), tiles);
  // The rings shrink from three times their final size. For a size of 180 and a first ring 90
  // wide, the scale goes from 6 to 2. Both rings start at this scale, but each ends at one based
  // on its own width.
  const float startScale = 3 * size / widthOf(m_activeFirst);
  for (gx::GxSprite* ring : {m_activeFirst, m_activeSecond}) {
    ring->stopAllActions();
    ring->setScale(startScale);
    ring->runAction(gx::GxScaleTo::create(kPopSeconds, size / widthOf(ring)));
  }
  // Started after the loop, whose stopAllActions would otherwise end the spins; they run alongside
  // the scaling.
  m_activeFirst->runAction(spin(360));
  m_activeSecond->runAction(spin(-360));
}

void TileSelectionUnit::onExit() {
  TileSelectionNode::onExit();
  for (gx::GxSprite* ring : {m_activeFirst, m_activeSecond}) {
    // The active rings are null if the marker leaves without having entered.
    if (ring) ring->stopAllActions();
  }
  m_activeFirst = nullptr;
  m_activeSecond = nullptr;
}

// Replaces the factory's two creators, so markers requested through it afterwards are built here.
void installTileSelectionMakers() {
  MapOverlayFactory& overlays = MapOverlayFactory::get();
  overlays.createSelector = [](const std::string& firstGood, const std::string& secondGood,
                               const std::string& firstEvil, const std::string& secondEvil) -> MapObject* {
    return TileSelectionUnit::create(firstGood, secondGood, firstEvil, secondEvil);
  };
  overlays.createMovementStep = [](const std::string& good, const std::string& evil) -> MapObject* {
    return TileSelectionMovement::create(good, evil);
  };
}

}  // namespace vorrak
