// Building the map from the level's data: the steps of HexMap::init in their order.
#include <algorithm>
#include <cstring>

#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "base/GxLog.h"
#include "battle/scripting/InteractableObject.h"
#include "core/Context.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/LevelLayer.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "data/WorldData.h"
#include "framework/core/PolygonBatchNode.h"
#include "map/HexMap.h"
#include "map/HexMapMusicComponent.h"
#include "map/HexTile.h"
#include "map/LevelObjectPlacement.h"
#include "map/MapControlComponent.h"
#include "map/MapRandom.h"
#include "map/MapServices.h"
#include "map/PlayerTouchInputComponent.h"
#include "map/SoundMap.h"
#include "nodes/GxNodeRGBA.h"
#include "shaders/GxShaderCache.h"
#include "solvane/gx/BitmapLabel.h"
#include "sound/AmbientObject.h"
#include "sound/AmbientSoundComponent.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/BaseVisualComponent.h"

namespace vorrak {

namespace {

constexpr float kMapTilt = 8;
// Equal and opposite to kMapTilt. A node turned by -8 beneath the map's 8 has a net rotation of 0,
// so its art stands level on screen while the ground stays tilted. Change the two together.
constexpr float kUprightTilt = -8;
constexpr int kBackgroundLayerZ = -2;
constexpr int kSceneryPriority = 10;
constexpr int kWayCostLayer = 10;
constexpr int kFogLayer = 9;
constexpr float kObjectSoundRadius = 1.0f;
constexpr int kLoopFlags = AmbientSoundComponent::kLooping | AmbientSoundComponent::kQuietFloor;
constexpr const char* kWayCostFrame = "waycost_indicator_good";

/// A sprite layer's z value as a draw layer.
int drawLayerForZ(int z) {
  // Everything outside -2 to 0 shares layer 7, so a z of -3 lands there just as 1 does.
  switch (z) {
    case -2:
      return 0;
    case -1:
      return 1;
    case 0:
      return 2;
    default:
      return 7;
  }
}

/// A spot without a condition always applies; one with a condition when every active entry is
/// that condition.
bool appliesTo(const SoundSpot& spot, const std::vector<std::string>& conditions) {
  // An empty list of conditions satisfies all_of, so a filtered spot also applies when nothing is
  // active. With "a" and "b" both active, a spot filtered on "a" is rejected because "b" does not
  // match.
  return std::all_of(conditions.begin(), conditions.end(), [&spot](const std::string& condition) {
    return spot.filterName.empty() || condition == spot.filterName;
  });
}

/// The weather the theme asks for: its kind, and the intensity range stored as float bits.
struct ThemeWeather {
  int kind = 0;
  float minimum = 0;
  float maximum = 0;
};

ThemeWeather weatherOf(const ThemeData* theme) {
  ThemeWeather weather;
  // Kind 0 stands for no weather: init skips it, and setWeather only takes the old overlay down.
  if (!theme) return weather;
  weather.kind = theme->ambientSetId;
  // The bytes are copied, not the number converted. A stored integer of 1065353216 comes out as
  // 1.0f, where a cast would give about a billion.
  std::memcpy(&weather.minimum, &theme->value2, sizeof(float));
  std::memcpy(&weather.maximum, &theme->value3, sizeof(float));
  return weather;
}

gx::GxSpriteFrame* findFrame(const std::string& name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

/// Where an interactable object may cover scenery: its visual's box in the upright space.
OccluderRect occluderOf(MapObject* object) {
  // An object without a visual or node still yields an entry, with a zero-sized box at its
  // position.
  VisualComponent* visual = object->getVisualComponent();
  gx::GxNode* node = visual ? visual->getNode() : nullptr;
  gx::GxRect box = node ? node->boundingBox() : gx::GxRect();
  // The node's box is relative to the object, so only its origin has to move. The object's
  // position is turned into the upright space first, and the size of the box stays as it was.
  const gx::GxPoint shift = rotateIntoUprightSpace(object->getPosition());
  box.origin.x += shift.x;
  box.origin.y += shift.y;
  const Coordinate tile = object->getTilePosition();
  return {tile.x, tile.y, box, object->getDepth()};
}

/// Gives the sprite of an unbatched placement its animation, started at a random point.
void makePlacementSprite(HexMap* map, LevelObjectPlacement& placement) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrame(placement.frame.get());
  if (!sprite) return;
  // The anchor is the middle of the bottom edge, so anchorX and anchorY say where the sprite's
  // foot stands.
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0));
  sprite->setPosition(gx::GxPoint(placement.anchorX, placement.anchorY));
  if (placement.program) sprite->setShaderProgram(placement.program);
  if (placement.animation && placement.object) {
    startLevelAnimation(sprite, createLevelAnimationAction(map, placement.object->name, placement.animation));
  }
  // The placement keeps a share of the sprite, which holds it until placeScenery hands it to an
  // AmbientObject.
  placement.node = gx::gxShared<gx::GxNode>(sprite);
}

}  // namespace

