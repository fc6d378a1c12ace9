/*
 * Keeps a tree of sprites mirrored in one flat texture atlas so that the whole tree is drawn with
 * a single call. Adding a child appends its subtree's quads at the end of the atlas and marks the
 * order dirty; visit() then sorts the tree, moves quads into drawing order, lets the children
 * update their quads, and draws. The state shared by these steps is the descendants array, the
 * atlas quads and each sprite's atlas index: slot i of both arrays belongs to the sprite whose
 * index is i. Code that inserts, removes or swaps in one of them must do the same in the others.
 */
#include "sprite_nodes/GxSpriteBatchNode.h"

#include <GLES2/gl2.h>

#include "base/GxArray.h"
#include "base/GxArrayRecord.h"
#include "base/GxLog.h"
#include "effects/GxGrid.h"
#include "math/mxMatrixStack.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {
constexpr unsigned int kDefaultCapacity = 29;

// The cast is unchecked and there is no range test, so the caller must keep i below the count. It
// relies on addChild() turning away direct children that are not GxSprites.
GxSprite* spriteAt(GxArray* array, unsigned int i) { return static_cast<GxSprite*>(array->data->arr[i]); }
}  // namespace

GxSpriteBatchNode::~GxSpriteBatchNode() {
  GX_SAFE_RELEASE(m_textureAtlas);
  GX_SAFE_RELEASE(m_descendants);
}

GxSpriteBatchNode* GxSpriteBatchNode::createWithTexture(GxTexture2D* texture, unsigned int capacity) {
  auto* node = new GxSpriteBatchNode();
  if (!node->initWithTexture(texture, capacity)) {
    delete node;
    return nullptr;
  }
  return gxAutorelease(node);
}

GxSpriteBatchNode* GxSpriteBatchNode::create(const char* fileImage, unsigned int capacity) {
  auto* node = new GxSpriteBatchNode();
  if (!node->initWithFile(fileImage, capacity)) {
    delete node;
    return nullptr;
  }
  return gxAutorelease(node);
}

bool GxSpriteBatchNode::init() {
  // Starts with an empty texture object, and the capacity of 0 is raised to the default in
  // initWithTexture().
  auto* texture = gxAutorelease(new GxTexture2D());
  return initWithTexture(texture, 0);
}

bool GxSpriteBatchNode::initWithFile(const char* fileImage, unsigned int capacity) {
  GxTexture2D* texture = fileImage ? GxTextureCache::sharedTextureCache()->addImage(fileImage) : nullptr;
  if (!texture) return false;
  return initWithTexture(texture, capacity);
}

bool GxSpriteBatchNode::initWithTexture(GxTexture2D* texture, unsigned int capacity) {
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  if (capacity == 0) capacity = kDefaultCapacity;
  // The new atlas is built before the old one is released, so if its setup fails the node still
  // holds its previous atlas.
  auto* atlas = new GxTextureAtlas();
  if (!atlas->initWithTexture(texture, capacity)) {
    atlas->release();
    return false;
  }
  GX_SAFE_RELEASE(m_textureAtlas);
  m_textureAtlas = atlas;
  // Colours not yet multiplied by alpha need the source factor GL_SRC_ALPHA; with GL_ONE their
  // transparent edges would come out too bright.
  if (texture && !texture->hasPremultipliedAlpha()) m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  if (!m_children) {
    m_children = GxArray::createWithCapacity(capacity);
    m_children->retain();
  }
  GX_SAFE_RELEASE(m_descendants);
  m_descendants = GxArray::createWithCapacity(capacity);
  m_descendants->retain();
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  return true;
}

GxTexture2D* GxSpriteBatchNode::getTexture() { return m_textureAtlas ? m_textureAtlas->getTexture() : nullptr; }

