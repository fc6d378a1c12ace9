/*
 * Draws text with a bitmap font, using one child sprite per glyph, tagged with the character's
 * index in the displayed string. The text as given stays in m_initialString, while m_string holds
 * the displayed form with the line breaks that wrapping added. Setting text or changing width,
 * alignment, scale or anchor runs wrapAndAlign, which lays out the initial string, measures the
 * resulting sprites to choose breaks, lays out again and then shifts the lines. Sprites are hidden
 * and reused between layouts, so visibility also tells the wrap and align steps which characters
 * have a glyph.
 */
#include "labels/GxLabelBMFont.h"

#include <algorithm>
#include <cstring>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "labels/GxBMFontConfiguration.h"
#include "labels/GxTextUtils.h"
#include "nodes/GxNodeRGBA.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

std::vector<unsigned short> unitsOf(const char* text) {
  // The converted array belongs to this function, so it is copied into the vector before being
  // freed. Null text counts as empty.
  unsigned short* units = gx_utf8_to_utf16(text ? text : "");
  std::vector<unsigned short> result = gx_utf16_vec_from_utf16_str(units);
  delete[] units;
  return result;
}

}  // namespace

// Drops the reference taken in initWithString or setFntFile.
GxLabelBMFont::~GxLabelBMFont() { GX_SAFE_RELEASE(m_configuration); }

void GxLabelBMFont::purgeCachedData() { removeFontConfigurationCache(); }

GxLabelBMFont* GxLabelBMFont::create() {
  auto* label = new GxLabelBMFont();
  return gxCreated(label, label->init());
}

GxLabelBMFont* GxLabelBMFont::create(const char* text, const char* fntFile, float width, int alignment) {
  return create(text, fntFile, width, alignment, GxPointZero);
}

GxLabelBMFont* GxLabelBMFont::create(const char* text, const char* fntFile, float width, int alignment,
                                     const GxPoint& imageOffset) {
  auto* label = new GxLabelBMFont();
  return gxCreated(label, label->initWithString(text, fntFile, width, alignment, imageOffset));
}

bool GxLabelBMFont::init() {
  // With neither text nor font the label gets an empty texture and no configuration, so
  // createFontChars just sets a zero size.
  return initWithString(nullptr, nullptr, kGxLabelAutomaticWidth, kGxTextAlignmentLeft, GxPointZero);
}

bool GxLabelBMFont::initWithString(const char* text, const char* fntFile, float width, int alignment,
                                   const GxPoint& imageOffset) {
  GX_ASSERT(!m_configuration, "re-init is no longer supported");
  GX_ASSERT((text && fntFile) || (!text && !fntFile), "Invalid params for GxLabelBMFont");

  GxTexture2D* texture = nullptr;
  if (fntFile) {
    GxBMFontConfiguration* configuration = loadFontConfiguration(fntFile);
    if (!configuration) {
      engineLog("gx: WARNING. GxLabelBMFont: Impossible to create font. Please check file: '%s'", fntFile);
      return false;
    }
    // The label holds its own reference, so its font outlives a purge of the shared cache.
    configuration->retain();
    GX_SAFE_RELEASE(m_configuration);
    m_configuration = configuration;
    m_fntFile = fntFile;
    texture = GxTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName().c_str());
  } else {
    texture = gxAutorelease(new GxTexture2D());
  }

  // The byte count is enough for the first layout, because UTF-8 needs at least as many bytes as
  // UTF-16 needs units: "é" is two bytes but one unit.
  const unsigned int capacity = text ? static_cast<unsigned int>(std::strlen(text)) : 0;
  if (!texture || !GxSpriteBatchNode::initWithTexture(texture, capacity)) return false;

  // Width, alignment, colors and image offset have to be in place before setString below, which
  // runs the whole layout with them.
  m_width = width;
  m_alignment = alignment;
  m_displayedOpacity = m_realOpacity = 255;
  m_displayedColor = m_realColor = gxColor3B{255, 255, 255};
  m_cascadeOpacityEnabled = true;
  m_cascadeColorEnabled = true;
  m_contentSize = GxSizeZero;
  m_isOpacityModifyRGB = texture->hasPremultipliedAlpha();
  // The qualified call bypasses this class's override, which would start a layout before the text
  // is set.
  GxNode::setAnchorPoint(GxPoint(0.5f, 0.5f));
  m_imageOffset = imageOffset;
  setString(text, true);
  return true;
}