// The map comes back autoreleased, so a caller that wants to keep it must retain it. init can fail
// only before it sets s_current, so a map deleted here has not become the current one.
HexMap* HexMap::create(GameScene* scene, LevelData* level, ThemeData* theme, const LevelConditions& conditions,
                       Context* blackboard, bool newGame, FlagHandler* flags) {
  HexMap* map = new HexMap(scene);
  if (!map->init(level, theme, conditions, blackboard, newGame, flags)) {
    delete map;
    return nullptr;
  }
  return gx::gxAutorelease(map);
}

// The order of the steps matters. Theme, level and geometry come first because the builders read
// them, the components must exist before startSounds, and the interactables are announced last,
// when the map around them is complete. A null level or theme is allowed here and skips the parts
// that depend on it.
bool HexMap::init(LevelData* level, ThemeData* theme, const LevelConditions& conditions, Context* blackboard,
                  bool newGame, FlagHandler* flags) {
  if (!GameObject::init(blackboard)) return false;
  s_current = this;
  m_theme = theme;
  m_level = level;
  m_flagHandler = flags;
  m_viewArea = calculateViewArea();
  if (level) {
    const LevelRect tileSize = level->getTileSize();
    // This has to precede the first tileToPosition call, which collectSoundSpots already makes, or
    // spots and tiles would be placed with the wrong tile size.
    m_geometry = HexGeometry::fromTileSize(tileSize.width, tileSize.height);
  }
  buildAnimationCache();
  // Looping spots wait here as pointers, not copies, until attachComponents has created the
  // component that plays them.
  std::vector<const SoundSpot*> globalSpots;
  collectSoundSpots(conditions, globalSpots);
  const SoundMap soundMap = loadSoundMap();
  std::vector<MapObject*> interactables;
  buildLayers(conditions, soundMap, interactables);
  buildTiles();
  buildWayCostIndicators();
  setRotation(kMapTilt);
  attachComponents();
  startSounds(globalSpots);
  registerForMessages();
  if (theme) {
    if (MapObject* fog = MapServices::get().createFogLayer(this, theme->getColor(0), theme->getColor(1))) {
      // The member needs its own reference, separate from any the map's object list holds.
      fog->retain();
      m_fogLayer = fog;
      fog->setMapLayer(kFogLayer);
      const gx::GxPoint origin = getObjectPosition(0, 0, fog);
      addMapObject(fog, origin.x, origin.y, 0);
    }
    const ThemeWeather weather = weatherOf(theme);
    // Only the kind is passed. setWeather reads the intensity range again from m_theme, which is
    // why the member is set at the top of init.
    if (weather.kind > 0) setWeather(weather.kind);
  }
  if (MapObject* auras = MapServices::get().createAuraDisplay(getContext())) {
    const gx::GxPoint origin = getObjectPosition(0, 0, auras);
    addMapObject(auras, origin.x, origin.y, 0);
  }
  announceInteractables(interactables, newGame);
  return true;
}

