/*
 * Turns a posed skeleton into textured triangles. draw() walks the pose's draw order, passes over
 * slots with nothing to show, computes the world vertices of the others and gathers them in a
 * batch, which is submitted when the texture, the blending or the index room runs out and once
 * more at the end. World transforms are not updated by draw(), so that must happen after the pose
 * changes and before drawing. The batch and the vertex scratch are shared by all nodes, so one
 * draw has to finish before the next begins.
 */
#include "spine/SkeletonRenderer.h"

#include <cstddef>
#include <vector>

#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxQuadBatch.h"
#include "shaders/GxShaderCache.h"
#include "skeletal/Atlas.h"
#include "textures/GxTexture2D.h"

namespace spine {

namespace {

/// Vertices and indices of the draw being gathered; shared by every renderer (main thread only),
/// so their storage is kept from frame to frame.
class Batch {
 public:
  // The null texture makes the first use() of a draw start a new run whatever blending the
  // previous node left behind. Clearing the vectors keeps their capacity.
  void begin(gx::GxGLProgram* program) {
    m_program = program;
    m_texture = nullptr;
    m_vertices.clear();
    m_indices.clear();
  }

  /// Starts a new draw when the texture or blending changes or the indices would overflow.
  void use(gx::GxTexture2D* texture, gx::gxBlendFunc blend, size_t vertexCount) {
    // Indices are 16 bits wide, which limits a run to 65535 vertices: with 65533 gathered, a quad
    // would make 65537, so the run is flushed and the quad starts again at 0. The flush has to
    // precede the assignments because it draws with the old texture and blending.
    if (texture != m_texture || blend.src != m_blend.src || blend.dst != m_blend.dst ||
        m_vertices.size() + vertexCount > 65535) {
      flush();
      m_texture = texture;
      m_blend = blend;
    }
  }

  // `first` receives the number of vertices gathered so far, the offset to add to a part's own
  // indices. The returned pointer holds only until the next call, which may move the storage.
  gx::gxV3F_C4B_T2F* addVertices(size_t count, GLushort* first) {
    *first = static_cast<GLushort>(m_vertices.size());
    m_vertices.resize(m_vertices.size() + count);
    return &m_vertices[m_vertices.size() - count];
  }

  void addIndex(GLushort index) { m_indices.push_back(index); }

  void flush() {
    // Also covers the first use() of a draw, when there is no texture yet to take a name from.
    if (m_indices.empty()) return;
    // Joins the engine's shared draw when the program allows it: skeletons of one sheet drawn
    // one after the other then cost one draw.
    if (gx::gxQueueTriangles(m_program, m_texture->getName(), m_blend.src, m_blend.dst, m_vertices.data(),
                             m_vertices.size(), m_indices.data(), m_indices.size())) {
      m_vertices.clear();
      m_indices.clear();
      return;
    }
    m_program->use();
    m_program->setUniformsForBuiltins();
    gx::glStateBlendFunc(m_blend.src, m_blend.dst);
    gx::glStateBindTexture2D(m_texture->getName());
    gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_PosColorTex);
    const auto stride = static_cast<GLsizei>(sizeof(gx::gxV3F_C4B_T2F));
    // The attribute pointers lead straight into the vector, so it must stay untouched until
    // glDrawElements has read it.
    const auto* base = reinterpret_cast<const char*>(m_vertices.data());
    glVertexAttribPointer(gx::kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gx::gxV3F_C4B_T2F, vertices));
    glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gx::gxV3F_C4B_T2F, texCoords));
    // GL_TRUE scales the colour bytes from 0–255 to 0–1 for the shader.
    glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(gx::gxV3F_C4B_T2F, colors));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, m_indices.data());
    ++gx::g_numberOfDraws;
    m_vertices.clear();
    m_indices.clear();
  }

 private:
  gx::GxGLProgram* m_program = nullptr;
  gx::GxTexture2D* m_texture = nullptr;
  gx::gxBlendFunc m_blend = {GL_ONE, GL_ZERO};
  std::vector<gx::gxV3F_C4B_T2F> m_vertices;
  std::vector<GLushort> m_indices;
};

Batch& batch() {
  static Batch shared;
  return shared;
}

std::vector<float>& worldScratch() {
  static std::vector<float> scratch;
  return scratch;
}

// `normal`, the node's own blend function, applies only to Normal slots on premultiplied textures.
// With straight alpha, Normal and Additive multiply the source by its alpha in the blend stage
// instead.
gx::gxBlendFunc blendFor(skeletal::BlendMode mode, bool premultiplied, gx::gxBlendFunc normal) {
  switch (mode) {
    case skeletal::BlendMode::Additive:
      return {premultiplied ? GLenum(GL_ONE) : GLenum(GL_SRC_ALPHA), GL_ONE};
    case skeletal::BlendMode::Multiply:
      return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    case skeletal::BlendMode::Screen:
      return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    case skeletal::BlendMode::Normal:
      break;
  }
  return premultiplied ? normal : gx::gxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// Clamps first, since converting an out-of-range float to a byte is undefined, then rounds to
// nearest: 0.5 gives 127.5 + 0.5, so 128.
GLubyte toByte(float value) {
  if (value <= 0) return 0;
  if (value >= 1) return 255;
  return static_cast<GLubyte>(value * 255.0f + 0.5f);
}

}  // namespace

SkeletonRenderer* SkeletonRenderer::createWithRig(const skeletal::Rig* rig, gx::GxObject* rigOwner) {
  auto* node = new SkeletonRenderer();
  return gx::gxCreated(node, node->initWithRig(rig, rigOwner));
}

