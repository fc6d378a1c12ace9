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

GxParticleSystem* systemAt(GxArray* children, unsigned int index) {
  return static_cast<GxParticleSystem*>(children->objectAtIndex(index));
}

bool sameBlend(const gxBlendFunc& a, const gxBlendFunc& b) { return a.src == b.src && a.dst == b.dst; }

}  // namespace

GxParticleBatchNode::~GxParticleBatchNode() {
  // A system kept alive elsewhere must not point at this node any more: it draws itself again.
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) { static_cast<GxParticleSystem*>(object)->setBatchNode(nullptr); }
  GX_SAFE_RELEASE(m_pTextureAtlas);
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
  if (!atlas->initWithTexture(texture, capacity)) {
    atlas->release();
    return false;
  }
  GX_SAFE_RELEASE(m_pTextureAtlas);
  m_pTextureAtlas = atlas;
  if (!m_pChildren) {
    m_pChildren = GxArray::createWithCapacity(capacity);
    m_pChildren->retain();
  }
  m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  return true;
}

GxTexture2D* GxParticleBatchNode::getTexture() { return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr; }

void GxParticleBatchNode::setTexture(GxTexture2D* texture) {
  if (!m_pTextureAtlas) return;
  m_pTextureAtlas->setTexture(texture);
  if (texture && !texture->hasPremultipliedAlpha() && m_tBlendFunc.src == GL_ONE &&
      m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
    m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
}

void GxParticleBatchNode::setTextureAtlas(GxTextureAtlas* atlas) {
  if (atlas == m_pTextureAtlas) return;
  GX_SAFE_RETAIN(atlas);
  GX_SAFE_RELEASE(m_pTextureAtlas);
  m_pTextureAtlas = atlas;
}

void GxParticleBatchNode::addChild(GxNode* child, int zOrder, int tag) {
  GX_ASSERT(child != nullptr, "Argument must be non-NULL");
  if (!child) return;
  auto* system = dynamic_cast<GxParticleSystem*>(child);
  GX_ASSERT(system != nullptr, "GxParticleBatchNode only supports GxQuadParticleSystems as children");
  if (!system) return;
  GxTexture2D* mine = getTexture();
  GxTexture2D* theirs = system->getTexture();
  const bool sameTexture = mine && theirs && mine->getName() == theirs->getName();
  GX_ASSERT(sameTexture, "GxParticleSystem is not using the same texture id");
  if (!sameTexture) return;
  if (!m_pChildren || m_pChildren->count() == 0) setBlendFunc(system->getBlendFunc());
  const bool sameBlending = sameBlend(m_tBlendFunc, system->getBlendFunc());
  GX_ASSERT(sameBlending, "Can't add a PaticleSystem that uses a different blending function");
  if (!sameBlending) return;
  if (system->getParent()) {
    GX_ASSERT(false, "child already added. It can't be added again");
    return;
  }

  const unsigned int position = insertChildSorted(system, zOrder, tag);
  unsigned int atlasIndex = 0;
  if (position != 0) {
    GxParticleSystem* before = systemAt(m_pChildren, position - 1);
    atlasIndex = before->getAtlasIndex() + before->getTotalParticles();
  }
  insertChild(system, atlasIndex);
  system->setBatchNode(this);
}

unsigned int GxParticleBatchNode::insertChildSorted(GxParticleSystem* child, int zOrder, int tag) {
  if (!m_pChildren) {
    m_pChildren = GxArray::createWithCapacity(4);
    m_pChildren->retain();
  }
  unsigned int position = 0;
  const unsigned int count = m_pChildren->count();
  while (position < count && systemAt(m_pChildren, position)->getZOrder() <= zOrder) ++position;
  m_pChildren->insertObject(child, position);
  child->setTag(tag);
  child->storeZOrder(zOrder);
  child->setParent(this);
  if (isRunning()) {
    child->onEnter();
    child->onEnterTransitionFinish();
  }
  return position;
}

void GxParticleBatchNode::insertChild(GxParticleSystem* system, unsigned int index) {
  system->setAtlasIndex(index);
  const unsigned int amount = system->getTotalParticles();
  const unsigned int used = m_pTextureAtlas->getTotalQuads();
  if (used + amount > m_pTextureAtlas->getCapacity()) {
    increaseAtlasCapacityTo(used + amount);
    if (used + amount > m_pTextureAtlas->getCapacity()) return;
    m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getCapacity() - amount, amount);
  }
  m_pTextureAtlas->increaseTotalQuadsWith(amount);
  // Later systems move up to make room for this one's block.
  if (index + amount < m_pTextureAtlas->getTotalQuads()) {
    m_pTextureAtlas->moveQuadsFromIndex(index, used - index, index + amount);
  }
  renumberAtlasIndexes();
}

bool GxParticleBatchNode::resizeChildBlock(GxParticleSystem* system, unsigned int oldTotal) {
  const unsigned int newTotal = system->getTotalParticles();
  const unsigned int start = system->getAtlasIndex();
  const unsigned int used = m_pTextureAtlas->getTotalQuads();
  if (!m_pChildren || !m_pChildren->containsObject(system) || start + oldTotal > used) return false;
  const unsigned int end = start + oldTotal;
  if (newTotal > oldTotal) {
    const unsigned int extra = newTotal - oldTotal;
    if (used + extra > m_pTextureAtlas->getCapacity()) {
      increaseAtlasCapacityTo(used + extra);
      if (used + extra > m_pTextureAtlas->getCapacity()) return false;
    }
    m_pTextureAtlas->increaseTotalQuadsWith(extra);
    if (end < used) m_pTextureAtlas->moveQuadsFromIndex(end, used - end, end + extra);
    m_pTextureAtlas->fillWithEmptyQuadsFromIndex(end, extra);
  } else if (newTotal < oldTotal) {
    const unsigned int fewer = oldTotal - newTotal;
    m_pTextureAtlas->removeQuadsAtIndex(start + newTotal, fewer);
    m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getTotalQuads(), fewer);
  }
  renumberAtlasIndexes();
  return true;
}