void GxLabelBMFont::setString(const char* text) { setString(text, true); }

void GxLabelBMFont::setCString(const char* text) { setString(text, true); }

void GxLabelBMFont::setString(const char* text, bool rebuild) {
  if (!text) text = "";
  if (rebuild) m_initialStringUTF8 = text;
  const std::vector<unsigned short> units = unitsOf(text);
  // setStringUnits takes a zero-terminated array, so the terminator is added to a copy.
  std::vector<unsigned short> terminated = units;
  terminated.push_back(0);
  setStringUnits(terminated.data(), rebuild);
}

// Runs in two passes for a rebuild: the first stores the initial string and calls wrapAndAlign,
// which calls back here with rebuild false to store m_string and create the glyphs. Passing false
// therefore leaves the initial string untouched, which is what lets wrap submit its broken text.
void GxLabelBMFont::setStringUnits(const unsigned short* units, bool rebuild) {
  std::vector<unsigned short> copy = gx_utf16_vec_from_utf16_str(units);
  if (rebuild) {
    m_initialString = std::move(copy);
  } else {
    m_string = std::move(copy);
  }
  // Sprites left over from a longer text must not show. createFontChars makes visible again just
  // those it reuses.
  hideGlyphs();
  // A rebuild lays the glyphs out from the initial string in wrapAndAlign.
  if (rebuild) {
    wrapAndAlign();
  } else {
    createFontChars();
  }
}

GxSprite* GxLabelBMFont::glyphSprite(int tag) { return dynamic_cast<GxSprite*>(getChildByTag(tag)); }

void GxLabelBMFont::hideGlyphs() {
  GxObject* child = nullptr;
  GX_ARRAY_FOREACH(m_children, child) { static_cast<GxNode*>(child)->setVisible(false); }
}

