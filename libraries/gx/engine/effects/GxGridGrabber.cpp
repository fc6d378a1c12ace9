/*
 * Points drawing at a texture through one framebuffer object. grab attaches the texture and puts
 * the earlier binding back; beforeRender and afterRender then bracket the drawing. That pair
 * shares one saved binding and clear colour, so the calls must alternate and cannot nest.
 */
#include "effects/GxGridGrabber.h"

#include "base/GxLog.h"
#include "textures/GxTexture2D.h"
#include "shaders/GxQuadBatch.h"

namespace gx {

GxGrabber::GxGrabber() { glGenFramebuffers(1, &m_fbo); }

GxGrabber::~GxGrabber() { glDeleteFramebuffers(1, &m_fbo); }

void GxGrabber::grab(GxTexture2D* texture) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
  gxFlushQuadBatch();
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture ? texture->getName() : 0, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  GX_ASSERT(status == GL_FRAMEBUFFER_COMPLETE, "Frame Grabber: could not attach texture to framebuffer");
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
}

void GxGrabber::beforeRender(GxTexture2D*) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
  // Quads queued so far belong to the framebuffer still bound here, so they go out before the
  // switch.
  gxFlushQuadBatch();
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GxGrabber::afterRender(GxTexture2D*) {
  // Flushed while m_fbo is still bound; after the switch the queued quads would land in the old
  // framebuffer.
  gxFlushQuadBatch();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
  glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

}  // namespace gx