void HexMap::buildAnimationCache() {
  m_animationCache = gx::GxAnimationCache::create();
  // create returns an autoreleased cache, so without this retain the member would soon dangle.
  m_animationCache->retain();
  for (const auto& entry : FrameAnimationData::getTable()) {
    const FrameAnimationData& record = entry.second;
    gx::GxAnimation* animation = nullptr;
    for (const std::string& name : record.frames) {
      gx::GxSpriteFrame* frame = findFrame(name);
      // A missing frame ends the animation early. Frames A, B, missing, D give an animation of A
      // and B, and if the first is missing no animation is made at all.
      if (!frame) break;
      if (!animation) {
        animation = gx::GxAnimation::create();
        animation->setDelayPerUnit(record.frameDelay);
        // The record's second field marks animations that start blank and give the sprite
        // its own frame back when they end.
        if (record.loops) {
          // The empty rectangle draws nothing for one delay unit. Three frames at 0.1 seconds
          // therefore become four and last 0.4 seconds.
          animation->addSpriteFrame(gx::GxSpriteFrame::createWithTexture(frame->getTexture(), gx::GxRect(0, 0, 0, 0)));
          animation->setRestoreOriginalFrame(true);
        }
      }
      animation->addSpriteFrame(frame);
    }
    if (animation) m_animationCache->addAnimation(animation, entry.first.c_str());
  }
}

void HexMap::collectSoundSpots(const LevelConditions& conditions, std::vector<const SoundSpot*>& globalSpots) {
  if (!m_level) return;
  for (const SoundSpot& spot : m_level->getSoundSpots()) {
    if (!appliesTo(spot, conditions.names)) continue;
    // Looping spots are started once by startSounds. The others are only recorded, with both tile
    // and position, beside the spots that buildLayers adds for scenery.
    if (spot.looping) {
      globalSpots.push_back(&spot);
      continue;
    }
    m_ambientSoundSpots.push_back({{spot.soundName},
                                   {spot.x, spot.y},
                                   tileToPosition(static_cast<float>(spot.x), static_cast<float>(spot.y)),
                                   spot.range});
  }
}

void HexMap::buildLayers(const LevelConditions& conditions, const SoundMap& soundMap,
                         std::vector<MapObject*>& interactables) {
  if (!m_level) return;
  std::vector<const LevelLayer*> layers;
  // A list given by the conditions replaces the level's own layers entirely and also sets their
  // order. It may contain null entries, which the loop skips.
  if (conditions.layers) {
    layers = *conditions.layers;
  } else {
    for (const auto& layer : m_level->getLayers()) layers.push_back(layer.get());
  }
  LevelObjectPlacements placements;
  for (const LevelLayer* layer : layers) {
    if (!layer) continue;
    // A layer with tiles is treated as a tile layer only, and its objects are not looked at.
    if (layer->getTiles()) {
      addTileLayer(*layer);
      continue;
    }
    const std::vector<std::unique_ptr<LevelObject>>* objects = layer->getObjects();
    if (!objects) continue;
    for (const auto& object : *objects) {
      if (!MapServices::get().admitsLevelObject(*object)) continue;
      // Interactables join the map at once. Scenery is gathered first, because it must be sorted
      // and batched as a whole across all layers.
      if (object->kind == LevelObject::Interactable) {
        if (MapObject* interactable = createLevelInteractable(*layer, *object)) interactables.push_back(interactable);
        continue;
      }
      std::unique_ptr<LevelObjectPlacement> placement = createLevelObjectPlacement(this, layer, object.get());
      if (!placement) continue;
      // One name can map to several sounds. They all go into a single spot, so an object with
      // three sounds adds one entry holding three names.
      const auto sounds = soundMap.equal_range(object->name);
      if (sounds.first != sounds.second) {
        AmbientSoundSpot spot;
        for (auto it = sounds.first; it != sounds.second; ++it) spot.sounds.push_back(it->second);
        const gx::GxPoint tile = positionToTile(gx::GxPoint(placement->x, placement->y));
        spot.tile = {static_cast<int>(tile.x), static_cast<int>(tile.y)};
        // The tile ignores elevation, while the position includes it, so a raised object sounds
        // from where it is seen.
        spot.position = MapObject::screenPointFor(placement->x, placement->y, placement->elevation);
        spot.radius = kObjectSoundRadius;
        m_ambientSoundSpots.push_back(std::move(spot));
      }
      placements.push_back(std::move(placement));
    }
  }
  placeScenery(placements, interactables);
}