// Places a sprite for each character of m_string, left aligned, and sets the content size. Pen
// positions are kept in font pixels and divided by the content scale when handed to a sprite.
void GxLabelBMFont::createFontChars() {
  const int length = static_cast<int>(m_string.size());
  if (length == 0 || !m_configuration) {
    setContentSize(GxSizeZero);
    return;
  }
  const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
  const int commonHeight = m_configuration->getCommonHeight();
  const std::set<unsigned int>* characterSet = m_configuration->getCharacterSet();

  // A line feed in last place opens no line: "a\nb" counts 2 lines, "a\n" counts 1.
  int lines = 1;
  for (int i = 0; i + 1 < length; ++i) {
    if (m_string[i] == '\n') ++lines;
  }
  const int totalHeight = lines * commonHeight;
  int nextX = 0;
  // y grows upward, so the first line starts highest. Two lines of height 20 start at 20 and 0.
  int nextY = (lines - 1) * commonHeight;
  unsigned int previous = 0xFFFF;
  int longestLine = 0;
  const GxBMFontGlyph* lastGlyph = nullptr;

  for (int i = 0; i < length; ++i) {
    const unsigned int c = m_string[i];
    if (c == '\n') {
      nextX = 0;
      nextY -= commonHeight;
      continue;
    }
    // A skipped character moves neither the pen nor the kerning partner, but its index is still
    // used up, so tags keep matching positions in m_string.
    if (!characterSet || characterSet->count(c) == 0) {
      engineLog(
          "%s : %s", "createFontChars",
          ("gx::GxLabelBMFont: Attempted to use character not defined in this bitmap: " + std::to_string(c)).c_str());
      continue;
    }
    const int kerning = m_configuration->kerningAmountForPair(previous, c);
    const GxBMFontGlyph* glyph = m_configuration->glyphForChar(c);
    if (!glyph) {
      engineLog("%s : %s", "createFontChars", ("gx::GxLabelBMFont: characer not found " + std::to_string(c)).c_str());
      continue;
    }

    GxRect rect(glyph->rect.origin.x / scale, glyph->rect.origin.y / scale, glyph->rect.size.width / scale,
                glyph->rect.size.height / scale);
    // The offset is added after the division by scale, so it is in the same scaled units as the
    // rectangle.
    rect.origin.x += m_imageOffset.x;
    rect.origin.y += m_imageOffset.y;

    GxSprite* sprite = glyphSprite(i);
    if (!sprite) {
      sprite = new GxSprite();
      sprite->initWithTexture(getTexture(), rect);
      addChild(sprite, i, i);
      // The parent keeps the sprite after addChild, so the reference from new is given up here.
      sprite->release();
      sprite->setOpacityModifyRGB(m_isOpacityModifyRGB);
      // A new sprite has missed earlier color and opacity cascades, so it takes the label's
      // current values.
      sprite->updateDisplayedColor(m_displayedColor);
      sprite->updateDisplayedOpacity(m_displayedOpacity);
    } else {
      sprite->setVisible(true);
    }
    sprite->setTextureRect(rect, false, rect.size);

    // Gives the glyph's center. With pen 10, kerning -1, x offset 2 and width 8, px is -1 + (10 +
    // 2 + 4) = 15; an advance of 9 then moves the pen to 18.
    const float px = kerning + (nextX + glyph->xOffset + glyph->rect.size.width * 0.5f);
    // The y offset counts down from the top of the line. With nextY 20, line height 20, offset 3
    // and a glyph 10 pixels high, py is 20 + 17 - 5 = 32.
    const float py = nextY + (commonHeight - glyph->yOffset) - rect.size.height * 0.5f * scale;
    sprite->setPosition(GxPoint(px / scale, py / scale));

    nextX += glyph->xAdvance + kerning;
    longestLine = std::max(longestLine, nextX);
    previous = c;
    lastGlyph = glyph;
  }

  float width = static_cast<float>(longestLine);
  // A glyph wider than its advance sticks out past the pen. With a longest line of 100, an advance
  // of 8 and a width of 11, the label becomes 103 wide.
  if (lastGlyph && lastGlyph->xAdvance < lastGlyph->rect.size.width) {
    width = longestLine + lastGlyph->rect.size.width - lastGlyph->xAdvance;
  }
  setContentSize(GxSize(width / scale, totalHeight / scale));
}

void GxLabelBMFont::wrapAndAlign() {
  // Starting from the initial string discards breaks from an earlier wrap, so repeated calls do
  // not pile them up. The fresh layout also resets positions, without which align would add its
  // shift again. Wrapping comes before aligning because it lays the glyphs out anew.
  std::vector<unsigned short> initial = m_initialString;
  initial.push_back(0);
  setStringUnits(initial.data(), false);
  if (m_width > 0) wrap();
  if (m_alignment != kGxTextAlignmentLeft) align();
}

