/*
 * Collects vertices in CPU arrays and draws them from one GL buffer per attribute. Set the colour
 * and texture coordinate of a vertex first, then call addVertex, which moves on to the next slot.
 * draw uploads when something changed and otherwise draws the last upload again. After an upload,
 * writing restarts at slot 0, so a change means adding every vertex again.
 */
#include "solvane/gx/Mesh.h"

#include "shaders/GxGLStateCache.h"

namespace solvane {

namespace {

void uploadArray(GLuint buffer, const std::vector<float>& values) {
  if (!buffer) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size() * sizeof(float)), values.data(),
               GL_DYNAMIC_DRAW);
}

GLuint newBuffer(bool wanted) {
  GLuint buffer = 0;
  if (wanted) glGenBuffers(1, &buffer);
  return buffer;
}

}  // namespace

Mesh::~Mesh() {
  for (GLuint buffer : {m_positionBuffer, m_colorBuffer, m_texCoordBuffer, m_normalBuffer}) {
    if (buffer) glDeleteBuffers(1, &buffer);
  }
}

Mesh* Mesh::create(uint32_t capacity, bool withColors, bool withTexCoords, bool withNormals) {
  auto* mesh = new Mesh();
  return gx::gxCreated(mesh, mesh->init(capacity, withColors, withTexCoords, withNormals));
}

bool Mesh::init(uint32_t capacity, bool withColors, bool withTexCoords, bool withNormals) {
  m_capacity = capacity;
  // The arrays get their full size here, so the setters only index into them and a slot not yet
  // written holds zeros.
  m_positions.assign(size_t(capacity) * 3, 0.f);
  m_positionBuffer = newBuffer(true);
  if (withColors) m_colors.assign(size_t(capacity) * 4, 0.f);
  m_colorBuffer = newBuffer(withColors);
  if (withTexCoords) m_texCoords.assign(size_t(capacity) * 2, 0.f);
  m_texCoordBuffer = newBuffer(withTexCoords);
  if (withNormals) m_normals.assign(size_t(capacity) * 3, 0.f);
  m_normalBuffer = newBuffer(withNormals);
  return true;
}

void Mesh::setColor(float r, float g, float b, float a) {
  // An empty array means the mesh has no colours. Otherwise the write goes to the slot of the
  // vertex to come: with two vertices added, floats 8 to 11.
  if (m_writeIndex >= m_capacity || m_colors.empty()) return;
  float* color = &m_colors[size_t(m_writeIndex) * 4];
  color[0] = r;
  color[1] = g;
  color[2] = b;
  color[3] = a;
  m_dirty = true;
}

void Mesh::setTexCoord(float u, float v) {
  if (m_writeIndex >= m_capacity || m_texCoords.empty()) return;
  m_texCoords[size_t(m_writeIndex) * 2] = u;
  m_texCoords[size_t(m_writeIndex) * 2 + 1] = v;
  m_dirty = true;
}

void Mesh::addVertex(float x, float y, float z) {
  if (m_writeIndex >= m_capacity) return;
  float* position = &m_positions[size_t(m_writeIndex) * 3];
  position[0] = x;
  position[1] = y;
  position[2] = z;
  ++m_writeIndex;
  m_dirty = true;
}

void Mesh::upload() {
  uploadArray(m_positionBuffer, m_positions);
  uploadArray(m_colorBuffer, m_colors);
  uploadArray(m_texCoordBuffer, m_texCoords);
  uploadArray(m_normalBuffer, m_normals);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // The count is taken before the index is reset: six added vertices are drawn as six by each draw
  // until the next upload.
  m_drawCount = m_writeIndex;
  m_writeIndex = 0;
  m_dirty = false;
  ++m_uploadCount;
}

void Mesh::draw(GLenum mode) {
  if (m_dirty) upload();
  unsigned int attributes = gx::kGxVertexAttribFlag_Position;
  if (m_colorBuffer) attributes |= gx::kGxVertexAttribFlag_Color;
  if (m_texCoordBuffer) attributes |= gx::kGxVertexAttribFlag_TexCoords;
  gx::glStateEnableVertexAttribs(attributes);
  glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
  // With a buffer bound the last argument is an offset, so null means its first byte.
  glVertexAttribPointer(gx::kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  if (m_colorBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, m_colorBuffer);
    glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_FLOAT, GL_TRUE, 0, nullptr);
  }
  if (m_texCoordBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  glDrawArrays(mode, 0, static_cast<GLsizei>(m_drawCount));
  // Left bound, the buffer would turn a later client-side array pointer into an offset.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace solvane