SkeletonRenderer::~SkeletonRenderer() {
  // Members are destroyed only after this body, so the pose is dropped by hand before the release
  // that may take its rig away.
  m_pose.reset();
  GX_SAFE_RELEASE(m_rigOwner);
}

bool SkeletonRenderer::initWithRig(const skeletal::Rig* rig, gx::GxObject* rigOwner) {
  if (!rig || !GxNodeRGBA::init()) return false;
  m_rig = rig;
  m_rigOwner = rigOwner;
  GX_SAFE_RETAIN(m_rigOwner);
  m_pose = std::make_unique<skeletal::Pose>(*rig);
  setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor));
  return true;
}

const skeletal::Pose::Bone* SkeletonRenderer::findBone(const std::string& name) const {
  const int index = m_pose->findBone(name);
  return index < 0 ? nullptr : &m_pose->bones()[static_cast<size_t>(index)];
}

const skeletal::Pose::Slot* SkeletonRenderer::findSlot(const std::string& name) const {
  const int index = m_pose->findSlot(name);
  return index < 0 ? nullptr : &m_pose->slots()[static_cast<size_t>(index)];
}

bool SkeletonRenderer::setSkin(const std::string& name) { return m_pose->setSkin(name); }

void SkeletonRenderer::setToSetupPose() { m_pose->setToSetupPose(); }

void SkeletonRenderer::updateWorldTransform() { m_pose->updateWorldTransforms(); }

void SkeletonRenderer::draw() {
  gx::GxGLProgram* program = getShaderProgram();
  if (!program) return;
  const gx::gxColor3B& tint = getDisplayedColor();
  const skeletal::Color& skeletonColor = m_pose->color;
  // Node tint and opacity are brought to 0–1 and multiplied by the skeleton's colour once here;
  // the loop then multiplies in the slot's and the attachment's colours.
  const float nodeAlpha = getDisplayedOpacity() / 255.0f * skeletonColor.a;
  const float nodeRed = tint.r / 255.0f * skeletonColor.r;
  const float nodeGreen = tint.g / 255.0f * skeletonColor.g;
  const float nodeBlue = tint.b / 255.0f * skeletonColor.b;
  const float z = getVertexZ();
  Batch& out = batch();
  std::vector<float>& world = worldScratch();
  out.begin(program);
  // The order holds slot indices, and later entries are painted over earlier ones. The same index
  // picks the slot in the pose and its blend mode in the rig.
  for (int slotIndex : m_pose->drawOrder()) {
    const skeletal::Pose::Slot& slot = m_pose->slots()[static_cast<size_t>(slotIndex)];
    const skeletal::Part* part = slot.attachment;
    if (!part || part->kind == skeletal::PartKind::BoundingBox || !part->region) continue;
    auto* texture = static_cast<gx::GxTexture2D*>(part->region->page->texture);
    if (!texture) continue;
    const float alpha = nodeAlpha * slot.color.a * part->color.a;
    if (alpha <= 0) continue;
    const bool premultiplied = texture->hasPremultipliedAlpha();
    // Premultiplied textures need the vertex colour multiplied by alpha too: full red at alpha 0.5
    // becomes red 128, alpha 128, while a straight-alpha texture gets red 255, alpha 128.
    const float shade = premultiplied ? alpha : 1.0f;
    const gx::gxColor4B color = {toByte(nodeRed * slot.color.r * part->color.r * shade),
                                 toByte(nodeGreen * slot.color.g * part->color.g * shade),
                                 toByte(nodeBlue * slot.color.b * part->color.b * shade), toByte(alpha)};
    const bool region = part->kind == skeletal::PartKind::Region;
    const size_t count = region ? 4 : static_cast<size_t>(part->vertexCount);
    const float* uvs = region ? part->cornerUVs : part->uvs.data();
    // Two floats per vertex, so a region needs 8. The scratch only grows; values beyond this
    // part's count are leftovers and are not read.
    if (world.size() < count * 2) world.resize(count * 2);
    m_pose->computeWorldVertices(*part, slotIndex, world.data());

    // Must come before addVertices(): a flush in here empties the batch, and `first` has to be
    // counted after that.
    out.use(texture, blendFor(m_rig->slots()[static_cast<size_t>(slotIndex)].blend, premultiplied, m_blendFunc), count);
    GLushort first = 0;
    gx::gxV3F_C4B_T2F* vertices = out.addVertices(count, &first);
    for (size_t i = 0; i < count; ++i) {
      vertices[i].vertices = {world[i * 2], world[i * 2 + 1], z};
      vertices[i].colors = color;
      vertices[i].texCoords = {uvs[i * 2], uvs[i * 2 + 1]};
    }
    if (region) {
      // Two triangles sharing the diagonal from corner 0 to corner 2. With 8 vertices already
      // gathered they become 8, 9, 10 and 10, 11, 8.
      static const GLushort kQuad[6] = {0, 1, 2, 2, 3, 0};
      for (GLushort index : kQuad) out.addIndex(static_cast<GLushort>(first + index));
    } else {
      for (unsigned short index : part->triangles) out.addIndex(static_cast<GLushort>(first + index));
    }
  }
  // Submits the last run, which no later change of texture or blending would push out.
  out.flush();
}

gx::GxRect SkeletonRenderer::boundingBox() {
  const skeletal::Box box = m_pose->pictureBounds();
  // With no pictures the result is a rectangle without size at the node's origin, expressed in the
  // parent's space.
  if (box.empty()) return gx::GxRectApplyAffineTransform(gx::GxRect(0, 0, 0, 0), nodeToParentTransform());
  const gx::GxRect rect(box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY);
  return gx::GxRectApplyAffineTransform(rect, nodeToParentTransform());
}

}  // namespace spine
