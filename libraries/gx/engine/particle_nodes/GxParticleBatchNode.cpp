/*
 * Gathers the quads of several particle systems into one texture atlas and draws them together.
 * The children array is sorted by z order, and the atlas holds one block of quads per child in the
 * same order, as long as that child's total particle count. Adding, removing, reordering or
 * resizing a child therefore changes the array, the quads and the stored atlas indexes together,
 * ending in renumberAtlasIndexes. Systems write into the atlas through their index, so a stale one
 * would hit a neighbour's quads.
 */
#include "particle_nodes/GxParticleBatchNode.h"

#include <GLES2/gl2.h>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "effects/GxGrid.h"
#include "math/mxMatrixStack.h"
#include "particle_nodes/GxParticleSystem.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

// The unchecked cast relies on addChild, which turns away anything that is not a particle system.
// The index must be below the count.
GxParticleSystem* systemAt(GxArray* children, unsigned int index) {
  return static_cast<GxParticleSystem*>(children->objectAtIndex(index));
}

bool sameBlend(const gxBlendFunc& a, const gxBlendFunc& b) { return a.src == b.src && a.dst == b.dst; }

}  // namespace

GxParticleBatchNode::~GxParticleBatchNode() {
  // A system kept alive elsewhere must not point at this node any more: it draws itself again.
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) { static_cast<GxParticleSystem*>(object)->setBatchNode(nullptr); }
  GX_SAFE_RELEASE(m_textureAtlas);
}

GxParticleBatchNode* GxParticleBatchNode::create(const char* imageFile, unsigned int capacity) {
  GxTexture2D* texture = imageFile ? GxTextureCache::sharedTextureCache()->addImage(imageFile) : nullptr;
  return createWithTexture(texture, capacity);
}

GxParticleBatchNode* GxParticleBatchNode::createWithTexture(GxTexture2D* texture, unsigned int capacity) {
  auto* node = new GxParticleBatchNode();
  if (!node->initWithTexture(texture, capacity)) {
    delete node;
    return nullptr;
  }
  return gxAutorelease(node);
}

bool GxParticleBatchNode::initWithTexture(GxTexture2D* texture, unsigned int capacity) {
  auto* atlas = new GxTextureAtlas();
  // The new atlas is set up before the old one is released, so a failed init leaves the node's
  // present atlas in place.
  if (!atlas->initWithTexture(texture, capacity)) {
    atlas->release();
    return false;
  }
  GX_SAFE_RELEASE(m_textureAtlas);
  m_textureAtlas = atlas;
  // A repeated init keeps the children array it finds.
  if (!m_children) {
    m_children = GxArray::createWithCapacity(capacity);
    m_children->retain();
  }
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  return true;
}

GxTexture2D* GxParticleBatchNode::getTexture() { return m_textureAtlas ? m_textureAtlas->getTexture() : nullptr; }

