#ifndef GX_TEXT_INPUT_GXTEXTFIELDTTF_H
#define GX_TEXT_INPUT_GXTEXTFIELDTTF_H

#include <string>

#include "labels/GxLabelTTF.h"
#include "text_input/GxIMEDelegate.h"

namespace gx {

class GxTextFieldTTF;

/// Lets the owner of a text field veto each step; every answer true refuses.
class GxTextFieldDelegate {
 public:
  virtual bool refuseAttach(GxTextFieldTTF* sender) { return false; }
  virtual bool refuseDetach(GxTextFieldTTF* sender) { return false; }
  virtual bool refuseInsert(GxTextFieldTTF* sender, const char* text, int length) { return false; }
  virtual bool refuseDelete(GxTextFieldTTF* sender, const char* deleted, int length) { return false; }
  /// True when the delegate drew the field itself.
  virtual bool overrideDraw(GxTextFieldTTF* sender) { return false; }

 protected:
  ~GxTextFieldDelegate() = default;
};

/// An editable system-font label: shows the typed text or a grey placeholder, takes at most
/// 30 typed characters (pastes may exceed it) and can mask its text with bullets.
class GxTextFieldTTF : public GxLabelTTF, public GxIMEDelegate {
 public:
  GxTextFieldTTF() = default;

  static GxTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const GxSize& dimensions, int alignment,
                                                  const char* fontName, float fontSize);
  static GxTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);
  bool initWithPlaceHolder(const char* placeholder, const GxSize& dimensions, int alignment, const char* fontName,
                           float fontSize);

  /// Attaches and opens the keyboard through the director's view.
  bool attachWithIME() override;
  /// Detaches and closes the keyboard.
  bool detachWithIME() override;
  bool canAttachWithIME() override;
  bool canDetachWithIME() override;
  /// Counts characters, cuts at the first newline and detaches on it.
  void insertText(const char* text, int length) override;
  /// Removes the last UTF-8 character.
  void deleteBackward() override;
  const char* getContentText() override { return m_inputText.c_str(); }

  /// The input text; the label shows it (as bullets when secure) or the placeholder.
  void setString(const char* text) override;
  const char* getString() override { return m_inputText.c_str(); }
  void draw() override;

  GxTextFieldDelegate* getDelegate() const { return m_delegate; }
  /// Not retained.
  void setDelegate(GxTextFieldDelegate* delegate) { m_delegate = delegate; }
  int getCharCount() const { return m_charCount; }
  const gxColor3B& getColorSpaceHolder() const { return m_colorSpaceHolder; }
  void setColorSpaceHolder(const gxColor3B& color) { m_colorSpaceHolder = color; }
  void setPlaceHolder(const char* text);
  const char* getPlaceHolder() const { return m_placeHolder.c_str(); }
  void setSecureTextEntry(bool secure);
  bool isSecureTextEntry() const { return m_secureTextEntry; }
  int getMaxLength() const { return m_maxLength; }

  /// UTF-8 characters in `length` bytes: every byte that is not a continuation byte.
  static int countCharacters(const char* text, size_t length);

 protected:
  GxTextFieldDelegate* m_delegate = nullptr;
  int m_charCount = 0;
  std::string m_inputText;
  std::string m_placeHolder;
  gxColor3B m_colorSpaceHolder = {127, 127, 127};
  int m_maxLength = 30;
  bool m_secureTextEntry = false;
};

}  // namespace gx

#endif
