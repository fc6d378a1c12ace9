/*
 * Builds and runs the full-window screens of the game network: leaderboards, achievements and the
 * sign-in prompt. The shared base sets up a title bar, a finish button and a scrolling list, to
 * which the concrete screens append rows from top to bottom during their init. Showing a screen
 * puts it on a common stack and hands it to the service overlay; dismissing undoes both. The
 * finish button and the back key both end in one finish handler, which runs at most once per
 * screen and has to do the dismissing itself.
 */
#include "framework/services/social/platform/GameNetworkScreens.h"

#include <algorithm>

#include "GxDirector.h"
#include "framework/services/ServiceOverlay.h"
#include "framework/core/LocalizedTextSource.h"
#include "input/GxTouch.h"
#include "labels/GxLabelTTF.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItemLabel.h"
#include "sprite_nodes/GxSprite.h"

namespace zqplatform {

namespace {

const gx::gxColor4B kScreenBackground = {22, 26, 38, 255};
const gx::gxColor4B kTitleBarColour = {44, 52, 74, 255};
const gx::gxColor3B kScreenTitleColour = {240, 236, 224};
const gx::gxColor3B kTextColour = {220, 220, 214};
const gx::gxColor3B kQuietColour = {150, 156, 170};
const gx::gxColor3B kButtonColour = {122, 178, 255};
constexpr const char* kBoldFont = "Helvetica-Bold";
constexpr const char* kFont = "Helvetica";
constexpr float kScreenTitleSize = 18;
constexpr float kSectionSize = 14;
constexpr float kRowSize = 13;
constexpr float kSmallSize = 10;
constexpr float kTitleBarHeight = 36;
constexpr float kScreenMargin = 12;
constexpr float kSectionHeight = 30;
constexpr float kScoreRowHeight = 22;
constexpr float kAchievementRowHeight = 42;
constexpr float kMedalSize = 30;
constexpr float kRankWidth = 44;
// Above whatever else the notification node holds.
constexpr int kScreenZOrder = 1000;
// The buttons are asked first; the screen itself then takes every other touch.
constexpr int kScreenPriority = gx::kGxMenuHandlerPriority - 3;
// Has to stay below kScreenPriority, because the screen accepts every touch it is asked about and
// would otherwise keep them from the buttons.
constexpr int kButtonPriority = gx::kGxMenuHandlerPriority - 4;

// Screens in the order shown, the newest last. The pointers are not retained, so each screen takes
// itself out when dismissed or destroyed.
std::vector<GameNetworkScreen*>& shownScreens() {
  static std::vector<GameNetworkScreen*> screens;
  return screens;
}

// A one-line label at most `width` wide (scaled down when longer).
gx::GxLabelTTF* label(const std::string& text, const char* font, float size, const gx::gxColor3B& colour,
                      float width) {
  // The second try with an empty text covers a label that cannot be made from the given one, so
  // callers get a label to place.
  gx::GxLabelTTF* made = gx::GxLabelTTF::create(text.c_str(), font, size);
  if (!made) made = gx::GxLabelTTF::create("", font, size);
  made->setColor(colour);
  // A text 300 wide with a limit of 200 is scaled to two thirds. The content size stays 300, which
  // is why callers multiply it by the scale to get the drawn width. A width of 0 means no limit.
  const float textWidth = made->getContentSize().width;
  if (width > 0 && textWidth > width) made->setScale(width / textWidth);
  return made;
}

void place(gx::GxNode* node, gx::GxNode* parent, float x, float y, float anchorX, float anchorY = 0.5f) {
  node->setAnchorPoint(gx::GxPoint(anchorX, anchorY));
  node->setPosition(gx::GxPoint(x, y));
  parent->addChild(node);
}

gx::GxNode* rowNode(float width, float height) {
  gx::GxNode* row = gx::GxNode::create();
  row->setContentSize(gx::GxSize(width, height));
  return row;
}

}  // namespace

std::string gameNetworkText(const std::string& key, const std::string& fallback) {
  const std::string text = zqutil::localizedText(key.c_str());
  // A lookup that gives back the key itself counts as missing, just like an empty text, so raw
  // keys do not reach the screen.
  return text.empty() || text == key ? fallback : text;
}

GameNetworkScreen* GameNetworkScreen::topScreen() {
  return shownScreens().empty() ? nullptr : shownScreens().back();
}

bool GameNetworkScreen::isShownScreen(const GameNetworkScreen* screen) {
  const auto& screens = shownScreens();
  // Compares addresses without following the pointer, so it can be asked about a screen that may
  // already be destroyed.
  return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

GameNetworkScreen::~GameNetworkScreen() {
  // Covers a screen destroyed without dismiss; after a dismiss there is nothing left to erase.
  auto& screens = shownScreens();
  screens.erase(std::remove(screens.begin(), screens.end(), this), screens.end());
}

bool GameNetworkScreen::initWithTitle(const std::string& title, const std::string& finishText) {
  // The director check comes first, because the window size and the registration for input below
  // rely on it.
  if (!gx::GxDirector::sharedDirectorHasScheduler() || !initWithColor(kScreenBackground)) return false;
  m_title = title;
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();

  // The list's origin is its top edge, right under the bar: a window 320 high puts it at 284. Rows
  // then go to negative y, downwards from there.
  m_listTop = window.height - kTitleBarHeight;
  m_list = gx::GxNode::create();
  m_list->setPosition(gx::GxPoint(kScreenMargin, m_listTop));
  addChild(m_list, 0);

  // The bar stays above the list, which scrolls under it.
  gx::GxLayerColor* bar = gx::GxLayerColor::create(kTitleBarColour, window.width, kTitleBarHeight);
  bar->setPosition(gx::GxPoint(0, m_listTop));
  addChild(bar, 1);
  gx::GxMenuItemLabel* finish = gx::GxMenuItemLabel::create(
      label(finishText, kBoldFont, kRowSize, kButtonColour, 0), this, GX_MENU_SELECTOR(GameNetworkScreen::onFinish));
  // The button is measured first, as the title gets what it leaves: in a window 480 wide with a
  // button of 40, that is 480 - 48 - 40 = 392. Longer titles are scaled down.
  const float buttonWidth = finish->getContentSize().width;
  place(label(title, kBoldFont, kScreenTitleSize, kScreenTitleColour, window.width - 4 * kScreenMargin - buttonWidth), bar, kScreenMargin,
        kTitleBarHeight / 2, 0);
  finish->setAnchorPoint(gx::GxPoint(1, 0.5f));
  finish->setPosition(gx::GxPoint(window.width - kScreenMargin, kTitleBarHeight / 2));
  m_finishButton = finish;
  gx::GxMenu* menu = gx::GxMenu::createWithItem(finish);
  // The menu registers only once shown, so the priority is kept for then: ahead of the screen,
  // which takes every other touch.
  menu->setTouchPriority(kButtonPriority);
  menu->setPosition(gx::GxPoint(0, 0));
  bar->addChild(menu);

  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchPriority(kScreenPriority);
  setTouchEnabled(true);
  // Registered once shown, after the game's screens, so the back key comes here first.
  setKeypadEnabled(true);
  return true;
}

// The width between the two side margins, 456 on a screen 480 wide. It reads the screen's own
// size, so it is of use only after initWithTitle.
float GameNetworkScreen::rowWidth() const { return getContentSize().width - 2 * kScreenMargin; }

void GameNetworkScreen::appendRow(gx::GxNode* row, float height) {
  // The height is added first because the row is anchored at its bottom left: rows of 30 and 22
  // sit at -30 and -52, each touching the one above. The height passed must match the row's own,
  // or rows overlap or leave gaps.
  m_listHeight += height;
  row->setAnchorPoint(gx::GxPoint(0, 0));
  row->setPosition(gx::GxPoint(0, -m_listHeight));
  m_list->addChild(row);
  m_list->setContentSize(gx::GxSize(rowWidth(), m_listHeight));
}

void GameNetworkScreen::scrollBy(float deltaY) {
  // The area below the bar is m_listTop high. With 284 there and a list of 400, y runs from 284 to
  // 400, where the last row's bottom edge meets the window's. A shorter list gets equal limits and
  // cannot move; the max also keeps the upper limit from falling below the lower one, which clamp
  // requires.
  const float furthest = m_listTop + std::max(0.0f, m_listHeight - m_listTop);
  const float y = std::clamp(m_list->getPosition().y + deltaY, m_listTop, furthest);
  m_list->setPosition(gx::GxPoint(m_list->getPosition().x, y));
}

// Accepting every touch keeps it from what lies beneath and lets its moves scroll the list.
bool GameNetworkScreen::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) { return true; }

void GameNetworkScreen::gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) { scrollBy(touch->getDelta().y); }