void GxParticleBatchNode::setTexture(GxTexture2D* texture) {
  if (!m_textureAtlas) return;
  m_textureAtlas->setTexture(texture);
  // Texels not multiplied by alpha need the source alpha factor to blend properly. The switch
  // happens just when the premultiplied pair is in use, so another blend function survives a
  // texture change.
  if (texture && !texture->hasPremultipliedAlpha() && m_blendFunc.src == GL_ONE &&
      m_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
    m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
}

void GxParticleBatchNode::setTextureAtlas(GxTextureAtlas* atlas) {
  if (atlas == m_textureAtlas) return;
  GX_SAFE_RETAIN(atlas);
  GX_SAFE_RELEASE(m_textureAtlas);
  m_textureAtlas = atlas;
}

// Each assert is followed by a plain return, so a build without asserts also refuses the child.
// The checks come before the first change to the array or the atlas.
void GxParticleBatchNode::addChild(GxNode* child, int zOrder, int tag) {
  GX_ASSERT(child != nullptr, "Argument must be non-NULL");
  if (!child) return;
  auto* system = dynamic_cast<GxParticleSystem*>(child);
  GX_ASSERT(system != nullptr, "GxParticleBatchNode only supports GxQuadParticleSystems as children");
  if (!system) return;
  GxTexture2D* mine = getTexture();
  GxTexture2D* theirs = system->getTexture();
  // Compares the GL texture names, so two texture objects that share one GL texture are accepted.
  const bool sameTexture = mine && theirs && mine->getName() == theirs->getName();
  GX_ASSERT(sameTexture, "GxParticleSystem is not using the same texture id");
  if (!sameTexture) return;
  // The first child decides the batch's blend function; later ones have to match it, because a
  // single draw call can use just one.
  if (!m_children || m_children->count() == 0) setBlendFunc(system->getBlendFunc());
  const bool sameBlending = sameBlend(m_blendFunc, system->getBlendFunc());
  GX_ASSERT(sameBlending, "Can't add a PaticleSystem that uses a different blending function");
  if (!sameBlending) return;
  if (system->getParent()) {
    GX_ASSERT(false, "child already added. It can't be added again");
    return;
  }

  const unsigned int position = insertChildSorted(system, zOrder, tag);
  // The block starts where the previous child's ends: if that one starts at 100 and holds 50
  // particles, this one starts at 150.
  unsigned int atlasIndex = 0;
  if (position != 0) {
    GxParticleSystem* before = systemAt(m_children, position - 1);
    atlasIndex = before->getAtlasIndex() + before->getTotalParticles();
  }
  insertChild(system, atlasIndex);
  system->setBatchNode(this);
}

// Keeps the array sorted by z order, with a newcomer placed after existing children of equal z.
// With orders 0, 1, 1, 2 a new 1 goes to position 3. The quads are not touched here; insertChild
// must follow.
unsigned int GxParticleBatchNode::insertChildSorted(GxParticleSystem* child, int zOrder, int tag) {
  if (!m_children) {
    m_children = GxArray::createWithCapacity(4);
    m_children->retain();
  }
  unsigned int position = 0;
  const unsigned int count = m_children->count();
  while (position < count && systemAt(m_children, position)->getZOrder() <= zOrder) ++position;
  m_children->insertObject(child, position);
  child->setTag(tag);
  child->storeZOrder(zOrder);
  child->setParent(this);
  // A child added to a running batch gets the enter calls now, as the batch's own onEnter has
  // already passed.
  if (isRunning()) {
    child->onEnter();
    child->onEnterTransitionFinish();
  }
  return position;
}

// The system must already be in the children array, because the final renumbering walks it. With
// 100 quads in use, inserting 30 at index 40 moves quads 40 to 99 up to 70 and makes the total
// 130.
void GxParticleBatchNode::insertChild(GxParticleSystem* system, unsigned int index) {
  system->setAtlasIndex(index);
  const unsigned int amount = system->getTotalParticles();
  const unsigned int used = m_textureAtlas->getTotalQuads();
  if (used + amount > m_textureAtlas->getCapacity()) {
    increaseAtlasCapacityTo(used + amount);
    if (used + amount > m_textureAtlas->getCapacity()) return;
    // The capacity is now used + amount, so this blanks the freshly added tail: with 490 in use
    // and 30 more, quads 490 to 519.
    m_textureAtlas->fillWithEmptyQuadsFromIndex(m_textureAtlas->getCapacity() - amount, amount);
  }
  // Must come before the test below, which compares against the new total. For a block appended at
  // the end both sides are equal and nothing moves.
  m_textureAtlas->increaseTotalQuadsWith(amount);
  // Later systems move up to make room for this one's block.
  if (index + amount < m_textureAtlas->getTotalQuads()) {
    m_textureAtlas->moveQuadsFromIndex(index, used - index, index + amount);
  }
  renumberAtlasIndexes();
}

// Expects the system to report its new particle total already, while its atlas index and oldTotal
// still describe the old block.
bool GxParticleBatchNode::resizeChildBlock(GxParticleSystem* system, unsigned int oldTotal) {
  const unsigned int newTotal = system->getTotalParticles();
  const unsigned int start = system->getAtlasIndex();
  const unsigned int used = m_textureAtlas->getTotalQuads();
  if (!m_children || !m_children->containsObject(system) || start + oldTotal > used) return false;
  const unsigned int end = start + oldTotal;
  if (newTotal > oldTotal) {
    const unsigned int extra = newTotal - oldTotal;
    if (used + extra > m_textureAtlas->getCapacity()) {
      increaseAtlasCapacityTo(used + extra);
      if (used + extra > m_textureAtlas->getCapacity()) return false;
    }
    // Growing from 30 to 50 at start 40 with 100 in use: quads 70 to 99 move to 90, then 70 to 89
    // are blanked for the new particles.
    m_textureAtlas->increaseTotalQuadsWith(extra);
    if (end < used) m_textureAtlas->moveQuadsFromIndex(end, used - end, end + extra);
    m_textureAtlas->fillWithEmptyQuadsFromIndex(end, extra);
  } else if (newTotal < oldTotal) {
    const unsigned int fewer = oldTotal - newTotal;
    // Shrinking from 30 to 10 at start 40 cuts quads 50 to 69 and closes the gap. With 100 in use
    // the total drops to 80, and quads 80 to 99 are blanked next.
    m_textureAtlas->removeQuadsAtIndex(start + newTotal, fewer);
    m_textureAtlas->fillWithEmptyQuadsFromIndex(m_textureAtlas->getTotalQuads(), fewer);
  }
  renumberAtlasIndexes();
  return true;
}

// Returns no result, so callers compare the capacity again afterwards to learn whether the growth
// worked.
void GxParticleBatchNode::increaseAtlasCapacityTo(unsigned int quantity) {
  engineLog("gx: GxParticleBatchNode: resizing TextureAtlas capacity from [%lu] to [%lu].",
            static_cast<unsigned long>(m_textureAtlas->getCapacity()), static_cast<unsigned long>(quantity));
  if (!m_textureAtlas->resizeCapacity(quantity)) {
    engineLog("%s : %s", "increaseAtlasCapacityTo", "gx: WARNING: Not enough memory to resize the atlas");
    GX_ASSERT(false, "XXX: GxParticleBatchNode #increaseAtlasCapacity SHALL handle this assert");
  }
}

// Derives each start from the array order and the particle totals: totals of 30, 20 and 50 give 0,
// 30 and 50. It moves no quads, so the atlas has to be in that order too.
void GxParticleBatchNode::renumberAtlasIndexes() {
  unsigned int index = 0;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    auto* system = static_cast<GxParticleSystem*>(object);
    system->setAtlasIndex(index);
    index += system->getTotalParticles();
  }
}

