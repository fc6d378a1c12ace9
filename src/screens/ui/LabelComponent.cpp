/*
 * Puts a label in the middle of a button and changes its tint and shader with the button's state.
 * The create overloads funnel into the one that takes a finished label, which makes the label a
 * child of the button. The component itself still has to be handed to MenuButton::addComponent,
 * since state changes arrive from there. The colour and opacity calls go to the label if it
 * supports the colour protocol and otherwise fall back to white, opaque or doing nothing.
 */
#include "ui/LabelComponent.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "shaders/GxShaderCache.h"
#include "ui/MenuButton.h"

namespace vorrak {

namespace {

const gx::gxColor3B kLabelWhite = {255, 255, 255};
constexpr float kTintSeconds = 1.0f;
constexpr unsigned char kPulseGrey = 164;

gx::GxActionInterval* tintTo(unsigned char grey) {
  return gx::GxEaseSineInOut::create(gx::GxTintTo::create(kTintSeconds, grey, grey, grey));
}

}  // namespace

// The centre is worked out once from the owner's size at this moment: a 200 by 80 button puts the
// label at (100, 40). The owner therefore needs its final size first, because a later resize does
// not move the label.
LabelComponent::LabelComponent(MenuButton* owner, int order, gx::GxNode* label)
    : ButtonComponent(order), m_owner(owner), m_label(label) {
  m_label->retain();
  m_label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize& size = owner->getContentSize();
  m_label->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  owner->addChild(m_label);
}

// The null check also serves the text overloads: a label that could not be made arrives here as
// null and yields a null component.
LabelComponent* LabelComponent::create(MenuButton* owner, int order, gx::GxNode* label) {
  if (!owner || !label) return nullptr;
  return gx::gxAutorelease(new LabelComponent(owner, order, label));
}

LabelComponent* LabelComponent::create(MenuButton* owner, int order, const std::string& text, const char* font,
                                       float size) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), font, size, gx::GxSize(1000, 0),
                                                 gx::kGxTextAlignmentCenter, gx::kGxVerticalTextAlignmentCenter);
  return create(owner, order, label);
}

LabelComponent* LabelComponent::create(MenuButton* owner, int order, const std::string& text) {
  return create(owner, order, text, getFontForStyle(0), static_cast<float>(getFontSize(4)));
}

// Gives up only this component's reference. The label is not taken off the button here, so
// dropping the component does not by itself remove the text.
LabelComponent::~LabelComponent() { m_label->release(); }

// Old actions have to stop first, or an endless pulse would go on changing the colour against the
// new tint. A pulse takes two seconds, one down to grey 164 and one back to 255. Other states fade
// to white from whatever grey was reached, so a colour given to setColor does not outlast a state
// change.
void LabelComponent::onStateChanged(int state) {
  m_label->stopAllActions();
  gx::GxGLProgram* program = nullptr;
  if (state == MenuButton::Highlighted) {
    m_label->runAction(gx::GxRepeatForever::create(gx::GxSequence::createWithTwoActions(tintTo(kPulseGrey), tintTo(255))));
  } else {
    m_label->runAction(tintTo(255));
    if (state == MenuButton::Disabled) program = ResourceManager::getInstance()->getShaderProgram("grayscale");
  }
  // Reached with null for states other than Disabled, and also if the grayscale program is not
  // found, so the label gets a program in either case.
  if (!program) program = gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureA8Color);
  m_label->setShaderProgram(program);
}

// The label is held as a plain node that need not support colours, so callers have to test the
// result.
gx::GxRGBAProtocol* LabelComponent::rgba() const { return dynamic_cast<gx::GxRGBAProtocol*>(m_label); }

void LabelComponent::setColor(const gx::gxColor3B& color) {
  if (auto* label = rgba()) label->setColor(color);
}

// Returns a reference, which is why the fallback is a constant of the file and not a temporary.
const gx::gxColor3B& LabelComponent::getColor() {
  auto* label = rgba();
  return label ? label->getColor() : kLabelWhite;
}

const gx::gxColor3B& LabelComponent::getDisplayedColor() {
  auto* label = rgba();
  return label ? label->getDisplayedColor() : kLabelWhite;
}

unsigned char LabelComponent::getDisplayedOpacity() {
  auto* label = rgba();
  return label ? label->getDisplayedOpacity() : 255;
}

unsigned char LabelComponent::getOpacity() {
  auto* label = rgba();
  return label ? label->getOpacity() : 255;
}

void LabelComponent::setOpacity(unsigned char opacity) {
  if (auto* label = rgba()) label->setOpacity(opacity);
}

bool LabelComponent::isCascadeColorEnabled() {
  auto* label = rgba();
  return label && label->isCascadeColorEnabled();
}

void LabelComponent::setCascadeColorEnabled(bool enabled) {
  if (auto* label = rgba()) label->setCascadeColorEnabled(enabled);
}

void LabelComponent::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  if (auto* label = rgba()) label->updateDisplayedColor(parentColor);
}

bool LabelComponent::isCascadeOpacityEnabled() {
  auto* label = rgba();
  return label && label->isCascadeOpacityEnabled();
}

void LabelComponent::setCascadeOpacityEnabled(bool enabled) {
  if (auto* label = rgba()) label->setCascadeOpacityEnabled(enabled);
}

void LabelComponent::updateDisplayedOpacity(unsigned char parentOpacity) {
  if (auto* label = rgba()) label->updateDisplayedOpacity(parentOpacity);
}

}  // namespace vorrak