MapObject* HexMap::createLevelInteractable(const LevelLayer& layer, const LevelObject& object) {
  // The kind field alone does not prove the type, so an object whose class does not match is
  // dropped here.
  const auto* data = dynamic_cast<const InteractableObjectData*>(&object);
  if (!data) return nullptr;
  InteractableObject* interactable = InteractableObject::create(*data, false);
  if (!interactable) return nullptr;
  interactable->setRotation(kUprightTilt);
  interactable->setMapLayerAndOrder(drawLayerForZ(layer.zOrder), kSceneryPriority);
  // The tile comes from the data's own column and row. It is not derived from the x and y passed
  // to addMapObject below.
  interactable->setTilePosition(data->tileColumn, data->tileRow);
  BaseVisualComponent* visual = interactable->getVisualComponent();
  if (visual && visual->getNode() && !layer.shader.empty()) {
    // An unknown shader name leaves the visual with the program it already has.
    if (gx::GxGLProgram* program = getLevelShaderProgram(layer.shader)) visual->getNode()->setShaderProgram(program);
  }
  addMapObject(interactable, static_cast<float>(data->x), static_cast<float>(data->y), static_cast<float>(data->height));
  return interactable;
}

// Works in three passes: sort and batch, give a sprite to whatever batching left without a node,
// then wrap each placement in an AmbientObject. The interactables are already on the map and serve
// only as occluders.
void HexMap::placeScenery(LevelObjectPlacements& placements, const std::vector<MapObject*>& interactables) {
  // The sort is stable, so placements that compare equal keep the order of the level's layers and
  // objects.
  std::stable_sort(placements.begin(), placements.end(),
                   [](const auto& a, const auto& b) { return drawsEarlier(*a, *b); });
  if (!placements.empty() && isSceneryBatchingEnabled()) {
    std::vector<OccluderRect> occluders = collectOccluderRects(this);
    // These boxes let batching take account of interactables that may overlap the scenery, in
    // addition to the rectangles collected from the map.
    for (MapObject* object : interactables) occluders.push_back(occluderOf(object));
    batchLevelObjects(this, occluders, placements);
  }
  for (auto& placement : placements) {
    // A placement that already has a node was handled by batching. With batching off, every
    // placement that has a frame gets its own sprite here.
    if (placement->frame && !placement->node) makePlacementSprite(this, *placement);
  }
  for (auto& placement : placements) {
    AmbientObject* object = AmbientObject::create(placement->node.get(), getContext()->getParent());
    if (!object) continue;
    object->setRotation(kUprightTilt);
    object->setMapLayerAndOrder(drawLayerForZ(placement->layerZ), kSceneryPriority);
    object->setRect(placement->bounds);
    addMapObject(object, placement->x, placement->y, placement->elevation);
  }
  placements.clear();
}