void GxParticleBatchNode::removeChild(GxNode* child, bool cleanup) {
  if (!child) return;
  auto* system = dynamic_cast<GxParticleSystem*>(child);
  GX_ASSERT(system != nullptr, "GxParticleBatchNode only supports GxQuadParticleSystems as children");
  const bool mine = system && m_children && m_children->containsObject(system);
  GX_ASSERT(mine, "GxParticleBatchNode doesn't contain the sprite. Can't remove it");
  if (!mine) return;
  // The base class may drop the last reference, yet the system's index and total are still needed
  // to cut its block.
  system->retain();
  GxNode::removeChild(system, cleanup);
  const unsigned int amount = system->getTotalParticles();
  m_textureAtlas->removeQuadsAtIndex(system->getAtlasIndex(), amount);
  // Blanks the slots freed behind the new total, so a later block placed there does not start with
  // old quads.
  m_textureAtlas->fillWithEmptyQuadsFromIndex(m_textureAtlas->getTotalQuads(), amount);
  system->setBatchNode(nullptr);
  renumberAtlasIndexes();
  system->release();
}

void GxParticleBatchNode::removeChildAtIndex(unsigned int index, bool cleanup) {
  if (!m_children || index >= m_children->count()) return;
  removeChild(systemAt(m_children, index), cleanup);
}

void GxParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
  GxObject* object = nullptr;
  // The link is cut while the array still holds the systems, since the base call below lets go of
  // them.
  GX_ARRAY_FOREACH(m_children, object) { static_cast<GxParticleSystem*>(object)->setBatchNode(nullptr); }
  GxNode::removeAllChildrenWithCleanup(cleanup);
  m_textureAtlas->removeAllQuads();
}

void GxParticleBatchNode::reorderChild(GxNode* child, int zOrder) {
  GX_ASSERT(child != nullptr, "Child must be non-NULL");
  if (!child) return;
  auto* system = dynamic_cast<GxParticleSystem*>(child);
  GX_ASSERT(system != nullptr, "GxParticleBatchNode only supports GxQuadParticleSystems as children");
  const bool mine = system && m_children && m_children->containsObject(system);
  GX_ASSERT(mine, "Child doesn't belong to batch");
  if (!mine || zOrder == child->getZOrder()) return;
  if (m_children->count() > 1) {
    const unsigned int oldIndex = m_children->indexOfObject(system);
    unsigned int newIndex = 0;
    const unsigned int count = m_children->count();
    while (newIndex < count && systemAt(m_children, newIndex)->getZOrder() <= zOrder) ++newIndex;
    // The search counted the child at its old place, so moving up needs one less. With orders 0,
    // 1, 2, giving the first child 1 finds position 2, which becomes 1 once it is taken out.
    if (oldIndex < newIndex) --newIndex;
    if (oldIndex != newIndex) {
      // Keeps the system alive between leaving the array and going back in.
      system->retain();
      m_children->removeObjectAtIndex(oldIndex);
      m_children->insertObject(system, newIndex);
      system->release();
      // Read before renumbering, as this is where the quads still lie; afterwards the index names
      // their destination.
      const unsigned int oldAtlasIndex = system->getAtlasIndex();
      renumberAtlasIndexes();
      const unsigned int newAtlasIndex = system->getAtlasIndex();
      m_textureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(), newAtlasIndex);
      system->updateImmediately();
    }
  }
  // The new order is stored even when the position stays the same, as later searches compare
  // against it.
  system->storeZOrder(zOrder);
}

// The index counts from the start of the atlas, not from a system's block. With its four corners
// on one point the quad covers no pixels, and the slot stays reserved.
void GxParticleBatchNode::disableParticle(unsigned int particleIndex) {
  if (particleIndex >= m_textureAtlas->getCapacity()) return;
  gxV3F_C4B_T2F_Quad& quad = m_textureAtlas->getQuads()[particleIndex];
  quad.br.vertices.x = quad.br.vertices.y = 0;
  quad.tr.vertices.x = quad.tr.vertices.y = 0;
  quad.tl.vertices.x = quad.tl.vertices.y = 0;
  quad.bl.vertices.x = quad.bl.vertices.y = 0;
}

void GxParticleBatchNode::draw() {
  if (!m_textureAtlas || m_textureAtlas->getTotalQuads() == 0) return;
  GX_ASSERT(m_shaderProgram != nullptr, "No shader program set for this node");
  if (!m_shaderProgram) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  m_textureAtlas->drawQuads();
}

void GxParticleBatchNode::visit() {
  // Leaves before the push, so that push and pop stay paired.
  if (!m_visible) return;
  mxGLPushMatrix();
  const bool gridActive = m_grid && m_grid->isActive();
  // The grid leaves the identity on the stack: the parents' transforms go back on, so the node
  // is drawn and blitted where its parents put it.
  if (gridActive) {
    m_grid->beforeDraw();
    transformAncestors();
  }
  transform();
  draw();
  // The grid's blit needs the node's transform, so it comes before the pop.
  if (gridActive) m_grid->afterDraw(this);
  mxGLPopMatrix();
}

}  // namespace gx