void GxSpriteBatchNode::setTexture(GxTexture2D* texture) {
  if (!m_textureAtlas) return;
  m_textureAtlas->setTexture(texture);
  if (texture && !texture->hasPremultipliedAlpha()) m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void GxSpriteBatchNode::setTextureAtlas(GxTextureAtlas* atlas) {
  if (atlas == m_textureAtlas) return;
  // Retaining first matters if the old atlas holds the last other reference to the new one; the
  // release could otherwise destroy it.
  GX_SAFE_RETAIN(atlas);
  GX_SAFE_RELEASE(m_textureAtlas);
  m_textureAtlas = atlas;
}

void GxSpriteBatchNode::addChild(GxNode* child, int zOrder, int tag) {
  GX_ASSERT(child != nullptr, "child should not be null");
  if (!child) return;
  auto* sprite = dynamic_cast<GxSprite*>(child);
  GX_ASSERT(sprite != nullptr, "GxSpriteBatchNode only supports GxSprites as children");
  if (!sprite) return;
  // One draw call uses one texture, so the sprite must share the atlas texture. The GL texture
  // names are compared, not the object pointers.
  GxTexture2D* mine = getTexture();
  GX_ASSERT(sprite->getTexture() && mine && sprite->getTexture()->getName() == mine->getName(),
            "GxSprite is not using the same texture id");
  // The base class links the sprite into the tree first, then appendChild() gives it and its
  // descendants their atlas slots.
  GxNode::addChild(child, zOrder, tag);
  appendChild(sprite);
}

void GxSpriteBatchNode::removeChild(GxNode* child, bool cleanup) {
  if (!child) return;
  auto* sprite = dynamic_cast<GxSprite*>(child);
  const bool contained = m_children && m_children->containsObject(child);
  GX_ASSERT(contained, "sprite batch node should contain the child");
  // The atlas work comes before the base call, because dropping the child from the tree may
  // release its last reference and the sprite's index and children are still needed here.
  if (sprite && contained) removeSpriteFromAtlas(sprite);
  GxNode::removeChild(child, cleanup);
}

void GxSpriteBatchNode::removeChildAtIndex(unsigned int index, bool cleanup) {
  if (!m_children || index >= m_children->count()) return;
  removeChild(static_cast<GxNode*>(m_children->objectAtIndex(index)), cleanup);
}

void GxSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
  if (m_descendants) {
    // Descendants at every depth are detached, not just direct children. This runs while they are
    // still alive, so a sprite that someone else retains does not keep a pointer to this node.
    for (unsigned int i = 0; i < m_descendants->count(); ++i) spriteAt(m_descendants, i)->setBatchNode(nullptr);
  }
  GxNode::removeAllChildrenWithCleanup(cleanup);
  if (m_descendants) m_descendants->removeAllObjects();
  if (m_textureAtlas) m_textureAtlas->removeAllQuads();
}

void GxSpriteBatchNode::reorderChild(GxNode* child, int zOrder) {
  GX_ASSERT(child != nullptr, "the child should not be null");
  if (!child) return;
  const bool mine = m_children && m_children->containsObject(child);
  GX_ASSERT(mine, "Child doesn't belong to Sprite");
  // An unchanged z-order returns early and so causes no new sort.
  if (!mine || zOrder == child->getZOrder()) return;
  GxNode::reorderChild(child, zOrder);
}

void GxSpriteBatchNode::sortAllChildren() {
  if (!m_reorderChildDirty) return;
  const unsigned int count = m_children ? m_children->count() : 0;
  if (count > 0) {
    GxObject** items = m_children->data->arr;
    sortByZOrder(m_children);
    // Each subtree must be sorted before the index walk below, because updateAtlasIndex() expects
    // children with negative z to come first in every list.
    for (unsigned int i = 0; i < count; ++i) static_cast<GxNode*>(items[i])->sortAllChildren();
    int index = 0;
    for (unsigned int i = 0; i < count; ++i) updateAtlasIndex(static_cast<GxSprite*>(items[i]), &index);
  }
  m_reorderChildDirty = false;
}

// Exchanges two slots in both arrays. Only the displaced sprite needs its index set here, since
// the caller has already set the other. Example: for slots A B C and wanted order C A B, placing C
// swaps 2 and 0, giving C B A with A at 2; placing A swaps 2 and 1, giving C A B with B at 2,
// which is already right.
void GxSpriteBatchNode::swap(int oldIndex, int newIndex) {
  GxObject** items = m_descendants->data->arr;
  gxV3F_C4B_T2F_Quad* quads = m_textureAtlas->getQuads();
  std::swap(items[oldIndex], items[newIndex]);
  std::swap(quads[oldIndex], quads[newIndex]);
  // The sprite that moved into the old slot takes that index.
  static_cast<GxSprite*>(items[oldIndex])->setAtlasIndex(static_cast<unsigned int>(oldIndex));
}

