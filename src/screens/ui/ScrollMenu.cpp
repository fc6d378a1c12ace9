/*
 * Measures a text together with the nodes around it and builds either a menu shrunk to its content
 * or a scrolling view with a bar on its right. The scroll position lives in the layer's container:
 * update passes the layer's fraction on to the knob, and onScrollBarMoved moves the container when
 * the knob is dragged. The two do not chase each other, because the bar's setValue does not notify
 * the delegate and update leaves the knob alone during a drag. The other methods use m_scrollLayer
 * unchecked, so init has to succeed first.
 */
#include "ui/ScrollMenu.h"

#include "gxextensions/GxScrollLayer.h"
#include "labels/GxLabelTTF.h"

namespace vorrak {

namespace {

// The text keeps this much room beside it.
constexpr float kTextMargin = 14;
constexpr const char* kKnobFrame = "grp_sel_scrollbutton";
constexpr const char* kTrackFrame = "grp_sel_scrollbar";

float heightOf(const std::vector<gx::GxNode*>& nodes) {
  float height = 0;
  for (gx::GxNode* node : nodes) height += node->getContentSize().height;
  return height;
}

gx::GxLabelTTF* makeLabel(const std::string& text, const std::string& fontName, float fontSize, float width,
                          int hAlignment, int vAlignment) {
  // Height 0 leaves the label free to take the height its wrapped text needs, which init then
  // measures.
  return gx::GxLabelTTF::create(text.c_str(), fontName.c_str(), fontSize, gx::GxSize(width, 0), hAlignment,
                                vAlignment);
}

}  // namespace

ScrollMenu* ScrollMenu::create(const gx::GxSize& size, const std::string& text, const std::string& fontName,
                               int hAlignment, int vAlignment, const std::vector<gx::GxNode*>& nodesAbove,
                               const std::vector<gx::GxNode*>& nodesBelow, float fontSize, float barWidth,
                               int touchPriority) {
  auto* menu = new ScrollMenu();
  return gx::gxCreated(menu, menu->init(size, text, fontName, hAlignment, vAlignment, nodesAbove, nodesBelow,
                                        fontSize, barWidth, touchPriority));
}

bool ScrollMenu::init(const gx::GxSize& size, const std::string& text, const std::string& fontName, int hAlignment,
                      int vAlignment, const std::vector<gx::GxNode*>& nodesAbove,
                      const std::vector<gx::GxNode*>& nodesBelow, float fontSize, float barWidth, int touchPriority) {
  if (!GxNodeRGBA::init()) return false;
  setContentSize(size);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  const float around = heightOf(nodesAbove) + heightOf(nodesBelow);
  if (barWidth == 0) barWidth = kDefaultBarWidth;

  m_label = makeLabel(text, fontName, fontSize, size.width - kTextMargin, hAlignment, vAlignment);
  if (!m_label) return false;
  const bool needsBar = around + m_label->getContentSize().height > size.height;
  float viewWidth = size.width;
  if (needsBar) {
    // The bar takes its room from the text, so the label is made again for the narrower column. A
    // menu 300 wide with a bar of 30 wraps its text at 256 instead of 286.
    m_label = makeLabel(text, fontName, fontSize, size.width - barWidth - kTextMargin, hAlignment, vAlignment);
    if (!m_label) return false;
    viewWidth = size.width - barWidth;
  } else {
    // The view height below is read from the content size, so the scroll layer shrinks along with
    // the menu. Nodes of 40 and a text of 100 in a space of 200 give a menu 140 high.
    setContentSize(gx::GxSize(size.width, around + m_label->getContentSize().height));
  }

  std::vector<gx::GxNode*> nodes;
  for (gx::GxNode* node : nodesAbove) {
    node->setAnchorPoint(gx::GxPoint(0, 0));
    nodes.push_back(node);
  }
  nodes.push_back(m_label);
  for (gx::GxNode* node : nodesBelow) {
    node->setAnchorPoint(gx::GxPoint(0, 0));
    nodes.push_back(node);
  }
  const float viewHeight = getContentSize().height;
  // Clipped, so what is scrolled out of the view does not draw over the popup around it.
  m_scrollLayer = GxScrollLayer::create(gx::GxSize(viewWidth, viewHeight), GxScrollLayer::kVertical, true, 0, nodes,
                                        gx::GxPoint(), gx::GxSize());
  m_scrollLayer->setTouchPriority(touchPriority);
  m_scrollLayer->setAnchorPoint(gx::GxPoint(0, 0));
  addChild(m_scrollLayer);

  if (needsBar) {
    m_bar = ScrollBar::create(kKnobFrame, kTrackFrame, gx::GxSize(barWidth, viewHeight), touchPriority);
    if (!m_bar) return false;
    m_bar->setCascadeColorEnabled(true);
    m_bar->setCascadeOpacityEnabled(true);
    m_bar->setDelegate(this);
    m_bar->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_bar->setPosition(gx::GxPoint(viewWidth + barWidth * 0.5f, viewHeight * 0.5f));
    addChild(m_bar);
    // Only a menu with a bar has a knob to keep in step, so the others do without the call on each
    // frame.
    scheduleUpdate();
  }
  return true;
}

void ScrollMenu::update(float dt) {
  const float fraction = m_scrollLayer->getScrollFraction();
  if (fraction == m_lastFraction) return;
  // Stored during a drag as well, so that the knob is not set again after the release until the
  // layer itself moves.
  m_lastFraction = fraction;
  if (m_bar && !m_bar->isDragging()) m_bar->setValue(fraction);
}

void ScrollMenu::onScrollBarMoved(ScrollBar* bar) {
  gx::GxNode* content = m_scrollLayer->getContainer();
  const gx::GxSize& view = m_scrollLayer->getContentSize();
  const gx::GxSize& length = m_scrollLayer->getContentLength();
  if (m_scrollLayer->getDirection() == GxScrollLayer::kVertical) {
    // A view of 200 over content of 500 gives -300 at value 1, which lines up the tops, and 0 at
    // value 0, which lines up the bottoms.
    content->setPositionY((view.height - length.height) * bar->getValue());
  } else {
    content->setPositionX((view.width - length.width) * bar->getValue());
  }
}

void ScrollMenu::setTouchPriority(int priority) { m_scrollLayer->setTouchPriority(priority); }

// The container's height is negative while content is still hidden below the view and reaches 0
// when the two bottom edges meet.
bool ScrollMenu::canScrollFurther() const {
  return m_scrollLayer->getDirection() == GxScrollLayer::kVertical &&
         m_scrollLayer->getContainer()->getPositionY() < 0;
}

}  // namespace vorrak