void HexMap::addTileLayer(const LevelLayer& layer) {
  const auto* tiles = dynamic_cast<const TileLayer*>(&layer);
  if (!tiles) return;
  // The layer's own shader wins, then the theme's, then "default".
  std::string shader = layer.shader.empty() && m_theme ? m_theme->layerShader : layer.shader;
  if (shader.empty()) shader = "default";
  gx::GxGLProgram* program = getLevelShaderProgram(shader);
  // Used for comparison only. A new batch is given a program just when the lookup found one, so
  // otherwise the standard position, texture and colour program is the one to match against.
  gx::GxGLProgram* batchProgram =
      program ? program : gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor);
  // Only z -2 goes to the background list; every other value goes to the foreground.
  std::vector<gx::GxNode*>& list = layer.zOrder == kBackgroundLayerZ ? m_backgroundBatches : m_foregroundBatches;
  zqutil::PolygonBatchNode* batch = nullptr;
  for (int x = 0; x < tiles->columns; ++x) {
    for (int y = 0; y < tiles->rows; ++y) {
      const std::string& name = tiles->getTile(x, y);
      // Names shorter than two characters mark an empty cell.
      if (name.size() < 2) continue;
      gx::GxSpriteFrame* frame = findFrame(name);
      if (!frame) continue;
      if (!batch) {
        // The first drawable tile decides the texture of the whole layer.
        auto* last = list.empty() ? nullptr : dynamic_cast<zqutil::PolygonBatchNode*>(list.back());
        // Only the last batch may be extended, since joining an earlier one would draw these tiles
        // beneath layers that came between. With equal shaders, layers using textures A, A, B, A
        // make three batches: A, B, A.
        if (last && last->getTexture() == frame->getTexture() && last->getShaderProgram() == batchProgram) {
          batch = last;
        } else {
          batch = zqutil::PolygonBatchNode::create(frame->getTexture());
          if (!batch) return;
          if (program) batch->setShaderProgram(program);
          // The list holds plain pointers, so this reference keeps the batch alive.
          batch->retain();
          list.push_back(batch);
        }
      }
      // A batch draws from one texture, so tiles whose frame lies in another are left out.
      if (frame->getTexture() != batch->getTexture()) continue;
      const gx::GxPoint centre = tileToPosition(static_cast<float>(x), static_cast<float>(y));
      const gx::GxSize size = frame->getOriginalSize();
      // The batch takes the lower left corner. A 40 by 30 frame centred on (100, 60) is added at
      // (80, 45). The original size is used, so trimmed frames stay aligned with untrimmed ones.
      batch->addSpriteFrame(frame, gx::GxPoint(centre.x - size.width / 2, centre.y - size.height / 2));
    }
  }
}

void HexMap::buildTiles() {
  const int width = getWidth();
  const int height = getHeight();
  if (width <= 0 || height <= 0) return;
  // Cells start as null and stay so where HexTile::create fails, so readers of m_tiles must expect
  // gaps.
  m_tiles.assign(static_cast<size_t>(width) * static_cast<size_t>(height), nullptr);
  PathTileGrid::markStale();
  const size_t cells = m_tiles.size();
  // A grid that is too short is ignored as a whole. For a 10 by 8 map, 79 entries give every tile
  // type 0, and a short marker grid gives every tile the tag -1.
  const bool hasGrid = m_level->tileGrid.size() >= cells;
  const bool hasTags = m_level->markerGrid.size() >= cells;
  // Rows are created from the highest y down, and each row from left to right.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      HexTile* tile =
          HexTile::create(hasGrid ? m_level->getTileType(x, y) : 0, x, y, m_geometry.tileWidth, m_geometry.tileHeight);
      if (!tile) continue;
      tile->setLevelTag(hasTags ? m_level->getMarker(x, y) : -1);
      setTile(tile, x, y);
    }
  }
}

// Makes one hidden indicator per faction but a single number label for all of them, placed to fit
// the first indicator created.
void HexMap::buildWayCostIndicators() {
  MapObject* first = nullptr;
  for (const auto& faction : getFactionTable()) {
    MapObject* indicator = MapServices::get().createWayCostIndicator(kWayCostFrame);
    if (!indicator) continue;
    indicator->setVisible(false);
    indicator->setMapLayer(kWayCostLayer);
    indicator->setRotation(kUprightTilt);
    indicator->setAnchorPoint(gx::GxPoint(0.5f, 0));
    setWayCostIndicator(faction.first, indicator);
    if (!first) first = indicator;
  }
  gx::GxNodeRGBA* holder = gx::GxNodeRGBA::create();
  // Opacity set on the holder reaches the label, and the label passes it on to its glyphs, so the
  // number fades as one.
  holder->setCascadeOpacityEnabled(true);
  holder->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize size = first ? first->getContentSize() : gx::GxSize();
  // A 40 by 50 indicator puts the number at (20, 30), a little above the middle. Without an
  // indicator the size is zero and the holder sits at the origin.
  holder->setPosition(gx::GxPoint(0.5f * size.width, 0.6f * size.height));
  holder->setScale(0.7f);
  solvane::BitmapLabel* label = solvane::BitmapLabel::create("0", getNumberFont(), kNumberFontAp);
  if (label) {
    label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    label->setCascadeOpacityEnabled(true);
    label->setCascadeColorEnabled(true);
    holder->addChild(label);
  }
  setWayCostLabel(label, holder);
}