// Walks the subtree in drawing order: children with negative z, the sprite itself, then the rest.
// Example: with *index at 5 and children at z -1 and 2, the first child gets 5, the sprite 6, the
// second child 7, and *index ends at 8.
void GxSpriteBatchNode::updateAtlasIndex(GxSprite* sprite, int* index) {
  const auto place = [&] {
    const auto oldIndex = static_cast<int>(sprite->getAtlasIndex());
    // The new index is stored before the swap, because swap() updates only the sprite pushed out
    // of the target slot.
    sprite->setAtlasIndex(static_cast<unsigned int>(*index));
    sprite->setOrderOfArrival(0);
    if (oldIndex != *index) swap(oldIndex, *index);
    ++*index;
  };
  GxArray* children = sprite->getChildren();
  const unsigned int count = children ? children->count() : 0;
  if (count == 0) {
    place();
    return;
  }
  bool placed = false;
  if (static_cast<GxNode*>(children->data->arr[0])->getZOrder() >= 0) {
    place();
    placed = true;
  }
  for (unsigned int i = 0; i < count; ++i) {
    auto* child = static_cast<GxSprite*>(children->data->arr[i]);
    if (!placed && child->getZOrder() >= 0) {
      place();
      placed = true;
    }
    updateAtlasIndex(child, index);
  }
  // Reached without a placement only when all children have negative z, so the sprite goes last,
  // on top of them.
  if (!placed) place();
}

void GxSpriteBatchNode::draw() {
  // With no quads the method leaves before touching any GL state.
  if (!m_textureAtlas || m_textureAtlas->getTotalQuads() == 0) return;
  glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  if (m_children) {
    // Children update their transforms before drawQuads(), so the call draws this frame's
    // positions.
    for (unsigned int i = 0; i < m_children->data->num; ++i) {
      static_cast<GxNode*>(m_children->data->arr[i])->updateTransform();
    }
  }
  glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  m_textureAtlas->drawQuads();
}

// Children are not visited one by one, since draw() covers them all. Sorting has to come before
// draw(), because the order of quads in the atlas is the order in which they are painted.
void GxSpriteBatchNode::visit() {
  if (!m_visible) return;
  mxGLPushMatrix();
  const bool gridActive = m_grid && m_grid->isActive();
  // The grid leaves the identity on the stack: the parents' transforms go back on, so the node
  // is drawn and blitted where its parents put it.
  if (gridActive) {
    m_grid->beforeDraw();
    transformAncestors();
  }
  sortAllChildren();
  transform();
  draw();
  if (gridActive) m_grid->afterDraw(this);
  mxGLPopMatrix();
  setOrderOfArrival(0);
}

void GxSpriteBatchNode::increaseAtlasCapacity() {
  const unsigned int capacity = m_textureAtlas->getCapacity();
  // Grows by about a third in whole numbers: 29 becomes 30 * 4 / 3 = 40, and 40 becomes 54. The +
  // 1 makes small sizes grow as well; without it 0, 1 and 2 would stay as they are.
  const unsigned int quantity = (capacity + 1) * 4 / 3;
  engineLog("gx: GxSpriteBatchNode: resizing TextureAtlas capacity from [%lu] to [%lu].",
            static_cast<unsigned long>(capacity), static_cast<unsigned long>(quantity));
  if (!m_textureAtlas->resizeCapacity(quantity)) {
    engineLog("%s : %s", "increaseAtlasCapacity", "gx: WARNING: Not enough memory to resize the atlas");
    GX_ASSERT(false, "Not enough memory to resize the atlas");
  }
}

