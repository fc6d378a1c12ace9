/*
 * Implements a text field that keeps the typed text apart from what its label shows, which may be
 * bullets or the placeholder. Input arrives in insertText and deleteBackward, may be vetoed by the
 * delegate, and normally ends in setString, which updates text, label and character count
 * together. Attaching and detaching go through the dispatcher first, and the keyboard follows only
 * if that succeeded.
 */
#include "text_input/GxTextFieldTTF.h"

#include <cstring>

#include "GxDirector.h"
#include "platform/linux/GxEGLView.h"
#include "text_input/GxTextInputDispatcher.h"

namespace gx {

namespace {

// The bullet in UTF-8 takes three bytes, hence the factor in setString's reserve.
const char kBullet[] = "\xE2\x80\xA2";

}  // namespace

// Continuation bytes have the form 10xxxxxx. For "é", the bytes C3 A9, only C3 counts, giving 1.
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
  // Set after the label exists, since setPlaceHolder also puts the text on the label. A null
  // placeholder leaves it empty.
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
  if (placeholder) m_placeHolder = placeholder;
  return GxLabelTTF::initWithString("", fontName, fontSize, dimensions, alignment);
}

bool GxTextFieldTTF::attachWithIME() {
  const bool attached = GxIMEDelegate::attachWithIME();
  if (attached) {
    // There may be no view; the field then still counts as attached.
    if (GxEGLView* view = GxDirector::sharedDirector()->getOpenGLView()) view->setIMEKeyboardState(true, m_maxLength);
  }
  return attached;
}

bool GxTextFieldTTF::detachWithIME() {
  const bool detached = GxIMEDelegate::detachWithIME();
  if (detached) {
    if (GxEGLView* view = GxDirector::sharedDirector()->getOpenGLView()) view->setIMEKeyboardState(false, m_maxLength);
  }
  return detached;
}

bool GxTextFieldTTF::canAttachWithIME() { return !m_delegate || !m_delegate->refuseAttach(this); }

bool GxTextFieldTTF::canDetachWithIME() { return !m_delegate || !m_delegate->refuseDetach(this); }

void GxTextFieldTTF::insertText(const char* text, int length) {
  if (!text || length <= 0) return;
  // The bytes have no terminator, so they are copied by length.
  std::string inserted(text, static_cast<size_t>(length));
  const int count = countCharacters(inserted.data(), inserted.size());
  // The limit stops single characters: at 29 one more fits, at 30 it is dropped. A longer paste
  // goes through whole, and a lone newline still closes a full field.
  if (m_charCount + count > m_maxLength) {
    if (inserted == "\n") {
      detachWithIME();
      return;
    }
    if (count == 1) return;
  }

  // From "ab\ncd" only "ab" is inserted; the rest is dropped and the field detaches.
  const size_t newline = inserted.find('\n');
  const bool sawNewline = newline != std::string::npos;
  if (sawNewline) inserted.resize(newline);

  if (!inserted.empty()) {
    // A refused text also skips the newline after it, so the field stays attached.
    if (m_delegate && m_delegate->refuseInsert(this, inserted.c_str(), static_cast<int>(inserted.size()))) {
      return;
    }
    setString((m_inputText + inserted).c_str());
  }
  if (!sawNewline) return;
  // The newline is offered on its own, so a delegate can take the text and still keep the keyboard
  // open.
  if (m_delegate && m_delegate->refuseInsert(this, "\n", 1)) return;
  detachWithIME();
}

void GxTextFieldTTF::deleteBackward() {
  const size_t length = m_inputText.size();
  if (length == 0) return;
  size_t deleteLength = 1;
  // Steps back over continuation bytes to the start of the character. For "aé", the bytes 61 C3
  // A9, it stops at C3 with a length of 2.
  while (deleteLength < length && (static_cast<unsigned char>(m_inputText[length - deleteLength]) & 0xC0) == 0x80) {
    ++deleteLength;
  }
  if (m_delegate &&
      m_delegate->refuseDelete(this, m_inputText.c_str() + length - deleteLength, static_cast<int>(deleteLength))) {
    return;
  }
  if (length > deleteLength) {
    setString(m_inputText.substr(0, length - deleteLength).c_str());
    return;
  }
  // The base setString is called because the field's own one would store the placeholder as typed
  // text. Text and count are therefore reset by hand.
  m_inputText.clear();
  m_charCount = 0;
  GxLabelTTF::setString(m_placeHolder.c_str());
}

void GxTextFieldTTF::setString(const char* text) {
  m_inputText = text ? text : "";
  std::string shown;
  if (m_secureTextEntry) {
    shown.reserve(m_inputText.size() * 3);
    for (size_t i = 0; i < m_inputText.size(); ++i) shown += kBullet;
  } else {
    shown = m_inputText;
  }
  GxLabelTTF::setString(m_inputText.empty() ? m_placeHolder.c_str() : shown.c_str());
  m_charCount = countCharacters(m_inputText.data(), m_inputText.size());
}

void GxTextFieldTTF::setPlaceHolder(const char* text) {
  m_placeHolder = text ? text : "";
  if (m_inputText.empty()) GxLabelTTF::setString(m_placeHolder.c_str());
}

void GxTextFieldTTF::setSecureTextEntry(bool secure) {
  if (secure == m_secureTextEntry) return;
  m_secureTextEntry = secure;
  // Copied so that setString doesn't assign m_inputText from its own buffer.
  const std::string text = m_inputText;
  setString(text.c_str());
}

void GxTextFieldTTF::draw() {
  if (m_delegate && m_delegate->overrideDraw(this)) return;
  if (!m_inputText.empty()) {
    GxLabelTTF::draw();
    return;
  }
  // The colour is swapped for this one draw and put back, or text typed later would appear in the
  // placeholder's colour.
  const gxColor3B color = getColor();
  setColor(m_colorSpaceHolder);
  GxLabelTTF::draw();
  setColor(color);
}

}  // namespace gx
