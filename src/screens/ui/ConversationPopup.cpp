/*
 * Plays a conversation page by page in a box that slides up, shows its texts one after another and
 * slides away again. buildPage collects the statements of one page, showNextText takes them from
 * the front of the queue, and next either shows another text or sends the box off. onPageClosed
 * then builds the following page, or closes the popup and announces the end. m_currentStatement
 * counts the statements already put into pages, not those already shown. A null m_box means that
 * no page is up, and next does nothing in that time.
 */
#include "ui/ConversationPopup.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/HudLayer.h"
#include "labels/GxLabelTTF.h"
#include "quests/Conversation.h"
#include "quests/QuestResultTarget.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/UiFunctions.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr int kConversationPopupTouchPriority = -91;
constexpr float kSlideSeconds = 0.25f;
constexpr float kTextFadeSeconds = 0.4f;
constexpr const char* kFallbackPortrait = "instructions_portrait";

// Resting place under the screen for a box anchored at its bottom centre. A box 150 high goes to y
// = -160, so its top edge ends 10 below the screen.
gx::GxPoint below(const gx::GxRect& visible, const gx::GxNode* box) {
  return gx::GxPoint(visible.getMidX(), -(box->getContentSize().height + 10));
}

}  // namespace

ConversationPopup* ConversationPopup::create(Conversation* conversation, QuestResultTarget* target,
                                             HudLayer* resolver) {
  auto* popup = new ConversationPopup();
  return gx::gxCreated(popup, popup->init(conversation, target, resolver));
}

ConversationPopup::~ConversationPopup() {
  // Labels still queued hold the reference taken in buildPage, because showNextText has not yet
  // handed it on to m_currentText.
  for (auto& entry : m_pageTexts) entry.first->release();
  GX_SAFE_RELEASE_NULL(m_currentText);
  GX_SAFE_RELEASE_NULL(m_box);
}

bool ConversationPopup::init(Conversation* conversation, QuestResultTarget* target, HudLayer* resolver) {
  if (!util::UiState::init()) return false;
  m_conversation = conversation;
  m_resultTarget = target;
  m_unitResolver = resolver;
  m_currentStatement = 0;
  setTouchPriority(kConversationPopupTouchPriority);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  setDimsBackground(false);
  setBlocksTouchesBelow(true);
  setHidesHud(true);
  buildPage();
  GameEventDispatcher::getInstance()->post(
      new CustomValueMessage<std::string>(kMsgConversationStarts, conversation ? conversation->getId() : ""));
  return true;
}

std::string ConversationPopup::portraitOf(const Statement& statement) const {
  const std::string& speaker = statement.getAvatar();
  // The size test has to come first, since front() and back() are undefined on an empty string. A
  // speaker in braces is a unit selector; without a resolver or a matching unit the fallback
  // portrait is used. Other speakers are portrait names themselves.
  if (speaker.size() > 1 && speaker.front() == '{' && speaker.back() == '}') {
    Unit* unit = m_unitResolver ? m_unitResolver->resolveUnitSelector(speaker) : nullptr;
    return unit ? unit->getPortraitName() : kFallbackPortrait;
  }
  return speaker;
}

void ConversationPopup::buildPage() {
  if (!m_conversation) return;
  const std::vector<Statement>& statements = m_conversation->getStatements();
  if (m_currentStatement >= statements.size()) return;
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  const Statement& first = statements[m_currentStatement];
  const std::string portrait = portraitOf(first);
  const bool left = first.getSide() == "left";

  gx::GxSpriteFrame* boxFrame =
      gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_dialougebox_medium");
  const gx::GxSize boxFrameSize = boxFrame ? boxFrame->getOriginalSize() : gx::GxSize(0, 0);
  // Half of the portrait frame lies over the box, so the text gives up that much width. With a box
  // image 300 wide, a screen 480 wide and a portrait frame 80 wide, the text gets max(300, 288) -
  // 20 - 40 = 240, and on a left page it starts at x = 50.
  m_textRect = gx::GxRect(10, 10, std::max(boxFrameSize.width, visible.size.width * 0.6f) - 20,
                          boxFrameSize.height - 20);
  gx::GxSprite* frame = spriteOrEmpty("dialouge_frame");
  const gx::GxSize frameSize = frame->getContentSize();
  if (left) m_textRect.origin.x += frameSize.width / 2;
  m_textRect.size.width -= frameSize.width / 2;

  while (m_currentStatement < statements.size()) {
    const Statement& statement = statements[m_currentStatement];
    // A page ends at the first statement with another portrait or side. Portraits are compared
    // after resolving, so two selectors that lead to the same portrait share a page. A side other
    // than "left" counts as right.
    if (&statement != &first &&
        (portraitOf(statement) != portrait || (statement.getSide() == "left") != left)) {
      break;
    }
    gx::GxLabelTTF* label = gx::GxLabelTTF::create(getLocalizedText(statement.getText().c_str()),
                                                   getFontForStyle(0), float(getFontSize(2)),
                                                   gx::GxSize(m_textRect.size.width, 0), gx::kGxTextAlignmentCenter);
    label->setColor(gx::gxColor3B{255, 255, 255});
    label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    // The label has no parent until its turn comes, and the vector holds a plain pointer, so this
    // reference alone keeps it alive.
    label->retain();
    // The box is sized once per page, so its height must suit the tallest of the page's texts.
    m_textRect.size.height = std::max(m_textRect.size.height, label->getContentSize().height);
    // The statement pointer is read again when the text is shown, so the statement list must stay
    // alive and unchanged until then.
    m_pageTexts.emplace_back(label, &statement);
    ++m_currentStatement;
  }

  gx::GxSprite* marker = spriteOrEmpty("dialouge_continue");
  const gx::GxSize markerSize = marker->getContentSize();
  // This adds back the margins, the portrait's half and a strip for the marker. With text 60 high
  // and a marker 16 high the box is 96 high, and the text moves up to span 26 to 86, leaving 10
  // above it.
  const gx::GxSize boxSize(m_textRect.size.width + frameSize.width / 2 + 20,
                           m_textRect.size.height + 20 + markerSize.height);
  m_textRect.origin.y += markerSize.height;
  GX_SAFE_RELEASE_NULL(m_box);
  m_box = boxFrame ? solvane::StretchBox::create(boxFrame, boxSize) : nullptr;
  if (!m_box) return;
  m_box->retain();

  gx::GxSprite* face = spriteOrEmpty(portrait);
  face->setPosition(gx::GxPoint(frameSize.width / 2, frameSize.height / 2));
  frame->addChild(face, -1);
  frame->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // The portrait is centred on the box's side edge, half inside and half outside.
  frame->setPosition(gx::GxPoint(left ? 0 : boxSize.width, boxSize.height / 2));
  m_box->addChild(frame);

  marker->setPosition(gx::GxPoint(m_textRect.getMaxX() - markerSize.width / 2, (markerSize.height + 10) / 2));
  marker->runAction(gx::GxRepeatForever::create(gx::GxSequence::create(
      gx::GxDelayTime::create(5), gx::GxEaseSineOut::create(gx::GxScaleTo::create(0.1f, 1.25f)),
      gx::GxEaseSineOut::create(gx::GxScaleTo::create(0.1f, 1)), nullptr)));
  m_box->addChild(marker);

  m_box->setAnchorPoint(gx::GxPoint(0.5f, 0));
  addChild(m_box);
  slideIn();
  showNextText();
}