void GxSpriteBatchNode::appendChild(GxSprite* sprite) {
  m_reorderChildDirty = true;
  sprite->setBatchNode(this);
  sprite->setDirty(true);
  if (m_textureAtlas->getTotalQuads() == m_textureAtlas->getCapacity()) increaseAtlasCapacity();
  m_descendants->addObject(sprite);
  // The sprite was just added at the end, so its index is the new count minus one. With three
  // descendants present, a sprite with two childless children takes slots 3, 4 and 5, whatever
  // their z; the dirty order flag has the next sort arrange them.
  const unsigned int index = m_descendants->count() - 1;
  sprite->setAtlasIndex(index);
  m_textureAtlas->insertQuad(&sprite->quadRef(), index);
  GxArray* children = sprite->getChildren();
  if (!children) return;
  for (unsigned int i = 0; i < children->data->num; ++i) {
    GxObject* child = children->data->arr[i];
    if (!child) break;
    appendChild(static_cast<GxSprite*>(child));
  }
}

void GxSpriteBatchNode::insertChild(GxSprite* sprite, unsigned int index) {
  sprite->setBatchNode(this);
  sprite->setAtlasIndex(index);
  sprite->setDirty(true);
  if (m_textureAtlas->getTotalQuads() == m_textureAtlas->getCapacity()) increaseAtlasCapacity();
  m_textureAtlas->insertQuad(&sprite->quadRef(), index);
  if (index > m_descendants->count()) index = m_descendants->count();
  m_descendants->insertObject(sprite, index);
  // Everything behind the new sprite has moved up one slot. Inserting at 2 among four sprites
  // turns the old indexes 2 and 3 into 3 and 4.
  for (unsigned int i = index + 1; i < m_descendants->count(); ++i) {
    GxSprite* later = spriteAt(m_descendants, i);
    later->setAtlasIndex(later->getAtlasIndex() + 1);
  }
  GxArray* children = sprite->getChildren();
  if (!children) return;
  for (unsigned int i = 0; i < children->data->num; ++i) {
    auto* child = static_cast<GxSprite*>(children->data->arr[i]);
    if (!child) break;
    // Children go in one at a time, in list order, because atlasIndexForChild() reads the indexes
    // of the parent and of the previous sibling, which must already be set.
    insertChild(child, atlasIndexForChild(child, child->getZOrder()));
  }
}

void GxSpriteBatchNode::removeSpriteFromAtlas(GxSprite* sprite) {
  m_textureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
  sprite->setBatchNode(nullptr);
  const unsigned int i = m_descendants->indexOfObject(sprite);
  if (i != kGxArrayNotFound) {
    m_descendants->removeObjectAtIndex(i);
    // Closes the gap so that indexes match slots again before the children are removed. Example:
    // with a sprite at 1, its child at 2 and another sprite at 3, the last two become 1 and 2;
    // removing the child then uses slot 1 and leaves the other sprite at 1.
    for (unsigned int j = i; j < m_descendants->count(); ++j) {
      GxSprite* later = spriteAt(m_descendants, j);
      later->setAtlasIndex(later->getAtlasIndex() - 1);
    }
  }
  GxArray* children = sprite->getChildren();
  if (!children) return;
  for (unsigned int k = 0; k < children->data->num; ++k) {
    auto* child = static_cast<GxSprite*>(children->data->arr[k]);
    if (!child) break;
    removeSpriteFromAtlas(child);
  }
}

// Numbers the subtree in drawing order and returns the next free index. It rewrites only the
// sprites' index fields and moves neither quads nor descendants. Two passes split the children by
// sign of z, so negative ones need not come first in the list.
unsigned int GxSpriteBatchNode::rebuildIndexInOrder(GxSprite* parent, unsigned int index) {
  GxArray* children = parent->getChildren();
  const unsigned int count = children ? children->count() : 0;
  for (unsigned int i = 0; i < count; ++i) {
    auto* child = static_cast<GxSprite*>(children->data->arr[i]);
    if (child->getZOrder() < 0) index = rebuildIndexInOrder(child, index);
  }
  // The batch node has no quad of its own, so it takes no number if it is passed as the parent.
  if (static_cast<GxNode*>(parent) != this) {
    parent->setAtlasIndex(index);
    ++index;
  }
  for (unsigned int i = 0; i < count; ++i) {
    auto* child = static_cast<GxSprite*>(children->data->arr[i]);
    if (child->getZOrder() >= 0) index = rebuildIndexInOrder(child, index);
  }
  return index;
}

