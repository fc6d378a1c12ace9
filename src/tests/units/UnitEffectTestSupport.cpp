/*
 * Builds the ground that unit effect tests stand on: a map hung in the running scene, particle
 * frames in the shared frame cache, and units with a simple visual on a tile. SetUp and TearDown
 * walk the same list of frame names, so what one adds to the cache the other takes out. A test
 * places its figures first, lets effects start, and then reads them back through the map's draw
 * list.
 */
#include "UnitEffectTestSupport.h"

#include "base/GxArray.h"
#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "units/SpineNodeComponent.h"
#include "units/UnitMapRepresentation.h"
#include "units/VisualEffectContainer.h"

namespace vorrak::test {

namespace {

// Goes depth first and lists a sprite before the sprites below it. The starting node itself is not
// tested, only what hangs under it.
void collectSprites(gx::GxNode* node, std::vector<gx::GxNode*>& sprites) {
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(node->getChildren(), child) {
    auto* childNode = static_cast<gx::GxNode*>(child);
    if (dynamic_cast<gx::GxSprite*>(childNode)) sprites.push_back(childNode);
    collectSprites(childNode, sprites);
  }
}

}  // namespace

// The reference from new is given up at the end, so the caller gets a borrowed pointer that relies
// on the object's hold on the visual.
FigureVisual* FigureVisual::attach(GameObject* object, const gx::GxRect& bounds) {
  auto* visual = new FigureVisual();
  visual->init(object, 0, "drawable");
  visual->bounds = bounds;
  visual->m_node = gx::GxNodeRGBA::create();
  // create() hands out an autoreleased node; this retain keeps it past the next pool drain and is
  // paired with the release in the destructor.
  visual->m_node->retain();
  object->addComponent(visual);
  object->setVisualComponent(visual);
  visual->release();
  return visual;
}

FigureVisual::~FigureVisual() { GX_SAFE_RELEASE(m_node); }

gx::GxNode* FigureVisual::getNode() { return m_node; }

// Built once, on the first call, and shared afterwards. The ranges differ: divine runs from 02 to
// 09, demonic from 01 to 08, and the nine other kinds have 00 and 01, which makes 8 + 8 + 18 = 34
// names.
const std::vector<std::string>& UnitEffectTest::particleFrameNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (int i = 2; i <= 9; ++i) all.push_back("particle_divine_0" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) all.push_back("particle_demonic_0" + std::to_string(i));
    for (const char* kind : {"shadow", "fire", "frost", "storm", "electric", "arcane", "poison", "blood", "corrosive"}) {
      for (int i = 0; i <= 1; ++i) all.push_back(std::string("particle_") + kind + "_0" + std::to_string(i));
    }
    return all;
  }();
  return names;
}

void UnitEffectTest::SetUp() {
  UnitVisualTest::SetUp();
  effectServicesScope.emplace(&effectServices);
  // Opaque white, four bytes for each of the 64 x 64 pixels, so no image file is needed.
  const std::vector<unsigned char> pixels(64 * 64 * 4, 255);
  auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
  texture->initWithData(pixels.data(), gx::kGxTexture2DPixelFormat_RGBA8888, 64, 64, gx::GxSize(64, 64));
  gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  const std::vector<std::string>& names = particleFrameNames();
  for (size_t i = 0; i < names.size(); ++i) {
    const auto cell = static_cast<float>(i % 16);
    cache->addSpriteFrame(gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(cell * 4, 0, 16, 16)),
                          names[i].c_str());
  }
  makeMap(20, 15);
  scene->addChild(map);
}

void UnitEffectTest::TearDown() {
  gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  for (const std::string& name : particleFrameNames()) cache->removeSpriteFrameByName(name.c_str());
  // A test may have dropped the map already, hence the null check.
  if (map) map->removeFromParentAndCleanup(true);
  UnitVisualTest::TearDown();
}

Unit* UnitEffectTest::makeFigure(int x, int y) {
  Unit* unit = makeUnit(0);
  FigureVisual::attach(unit, gx::GxRect(0, 0, 40, 60));
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  representation->setTilePosition(x, y);
  map->addMapObjectAt(x, y, representation);
  return unit;
}

void UnitEffectTest::writeBodySkeleton(const std::string& file) {
  // Only the last extension is cut: "hero.json" gives "gfx/hero.atlas" beside "gfx/hero.json".
  const std::string base = file.substr(0, file.rfind('.'));
  root.write("gfx/" + file, R"({"skeleton": {"spine": "3.7.94"},
    "bones": [{"name": "root"}, {"name": "ATTACH_BODY", "parent": "root", "x": 4, "y": 40}],
    "slots": [], "skins": {"default": {}}, "animations": {"stand_idle": {}}})");
  root.write("gfx/" + base + ".atlas", "\nmissing.png\nsize: 2,2\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
}

Unit* UnitEffectTest::makeSkeletalFigure(int x, int y, const std::string& file) {
  Unit* unit = makeUnit(0);
  SpineNodeComponent* visual = SpineNodeComponent::create(unit, 0, "drawable", file, "default");
  // When no visual can be made, the unit comes back without one and is not put on the map.
  if (!visual) return unit;
  unit->addComponent(visual);
  UnitMapRepresentation* representation = unit->getMapRepresentation();
  representation->setVisualComponent(visual);
  representation->setTilePosition(x, y);
  map->addMapObjectAt(x, y, representation);
  return unit;
}

// The draw list also holds the figures' own representations, so the cast picks out the effects;
// they keep the order of the list.
std::vector<VisualEffectContainer*> UnitEffectTest::containers() const {
  std::vector<VisualEffectContainer*> found;
  for (MapObject* object : map->getDrawList().getObjects()) {
    if (auto* container = dynamic_cast<VisualEffectContainer*>(object)) found.push_back(container);
  }
  return found;
}

std::vector<gx::GxNode*> UnitEffectTest::effectSprites() const {
  std::vector<gx::GxNode*> sprites;
  for (VisualEffectContainer* container : containers()) collectSprites(container, sprites);
  return sprites;
}

}  // namespace vorrak::test