void ConversationPopup::slideIn() {
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  // Drops an unfinished slide, so that two moves do not pull at the box together. A box on its way
  // out is no longer m_box, so its removal cannot be cancelled here.
  m_box->stopAllActions();
  m_box->setPosition(below(visible, m_box));
  m_box->runAction(
      gx::GxEaseSineOut::create(gx::GxMoveTo::create(kSlideSeconds, gx::GxPoint(visible.getMidX(), 10))));
}

void ConversationPopup::showNextText() {
  float wait = 0;
  // The old label stays a child of the box until its fade ends and the last action removes it;
  // only the popup's own reference goes now. The new text waits those 0.4 s and then fades in, so
  // it is fully visible after 0.8 s. A page's first text finds no old label and appears at once.
  if (m_currentText) {
    m_currentText->stopAllActions();
    m_currentText->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(kTextFadeSeconds),
                                                                  zqutil::GxActionSuicide::create()));
    GX_SAFE_RELEASE_NULL(m_currentText);
    wait = kTextFadeSeconds;
  }
  if (m_pageTexts.empty() || !m_box) return;
  const std::pair<gx::GxLabelTTF*, const Statement*> entry = m_pageTexts.front();
  m_pageTexts.erase(m_pageTexts.begin());
  // The reference from buildPage passes from the queue to m_currentText, so no further retain is
  // needed.
  m_currentText = entry.first;
  m_currentText->setPosition(gx::GxPoint(m_textRect.getMidX(), m_textRect.getMidY()));
  m_box->addChild(m_currentText);
  if (m_resultTarget && entry.second->getSoundEntry()) m_resultTarget->playSound(*entry.second->getSoundEntry());
  if (wait > 0) {
    m_currentText->setOpacity(0);
    m_currentText->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(wait),
                                                                  gx::GxFadeIn::create(kTextFadeSeconds)));
  }
}

void ConversationPopup::next() {
  if (!m_box) return;
  if (!m_pageTexts.empty()) {
    showNextText();
    return;
  }
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  m_box->stopAllActions();
  m_box->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineOut::create(gx::GxMoveTo::create(kSlideSeconds, below(visible, m_box))),
      zqutil::GxActionSuicide::create()));
  // The box lives on as a child until its slide ends. Clearing both pointers now blocks further
  // taps and lets the next page start without a cross-fade.
  GX_SAFE_RELEASE_NULL(m_box);
  GX_SAFE_RELEASE_NULL(m_currentText);
  // The delay runs on the popup and not on the box, because the box is removed after the same 0.25
  // s.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kSlideSeconds),
                                                 solvane::LambdaAction::create([this] { onPageClosed(); })));
}

void ConversationPopup::skip() {
  // With the count at the end, onPageClosed closes the popup instead of building another page.
  if (m_conversation) m_currentStatement = m_conversation->getStatements().size();
  next();
}

void ConversationPopup::onPageClosed() {
  if (m_conversation && m_currentStatement < m_conversation->getStatements().size()) {
    buildPage();
    return;
  }
  // Closing may drop the last outside reference, yet m_conversation is still read afterwards, so
  // the popup holds itself until the message is out.
  retain();
  close();
  const CustomValueMessage<std::string> ended(kMsgConversationEnded, m_conversation ? m_conversation->getId() : "");
  GameEventDispatcher::getInstance()->dispatch(&ended);
  release();
}

void ConversationPopup::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  // While sliding in, the box climbs from a negative y to 10. Taps count only once its bottom edge
  // has passed 0, so an early tap does not skip a text that has hardly appeared.
  if (m_box && m_box->getPositionY() > 0) next();
}

void ConversationPopup::onUiStateHide() { setVisible(false); }

void ConversationPopup::onUiStateUnhide() {
  setVisible(true);
  if (m_box) slideIn();
}

}  // namespace vorrak