void GxParticleBatchNode::increaseAtlasCapacityTo(unsigned int quantity) {
  engineLog("gx: GxParticleBatchNode: resizing TextureAtlas capacity from [%lu] to [%lu].",
            static_cast<unsigned long>(m_pTextureAtlas->getCapacity()), static_cast<unsigned long>(quantity));
  if (!m_pTextureAtlas->resizeCapacity(quantity)) {
    engineLog("%s : %s", "increaseAtlasCapacityTo", "gx: WARNING: Not enough memory to resize the atlas");
    GX_ASSERT(false, "XXX: GxParticleBatchNode #increaseAtlasCapacity SHALL handle this assert");
  }
}

void GxParticleBatchNode::renumberAtlasIndexes() {
  unsigned int index = 0;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    auto* system = static_cast<GxParticleSystem*>(object);
    system->setAtlasIndex(index);
    index += system->getTotalParticles();
  }
}

void GxParticleBatchNode::removeChild(GxNode* child, bool cleanup) {
  if (!child) return;
  auto* system = dynamic_cast<GxParticleSystem*>(child);
  GX_ASSERT(system != nullptr, "GxParticleBatchNode only supports GxQuadParticleSystems as children");
  const bool mine = system && m_pChildren && m_pChildren->containsObject(system);
  GX_ASSERT(mine, "GxParticleBatchNode doesn't contain the sprite. Can't remove it");
  if (!mine) return;
  system->retain();
  GxNode::removeChild(system, cleanup);
  const unsigned int amount = system->getTotalParticles();
  m_pTextureAtlas->removeQuadsAtIndex(system->getAtlasIndex(), amount);
  m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getTotalQuads(), amount);
  system->setBatchNode(nullptr);
  renumberAtlasIndexes();
  system->release();
}

void GxParticleBatchNode::removeChildAtIndex(unsigned int index, bool cleanup) {
  if (!m_pChildren || index >= m_pChildren->count()) return;
  removeChild(systemAt(m_pChildren, index), cleanup);
}

void GxParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) { static_cast<GxParticleSystem*>(object)->setBatchNode(nullptr); }
  GxNode::removeAllChildrenWithCleanup(cleanup);
  m_pTextureAtlas->removeAllQuads();
}

void GxParticleBatchNode::reorderChild(GxNode* child, int zOrder) {
  GX_ASSERT(child != nullptr, "Child must be non-NULL");
  if (!child) return;
  auto* system = dynamic_cast<GxParticleSystem*>(child);
  GX_ASSERT(system != nullptr, "GxParticleBatchNode only supports GxQuadParticleSystems as children");
  const bool mine = system && m_pChildren && m_pChildren->containsObject(system);
  GX_ASSERT(mine, "Child doesn't belong to batch");
  if (!mine || zOrder == child->getZOrder()) return;
  if (m_pChildren->count() > 1) {
    const unsigned int oldIndex = m_pChildren->indexOfObject(system);
    unsigned int newIndex = 0;
    const unsigned int count = m_pChildren->count();
    while (newIndex < count && systemAt(m_pChildren, newIndex)->getZOrder() <= zOrder) ++newIndex;
    if (oldIndex < newIndex) --newIndex;
    if (oldIndex != newIndex) {
      system->retain();
      m_pChildren->removeObjectAtIndex(oldIndex);
      m_pChildren->insertObject(system, newIndex);
      system->release();
      const unsigned int oldAtlasIndex = system->getAtlasIndex();
      renumberAtlasIndexes();
      const unsigned int newAtlasIndex = system->getAtlasIndex();
      m_pTextureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(), newAtlasIndex);
      system->updateImmediately();
    }
  }
  system->storeZOrder(zOrder);
}

void GxParticleBatchNode::disableParticle(unsigned int particleIndex) {
  if (particleIndex >= m_pTextureAtlas->getCapacity()) return;
  gxV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[particleIndex];
  quad.br.vertices.x = quad.br.vertices.y = 0;
  quad.tr.vertices.x = quad.tr.vertices.y = 0;
  quad.tl.vertices.x = quad.tl.vertices.y = 0;
  quad.bl.vertices.x = quad.bl.vertices.y = 0;
}

void GxParticleBatchNode::draw() {
  if (!m_pTextureAtlas || m_pTextureAtlas->getTotalQuads() == 0) return;
  GX_ASSERT(m_pShaderProgram != nullptr, "No shader program set for this node");
  if (!m_pShaderProgram) return;
  m_pShaderProgram->use();
  m_pShaderProgram->setUniformsForBuiltins();
  glStateBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
  m_pTextureAtlas->drawQuads();
}

void GxParticleBatchNode::visit() {
  if (!m_bVisible) return;
  mxGLPushMatrix();
  const bool gridActive = m_pGrid && m_pGrid->isActive();
  if (gridActive) m_pGrid->beforeDraw();
  transform();
  draw();
  if (gridActive) m_pGrid->afterDraw(this);
  mxGLPopMatrix();
}

}  // namespace gx
