#include "text_input/GxTextFieldTTF.h"

#include <cstring>

#include "GxDirector.h"
#include "platform/linux/GxEGLView.h"
#include "text_input/GxTextInputDispatcher.h"

namespace gx {

namespace {

const char kBullet[] = "\xE2\x80\xA2";

}  // namespace

int GxTextFieldTTF::countCharacters(const char* text, size_t length) {
  int count = 0;
  for (size_t i = 0; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

GxTextFieldTTF* GxTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const GxSize& dimensions,
                                                         int alignment, const char* fontName, float fontSize) {
  auto* field = new GxTextFieldTTF();
  if (!gxCreated(field, field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize))) return nullptr;
  if (placeholder) field->setPlaceHolder(placeholder);
  return field;
}

GxTextFieldTTF* GxTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                         float fontSize) {
  auto* field = new GxTextFieldTTF();
  if (!gxCreated(field, field->GxLabelTTF::initWithString("", fontName, fontSize))) return nullptr;
  if (placeholder) field->setPlaceHolder(placeholder);
  return field;
}

bool GxTextFieldTTF::initWithPlaceHolder(const char* placeholder, const GxSize& dimensions, int alignment,
                                         const char* fontName, float fontSize) {
  // The label starts from an empty input text, which shows the placeholder; initialising it
  // with the placeholder as text would make the placeholder the typed text.
  if (placeholder) m_pPlaceHolder = placeholder;
  return GxLabelTTF::initWithString("", fontName, fontSize, dimensions, alignment);
}

bool GxTextFieldTTF::attachWithIME() {
  const bool attached = GxIMEDelegate::attachWithIME();
  if (attached) {
    if (GxEGLView* view = GxDirector::sharedDirector()->getOpenGLView()) view->setIMEKeyboardState(true, m_nMaxLength);
  }
  return attached;
}

bool GxTextFieldTTF::detachWithIME() {
  const bool detached = GxIMEDelegate::detachWithIME();
  if (detached) {
    if (GxEGLView* view = GxDirector::sharedDirector()->getOpenGLView()) view->setIMEKeyboardState(false, m_nMaxLength);
  }
  return detached;
}

bool GxTextFieldTTF::canAttachWithIME() { return !m_pDelegate || !m_pDelegate->refuseAttach(this); }

bool GxTextFieldTTF::canDetachWithIME() { return !m_pDelegate || !m_pDelegate->refuseDetach(this); }

void GxTextFieldTTF::insertText(const char* text, int length) {
  if (!text || length <= 0) return;
  std::string inserted(text, static_cast<size_t>(length));
  const int count = countCharacters(inserted.data(), inserted.size());
  if (m_nCharCount + count > m_nMaxLength) {
    if (inserted == "\n") {
      detachWithIME();
      return;
    }
    if (count == 1) return;
  }

  const size_t newline = inserted.find('\n');
  const bool sawNewline = newline != std::string::npos;
  if (sawNewline) inserted.resize(newline);

  if (!inserted.empty()) {
    if (m_pDelegate && m_pDelegate->refuseInsert(this, inserted.c_str(), static_cast<int>(inserted.size()))) {
      return;
    }
    setString((m_pInputText + inserted).c_str());
  }
  if (!sawNewline) return;
  if (m_pDelegate && m_pDelegate->refuseInsert(this, "\n", 1)) return;
  detachWithIME();
}

void GxTextFieldTTF::deleteBackward() {
  const size_t length = m_pInputText.size();
  if (length == 0) return;
  size_t deleteLength = 1;
  while (deleteLength < length && (static_cast<unsigned char>(m_pInputText[length - deleteLength]) & 0xC0) == 0x80) {
    ++deleteLength;
  }
  if (m_pDelegate &&
      m_pDelegate->refuseDelete(this, m_pInputText.c_str() + length - deleteLength, static_cast<int>(deleteLength))) {
    return;
  }
  if (length > deleteLength) {
    setString(m_pInputText.substr(0, length - deleteLength).c_str());
    return;
  }
  m_pInputText.clear();
  m_nCharCount = 0;
  GxLabelTTF::setString(m_pPlaceHolder.c_str());
}

void GxTextFieldTTF::setString(const char* text) {
  m_pInputText = text ? text : "";
  std::string shown;
  if (m_bSecureTextEntry) {
    shown.reserve(m_pInputText.size() * 3);
    for (size_t i = 0; i < m_pInputText.size(); ++i) shown += kBullet;
  } else {
    shown = m_pInputText;
  }
  GxLabelTTF::setString(m_pInputText.empty() ? m_pPlaceHolder.c_str() : shown.c_str());
  m_nCharCount = countCharacters(m_pInputText.data(), m_pInputText.size());
}

void GxTextFieldTTF::setPlaceHolder(const char* text) {
  m_pPlaceHolder = text ? text : "";
  if (m_pInputText.empty()) GxLabelTTF::setString(m_pPlaceHolder.c_str());
}

void GxTextFieldTTF::setSecureTextEntry(bool secure) {
  if (secure == m_bSecureTextEntry) return;
  m_bSecureTextEntry = secure;
  const std::string text = m_pInputText;
  setString(text.c_str());
}

void GxTextFieldTTF::draw() {
  if (m_pDelegate && m_pDelegate->overrideDraw(this)) return;
  if (!m_pInputText.empty()) {
    GxLabelTTF::draw();
    return;
  }
  const gxColor3B color = getColor();
  setColor(m_ColorSpaceHolder);
  GxLabelTTF::draw();
  setColor(color);
}

}  // namespace gx