// Walks the displayed string by index: glyph i is the child tagged i. Line feeds and
// characters missing from the font have no glyph.
void GxLabelBMFont::wrap() {
  // Both the text and the sprite positions stay those of the unwrapped layout throughout the loop.
  // Breaks go into output, so k keeps matching the sprite tags.
  const std::vector<unsigned short> text = m_string;
  const size_t length = text.size();
  const float scaleX = getScaleX();
  std::vector<unsigned short> output;
  std::vector<unsigned short> word;
  output.reserve(length);
  word.reserve(length);
  bool lineStarted = false;
  bool wordStarted = false;
  float lineStart = -1;
  float wordStart = -1;

  // Closes the line with the word so far, trimmed, and starts a new one.
  auto endLine = [&] {
    gx_utf8_trim_ws(&word);
    word.push_back('\n');
    output.insert(output.end(), word.begin(), word.end());
    word.clear();
    wordStarted = lineStarted = false;
    wordStart = lineStart = -1;
  };

  size_t k = 0;
  bool retried = false;
  while (k < length) {
    const unsigned short c = text[k];
    if (c == '\n') {
      endLine();
      ++k;
      continue;
    }
    GxSprite* glyph = glyphSprite(static_cast<int>(k));
    // Without a visible glyph there is nothing to measure, so the character joins the word and
    // cannot cause a break.
    if (!glyph || !glyph->isVisible()) {
      word.push_back(c);
      ++k;
      continue;
    }
    // Edges are scaled so they compare with m_width. A glyph 10 wide at x 30 with scaleX 2 and a
    // centered anchor has half 10, left 50 and right 70.
    const float half = glyph->getContentSize().width * scaleX * glyph->getAnchorPoint().x;
    const float left = glyph->getPosition().x * scaleX - half;
    const float right = glyph->getPosition().x * scaleX + half;
    if (!wordStarted) {
      wordStart = left;
      wordStarted = true;
    }
    // The line starts where the current word starts, not at this glyph. After a break moves a word
    // down, the part already read thus counts towards the new line's width.
    if (!lineStarted) {
      lineStart = wordStart;
      lineStarted = true;
    }
    // Whitespace commits the word to output. It is handled before the width test, so a space past
    // the edge does not itself cause a break.
    if (isspace_unicode(c)) {
      word.push_back(c);
      output.insert(output.end(), word.begin(), word.end());
      word.clear();
      wordStarted = false;
      wordStart = -1;
      ++k;
      retried = false;
      continue;
    }
    if (right - lineStart > m_width) {
      // Here a word stays whole: the break goes before it, at the end of output. If "bbb"
      // overflows in "aaa bbb", output "aaa " becomes "aaa" plus a line feed while the word keeps
      // growing. Output made up of spaces alone is dropped, so no blank line precedes the word.
      if (!m_lineBreakWithoutSpaces) {
        word.push_back(c);
        if (gx_utf8_find_last_not_char(output, ' ') == -1) {
          output.clear();
        } else {
          gx_utf8_trim_ws(&output);
        }
        if (!output.empty()) output.push_back('\n');
        lineStarted = false;
        lineStart = -1;
        ++k;
        continue;
      }
      // A glyph that already starts its line, or is wider than the whole width, is placed
      // there instead of breaking forever.
      const bool lineIsEmpty = word.empty() && (output.empty() || output.back() == '\n');
      if (!retried && !lineIsEmpty) {
        endLine();
        retried = true;
        // k is not advanced, so the same glyph is measured again as the start of a line. With
        // width 25 and glyphs 10 wide, the third ends at 30 and breaks; measured from its own left
        // edge at 20 it takes 10 and fits.
        continue;
      }
    }
    word.push_back(c);
    ++k;
    retried = false;
  }
  // The last word has no whitespace after it to commit it.
  output.insert(output.end(), word.begin(), word.end());
  output.push_back(0);
  setStringUnits(output.data(), false);
}

void GxLabelBMFont::align() {
  const float labelWidth = m_contentSize.width;
  const int length = static_cast<int>(m_string.size());
  int lineBegin = 0;
  // Running to i == length closes the last line, which has no line feed behind it.
  for (int i = 0; i <= length; ++i) {
    if (i < length && m_string[i] != '\n') continue;
    // The line's width ends at its last glyph; characters without one are skipped.
    GxSprite* last = nullptr;
    for (int j = i - 1; j >= lineBegin && !last; --j) {
      GxSprite* glyph = glyphSprite(j);
      if (glyph && glyph->isVisible()) last = glyph;
    }
    if (last) {
      const float lineWidth = last->getPosition().x + last->getContentSize().width / 2;
      const float shift =
          m_alignment == kGxTextAlignmentRight ? labelWidth - lineWidth : labelWidth / 2 - lineWidth / 2;
      if (shift != 0) {
        for (int j = lineBegin; j < i; ++j) {
          GxSprite* glyph = glyphSprite(j);
          if (glyph && glyph->isVisible()) glyph->setPosition(glyph->getPosition() + GxPoint(shift, 0));
        }
      }
    }
    lineBegin = i + 1;
  }
}