void HexMap::attachComponents() {
  MapServices& services = MapServices::get();
  if (PlayerTouchInputComponent* touch = PlayerTouchInputComponent::create(this, 0, nullptr, 10, false, true)) {
    addComponent(touch);
    touch->enable();
    m_touchInputComponent = touch;
  }
  if (Component* casting = services.createAbilityCastingComponent(this)) {
    addComponent(casting);
    casting->enable();
  }
  addComponent(services.createProcHandler(this));
  m_mapControlComponent = MapControlComponent::create(this, 0, nullptr);
  addComponent(m_mapControlComponent);
  m_ambientSound = AmbientSoundComponent::create(this);
  // The map keeps its own reference to the components it stores and uses later. The macro accepts
  // null.
  GX_SAFE_RETAIN(m_ambientSound);
  addComponent(m_ambientSound);
  m_music = HexMapMusicComponent::create(this);
  GX_SAFE_RETAIN(m_music);
  addComponent(m_music);
  m_mapEffect = services.createMapEffectComponent(this);
  GX_SAFE_RETAIN(m_mapEffect);
  addComponent(m_mapEffect);
}

void HexMap::startSounds(const std::vector<const SoundSpot*>& globalSpots) {
  // Needs attachComponents to have run; without the component no sound is started.
  if (!m_ambientSound) return;
  for (const SoundSpot* spot : globalSpots) {
    m_ambientSound->playSoundAt(tileToPosition(static_cast<float>(spot->x), static_cast<float>(spot->y)), "soundspots",
                                spot->soundName, kLoopFlags, spot->range);
  }
  if (m_theme && !m_theme->ambientLoops.empty()) {
    // One loop is picked at random from the theme's list each time the map is built.
    m_ambientSound->playSound("ambientloop", randomElement(m_theme->ambientLoops), kLoopFlags);
  }
}

void HexMap::setWeather(int kind) {
  // Asking for the weather already shown keeps the running overlay. If an earlier attempt produced
  // no overlay, the same kind is tried again.
  if (m_weatherOverlay && m_weatherKind == kind) return;
  if (gx::GxNode* old = m_weatherOverlay) {
    removeChild(old, true);
    setWeatherOverlay(nullptr);
    // The kind is cleared along with the overlay, so a failed creation below leaves the map
    // recorded as having no weather.
    m_weatherKind = 0;
  }
  // Zero or less means clear weather, and removing the old overlay was all there was to do.
  if (kind < 1) return;
  const ThemeWeather weather = weatherOf(m_theme);
  gx::GxNode* overlay = MapServices::get().createWeatherOverlay(kind, weather.minimum, weather.maximum);
  if (!overlay) return;
  overlay->setPosition(gx::GxPoint(0, 0));
  overlay->setAnchorPoint(gx::GxPoint(0, 0));
  overlay->setRotation(kUprightTilt);
  setWeatherOverlay(overlay);
  addChild(overlay);
  m_weatherKind = kind;
}

void HexMap::setTheme(ThemeData* theme) {
  if (theme == m_theme) return;
  // The theme must change before setWeather runs, because the intensity range is read from
  // m_theme. A null theme yields kind 0 and so removes the overlay. Only the weather follows the
  // new theme here; tile shaders, fog colours and the ambient loop stay as init built them.
  m_theme = theme;
  setWeather(weatherOf(theme).kind);
}

}  // namespace vorrak
