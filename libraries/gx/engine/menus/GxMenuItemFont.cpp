/*
 * Builds menu items from system-font text, using process-wide defaults that are copied into an
 * item when it is initialised. Later changes to the defaults therefore affect new items only. An
 * item's own font setters replace its label with a new one carrying the same text.
 */
#include "menus/GxMenuItemFont.h"

#include "base/GxLog.h"
#include "labels/GxLabelTTF.h"

namespace gx {

namespace {

unsigned int s_fontSize = 32;
// The function-local static is built on first use, so the name is ready even for calls made during
// static initialisation.
std::string& defaultFontName() {
  static std::string name = "Marker Felt";
  return name;
}

}  // namespace

void GxMenuItemFont::setFontSize(unsigned int size) { s_fontSize = size; }

unsigned int GxMenuItemFont::fontSize() { return s_fontSize; }

// A std::string cannot be assigned from a null pointer, so null becomes the empty name.
void GxMenuItemFont::setFontName(const char* name) { defaultFontName() = name ? name : ""; }

const char* GxMenuItemFont::fontName() { return defaultFontName().c_str(); }

GxMenuItemFont* GxMenuItemFont::create(const char* value) { return create(value, nullptr, nullptr); }

GxMenuItemFont* GxMenuItemFont::create(const char* value, GxObject* target, SEL_MenuHandler selector) {
  auto* item = new GxMenuItemFont();
  return gxCreated(item, item->initWithString(value, target, selector));
}

bool GxMenuItemFont::initWithString(const char* value, GxObject* target, SEL_MenuHandler selector) {
  const bool hasValue = value && value[0] != '\0';
  GX_ASSERT(hasValue, "Value length must be greater than 0");
  if (!hasValue) return false;
  m_fontName = defaultFontName();
  m_fontSize = s_fontSize;
  GxLabelTTF* label = GxLabelTTF::create(value, m_fontName.c_str(), static_cast<float>(m_fontSize));
  if (!label) return false;
  return initWithLabel(label, target, selector);
}

void GxMenuItemFont::setFontSizeObj(unsigned int size) {
  if (size == m_fontSize) return;
  m_fontSize = size;
  recreateLabel();
}

void GxMenuItemFont::setFontNameObj(const char* name) {
  const char* newName = name ? name : "";
  if (m_fontName == newName) return;
  m_fontName = newName;
  recreateLabel();
}

void GxMenuItemFont::recreateLabel() {
  auto* current = dynamic_cast<GxLabelTTF*>(m_label);
  // The text may belong to the current label, so the new label is created before setLabel removes
  // the old one. If creation fails, the old label stays.
  const char* text = current ? current->getString() : "";
  GxLabelTTF* label = GxLabelTTF::create(text, m_fontName.c_str(), static_cast<float>(m_fontSize));
  if (label) setLabel(label);
}

}  // namespace gx