void GxLabelBMFont::setAlignment(int alignment) {
  m_alignment = alignment;
  wrapAndAlign();
}

void GxLabelBMFont::setWidth(float width) {
  // A width of zero or less turns wrapping off in wrapAndAlign.
  m_width = width;
  wrapAndAlign();
}

void GxLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
  m_lineBreakWithoutSpaces = breakWithoutSpace;
  wrapAndAlign();
}

void GxLabelBMFont::setScale(float scale) {
  // The scale is applied first because wrap measures glyphs with getScaleX, so breaks can fall
  // elsewhere at a new scale.
  GxSpriteBatchNode::setScale(scale);
  wrapAndAlign();
}

void GxLabelBMFont::setScaleX(float scaleX) {
  GxSpriteBatchNode::setScaleX(scaleX);
  wrapAndAlign();
}

void GxLabelBMFont::setScaleY(float scaleY) {
  GxSpriteBatchNode::setScaleY(scaleY);
  wrapAndAlign();
}

void GxLabelBMFont::setAnchorPoint(const GxPoint& point) {
  // An unchanged anchor skips the costly layout.
  if (point.equals(getAnchorPoint())) return;
  GxSpriteBatchNode::setAnchorPoint(point);
  wrapAndAlign();
}

void GxLabelBMFont::setFntFile(const char* fntFile) {
  if (!fntFile || m_fntFile == fntFile) return;
  GxBMFontConfiguration* configuration = loadFontConfiguration(fntFile);
  GX_ASSERT(configuration != nullptr, "GxLabelBMFont: Impossible to create font. Please check file");
  m_fntFile = fntFile;
  // The new configuration is retained before the old one is released, so an object that is both
  // survives the swap.
  GX_SAFE_RETAIN(configuration);
  GX_SAFE_RELEASE(m_configuration);
  m_configuration = configuration;
  if (configuration) {
    setTexture(GxTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName().c_str()));
  }
  hideGlyphs();
  createFontChars();
}

void GxLabelBMFont::setOpacityModifyRGB(bool modify) {
  m_isOpacityModifyRGB = modify;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    if (auto* rgba = dynamic_cast<GxRGBAProtocol*>(object)) rgba->setOpacityModifyRGB(modify);
  }
}

void GxLabelBMFont::setOpacity(unsigned char opacity) {
  // The real value is the label's own; the displayed one is scaled by the parent's. With cascading
  // off, the children are not updated here.
  m_displayedOpacity = m_realOpacity = opacity;
  if (m_cascadeOpacityEnabled) updateDisplayedOpacity(gxCascadedOpacityFrom(m_parent));
}

void GxLabelBMFont::updateDisplayedOpacity(unsigned char parentOpacity) {
  m_displayedOpacity = gxScaledChannel(m_realOpacity, parentOpacity);
  gxCascadeOpacityToChildren(m_children, m_displayedOpacity);
}

void GxLabelBMFont::setColor(const gxColor3B& color) {
  m_displayedColor = m_realColor = color;
  if (m_cascadeColorEnabled) updateDisplayedColor(gxCascadedColorFrom(m_parent));
}

void GxLabelBMFont::updateDisplayedColor(const gxColor3B& parentColor) {
  // Scaling starts from the real color, so repeated parent updates do not darken the label step by
  // step.
  m_displayedColor = gxScaledColor(m_realColor, parentColor);
  gxCascadeColorToChildren(m_children, m_displayedColor);
}

}  // namespace gx