void GameNetworkScreen::finish() {
  // Set before the handler runs and not reset here, so a second press, or the back key after the
  // button, does nothing.
  if (m_finished) return;
  m_finished = true;
  // The handler may dismiss the screen, and the button that called is still at work: keep
  // both until the frame ends.
  retain();
  autorelease();
  if (m_finishHandler) m_finishHandler();
}

void GameNetworkScreen::onFinish(gx::GxObject* sender) { finish(); }

void GameNetworkScreen::keyBackClicked() { finish(); }

void GameNetworkScreen::show() {
  if (m_shown) return;
  // Set at once, so a repeated call cannot list the screen twice.
  m_shown = true;
  shownScreens().push_back(this);
  // The result is kept because hideServiceOverlay needs it back when the screen is dismissed.
  m_ownsNotificationNode = showServiceOverlay(this, kScreenZOrder);
}

void GameNetworkScreen::dismiss() {
  if (!m_shown) return;
  m_shown = false;
  auto& screens = shownScreens();
  screens.erase(std::remove(screens.begin(), screens.end(), this), screens.end());
  // Comes last, so no member is touched afterwards should this drop the last reference to the
  // screen.
  hideServiceOverlay(this, m_ownsNotificationNode);
}

LeaderboardScreen* LeaderboardScreen::create(const std::vector<LeaderboardSection>& sections) {
  auto* screen = new LeaderboardScreen();
  return gx::gxCreated(screen, screen->initWithSections(sections));
}