// Follows the last child of each list down to a sprite without children and returns that sprite's
// index. A sprite with no children returns its own.
unsigned int GxSpriteBatchNode::highestAtlasIndexInChild(GxSprite* sprite) {
  while (sprite->getChildren() && sprite->getChildren()->count() > 0) {
    sprite = static_cast<GxSprite*>(sprite->getChildren()->lastObject());
  }
  return sprite->getAtlasIndex();
}

unsigned int GxSpriteBatchNode::lowestAtlasIndexInChild(GxSprite* sprite) {
  while (sprite->getChildren() && sprite->getChildren()->count() > 0) {
    sprite = static_cast<GxSprite*>(sprite->getChildren()->objectAtIndex(0));
  }
  return sprite->getAtlasIndex();
}

// Finds the slot for a sprite from its place among its siblings. With a parent at 4 and no
// previous sibling, z -1 gives 4, pushing the parent up, and z 0 gives 5. If the previous sibling
// lies on the same side of zero, the slot follows that sibling's subtree: a highest index of 6
// gives 7. If it is negative and z is not, the slot is the one right after the parent.
unsigned int GxSpriteBatchNode::atlasIndexForChild(GxSprite* sprite, int z) {
  GxNode* parent = sprite->getParent();
  GxArray* siblings = parent ? parent->getChildren() : nullptr;
  const unsigned int i = siblings ? siblings->indexOfObject(sprite) : 0;
  GxSprite* previous = (siblings && i > 0 && i != kGxArrayNotFound) ? spriteAt(siblings, i - 1) : nullptr;
  // Direct children have no parent quad to sit around. This test must come before the cast below,
  // since the batch node is not a GxSprite.
  if (parent == this || !parent) return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
  auto* parentSprite = static_cast<GxSprite*>(parent);
  if (!previous) return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
  if ((previous->getZOrder() < 0 && z < 0) || (previous->getZOrder() >= 0 && z >= 0)) {
    return highestAtlasIndexInChild(previous) + 1;
  }
  return parentSprite->getAtlasIndex() + 1;
}

void GxSpriteBatchNode::insertQuadFromSprite(GxSprite* sprite, unsigned int index) {
  GX_ASSERT(sprite != nullptr, "Argument must be non-NULL");
  GX_ASSERT(sprite != nullptr, "GxSpriteBatchNode only supports GxSprites as children");
  if (!sprite) return;
  // Grows until the index fits and a slot is free: index 50 with capacity 29 goes through 40 to
  // 54.
  while (index >= m_textureAtlas->getCapacity() ||
         m_textureAtlas->getCapacity() == m_textureAtlas->getTotalQuads()) {
    const unsigned int before = m_textureAtlas->getCapacity();
    increaseAtlasCapacity();
    // A failed resize leaves the capacity as it was, and without this exit the loop would never
    // end.
    if (m_textureAtlas->getCapacity() <= before) return;
  }
  sprite->setBatchNode(this);
  sprite->setAtlasIndex(index);
  m_textureAtlas->insertQuad(&sprite->quadRef(), index);
  sprite->setDirty(true);
  // The sprite is not a child, so draw() will not reach it; its quad has to be brought up to date
  // now.
  sprite->updateTransform();
}

void GxSpriteBatchNode::updateQuadFromSprite(GxSprite* sprite, unsigned int index, int tag) {
  GX_ASSERT(sprite != nullptr, "Argument must be non-NULL");
  GX_ASSERT(sprite != nullptr, "GxSpriteBatchNode only supports GxSprites as children");
  if (!sprite) return;
  sprite->setAtlasIndex(index);
  unsigned int position = 0;
  // Finds the first descendant whose index is not below the new one, which keeps the array ordered
  // by atlas index.
  for (; position < m_descendants->data->num; ++position) {
    GxSprite* d = spriteAt(m_descendants, position);
    if (!d || d->getAtlasIndex() >= index) break;
  }
  m_descendants->insertObject(sprite, position);
  // Calls the base version directly, because this class's addChild() would append a second quad.
  // The atlas index also serves as the z-order.
  GxNode::addChild(sprite, static_cast<int>(index), tag);
  // With the flag down, the next sortAllChildren() returns at once and the given index stays in
  // force.
  m_reorderChildDirty = false;
}

}  // namespace gx