bool LeaderboardScreen::initWithSections(const std::vector<LeaderboardSection>& sections) {
  if (!initWithTitle(gameNetworkText("T_GAMENETWORK_LEADERBOARDS", "Leaderboards"),
                     gameNetworkText("T_GAMENETWORK_CLOSE", "Close")))
    return false;
  m_sections = sections;
  const float width = rowWidth();
  // Without any section there is a single line saying so; a section without rows keeps its heading
  // and gets the same line beneath it.
  if (sections.empty()) {
    gx::GxNode* row = rowNode(width, kSectionHeight);
    place(label(gameNetworkText("T_GAMENETWORK_NO_SCORES", "No scores yet"), kFont, kRowSize, kQuietColour, width),
          row, 0, kSectionHeight / 2, 0);
    appendRow(row, kSectionHeight);
  }
  for (const LeaderboardSection& section : sections) {
    gx::GxNode* heading = rowNode(width, kSectionHeight);
    place(label(section.title, kBoldFont, kSectionSize, kScreenTitleColour, width), heading, 0, kSectionHeight / 2, 0);
    appendRow(heading, kSectionHeight);
    if (section.rows.empty()) {
      gx::GxNode* row = rowNode(width, kScoreRowHeight);
      place(label(gameNetworkText("T_GAMENETWORK_NO_SCORES", "No scores yet"), kFont, kRowSize, kQuietColour, width),
            row, 0, kScoreRowHeight / 2, 0);
      appendRow(row, kScoreRowHeight);
    }
    for (const LeaderboardRow& entry : section.rows) {
      gx::GxNode* row = rowNode(width, kScoreRowHeight);
      // Made before the name, since its drawn width decides how much room the name has. It may
      // take up to a third of the row.
      gx::GxLabelTTF* score = label(std::to_string(entry.score), kBoldFont, kRowSize, kTextColour, width / 3);
      place(label(std::to_string(entry.rank) + ".", kFont, kRowSize, kQuietColour, kRankWidth), row, 0,
            kScoreRowHeight / 2, 0);
      // In a row 456 wide with a score drawn 60 wide, the name gets 456 - 44 - 60 - 12 = 340.
      const float nameWidth = width - kRankWidth - score->getContentSize().width * score->getScaleX() - kScreenMargin;
      place(label(entry.name, kFont, kRowSize, kTextColour, nameWidth), row, kRankWidth, kScoreRowHeight / 2, 0);
      // Anchored at its right edge, so scores of different lengths line up on the right.
      place(score, row, width, kScoreRowHeight / 2, 1);
      appendRow(row, kScoreRowHeight);
    }
  }
  return true;
}

AchievementsScreen* AchievementsScreen::create(const std::vector<AchievementRow>& rows) {
  auto* screen = new AchievementsScreen();
  return gx::gxCreated(screen, screen->initWithRows(rows));
}

bool AchievementsScreen::initWithRows(const std::vector<AchievementRow>& rows) {
  if (!initWithTitle(gameNetworkText("T_GAMENETWORK_ACHIEVEMENTS", "Achievements"),
                     gameNetworkText("T_GAMENETWORK_CLOSE", "Close")))
    return false;
  m_rows = rows;
  const float width = rowWidth();
  if (rows.empty()) {
    gx::GxNode* row = rowNode(width, kSectionHeight);
    place(label(gameNetworkText("T_GAMENETWORK_NO_ACHIEVEMENTS", "No achievements yet"), kFont, kRowSize,
                kQuietColour, width),
          row, 0, kSectionHeight / 2, 0);
    appendRow(row, kSectionHeight);
  }
  // The medal's room, 30 + 12 = 42, is kept in rows without a medal too, so all titles start at
  // the same x.
  const float textLeft = kMedalSize + kScreenMargin;
  for (const AchievementRow& entry : rows) {
    gx::GxNode* row = rowNode(width, kAchievementRowHeight);
    if (entry.done) {
      if (gx::GxSprite* medal = gx::GxSprite::create(kMedalPicture)) {
        const gx::GxSize size = medal->getContentSize();
        // Scaling by the longer side keeps the shape: a 60 by 40 picture gets 0.5 and is drawn 30
        // by 20.
        if (size.width > 0 && size.height > 0) medal->setScale(kMedalSize / std::max(size.width, size.height));
        place(medal, row, kMedalSize / 2, kAchievementRowHeight / 2, 0.5f);
        // Counts medals really placed; a finished entry whose picture cannot be loaded is not
        // counted and shows just its texts.
        ++m_medalCount;
      }
    }
    gx::GxLabelTTF* percent = label(std::to_string(entry.percent) + " %", kBoldFont, kRowSize,
                                    entry.done ? kScreenTitleColour : kQuietColour, width / 4);
    // Title and description share this width: 456 - 42 - 40 - 12 = 362 with a percentage drawn 40
    // wide.
    const float textWidth = width - textLeft - percent->getContentSize().width * percent->getScaleX() - kScreenMargin;
    // Heights count from the row's bottom: in a row of 42 the title is centred at about 28.6 and
    // the description at about 11.8.
    place(label(entry.title, kBoldFont, kRowSize, entry.done ? kScreenTitleColour : kTextColour, textWidth), row, textLeft,
          kAchievementRowHeight * 0.68f, 0);
    place(label(entry.description, kFont, kSmallSize, kQuietColour, textWidth), row, textLeft,
          kAchievementRowHeight * 0.28f, 0);
    place(percent, row, width, kAchievementRowHeight / 2, 1);
    appendRow(row, kAchievementRowHeight);
  }
  return true;
}

SignInPrompt* SignInPrompt::create(const std::string& alias, std::function<void(bool signIn)> onAnswer) {
  auto* prompt = new SignInPrompt();
  // Stored before the init, so the answer callback is in place before any button exists.
  prompt->m_onAnswer = std::move(onAnswer);
  return gx::gxCreated(prompt, prompt->initWithAlias(alias));
}

bool SignInPrompt::initWithAlias(const std::string& alias) {
  if (!initWithTitle(gameNetworkText("T_GAMENETWORK_SIGN_IN_TITLE", "Game network"),
                     gameNetworkText("T_GAMENETWORK_CANCEL", "Cancel")))
    return false;
  const float width = rowWidth();
  // Two section heights make a row of 60, with the message centred at 42 and the alias below it at
  // 18.
  gx::GxNode* message = rowNode(width, kSectionHeight * 2);
  place(label(gameNetworkText("T_GAMENETWORK_SIGN_IN_MESSAGE", "Keep your scores and achievements as"), kFont,
              kRowSize, kTextColour, width),
        message, width / 2, kSectionHeight * 1.4f, 0.5f);
  place(label(alias, kBoldFont, kSectionSize, kScreenTitleColour, width), message, width / 2, kSectionHeight * 0.6f, 0.5f);
  appendRow(message, kSectionHeight * 2);

  gx::GxNode* buttonRow = rowNode(width, kSectionHeight * 1.5f);
  auto* button = gx::GxMenuItemLabel::create(
      label(gameNetworkText("T_GAMENETWORK_SIGN_IN", "Sign in"), kBoldFont, kScreenTitleSize, kButtonColour, width), this,
      GX_MENU_SELECTOR(SignInPrompt::onSignIn));
  button->setPosition(gx::GxPoint(width / 2, kSectionHeight * 0.75f));
  m_signInButton = button;
  gx::GxMenu* menu = gx::GxMenu::createWithItem(button);
  // Like the finish button's menu, this one needs to be asked before the screen, or the press
  // would count as the start of a scroll.
  menu->setTouchPriority(kButtonPriority);
  menu->setPosition(gx::GxPoint(0, 0));
  buttonRow->addChild(menu);
  appendRow(buttonRow, kSectionHeight * 1.5f);

  // Cancel and the back key arrive here through finish and count as a no. The m_answered flag is
  // shared with onSignIn, so whichever comes first gives the one answer. The capture does not
  // retain the prompt, which would otherwise keep itself alive.
  setFinishHandler([this] {
    if (m_answered) return;
    m_answered = true;
    if (m_onAnswer) m_onAnswer(false);
  });
  return true;
}

void SignInPrompt::onSignIn(gx::GxObject* sender) {
  if (m_answered) return;
  m_answered = true;
  // The callback may dismiss the prompt while its button is still handling the press; as in
  // finish, the extra reference lasts until the autorelease takes effect.
  retain();
  autorelease();
  if (m_onAnswer) m_onAnswer(true);
}

}  // namespace zqplatform
