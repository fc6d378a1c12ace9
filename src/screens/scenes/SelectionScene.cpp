/*
 * Shows categories of entries as one scrolling column of text and runs an entry's function when it
 * is tapped. create stores the categories before init, because init builds the labels from them.
 * init also files each entry's action under its menu item in m_actions, where onEntrySelected
 * looks up the tapped sender. The scene to go back to is not made until onBack asks its creator
 * for it.
 */
#include "scenes/SelectionScene.h"

#include <utility>

#include "GxDirector.h"
#include "battle/Utility.h"
#include "data/TextStyles.h"
#include "gxextensions/GxScrollLayer.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItemLabel.h"

namespace vorrak {

namespace {

constexpr gx::gxColor4B kSelectionSceneBackground = {0, 0, 64, 255};
constexpr gx::gxColor3B kSelectionSceneTitleColour = {255, 255, 255};
constexpr gx::gxColor3B kSelectionSceneEntryColour = {255, 255, 128};
constexpr float kSelectionSceneMargin = 20;
// The entries leave room on both sides of the list, so a tap beside them is not taken.
constexpr float kSelectionSceneEntryInset = 60;
constexpr int kSelectionSceneSpacing = 5;
constexpr int kSelectionSceneTextStyle = 0;
constexpr int kSelectionSceneTitleSize = 0;
constexpr int kSelectionSceneEntrySize = 2;

gx::GxLabelTTF* makeSelectionLabel(const std::string& text, int sizeStyle, const gx::GxSize& dimensions,
                                   int alignment) {
  return gx::GxLabelTTF::create(text.c_str(), getFontForStyle(kSelectionSceneTextStyle),
                                static_cast<float>(getFontSize(sizeStyle)), dimensions, alignment,
                                gx::kGxVerticalTextAlignmentTop);
}

}  // namespace

SelectionScene* SelectionScene::create(const std::vector<Category>& categories, BackSceneCreator backSceneCreator) {
  // The copy is handed to the moving overload, so both ways of creating the scene share one path
  // and the caller's list stays untouched.
  return create(std::vector<Category>(categories), std::move(backSceneCreator));
}

SelectionScene* SelectionScene::create(std::vector<Category>&& categories, BackSceneCreator backSceneCreator) {
  auto* scene = new SelectionScene();
  scene->m_categories = std::move(categories);
  scene->m_backSceneCreator = std::move(backSceneCreator);
  return gx::gxCreated(scene, scene->init());
}

bool SelectionScene::init() {
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  const float w = visible.size.width;
  const float h = visible.size.height;
  if (!gx::GxScene::init()) return false;
  setContentSize(gx::GxSize(w, h));

  gx::GxLayerColor* background = gx::GxLayerColor::create(kSelectionSceneBackground, w, h);
  background->setAnchorPoint(gx::GxPoint(0, 0));
  background->setPosition(gx::GxPoint(0, 0));
  addChild(background);

  // The margin is taken off on both sides: a width of 480 leaves 440 for the list and its titles,
  // and 440 - 20 - 60 = 360 for an entry's label.
  const float x = w - 2 * kSelectionSceneMargin;
  std::vector<gx::GxNode*> nodes;
  for (const Category& category : m_categories) {
    // An empty name is replaced by a visible text, so the gap shows up in the list instead of as a
    // blank row.
    gx::GxLabelTTF* title = makeSelectionLabel(category.name.empty() ? "category name missing" : category.name,
                                               kSelectionSceneTitleSize, gx::GxSize(x, 0), gx::kGxTextAlignmentLeft);
    title->setColor(kSelectionSceneTitleColour);
    nodes.push_back(title);
    for (const CategoryEntry& entry : category.entries) {
      gx::GxLabelTTF* label = makeSelectionLabel(
          entry.name.empty() ? "entry name missing" : entry.name, kSelectionSceneEntrySize,
          gx::GxSize(x - kSelectionSceneMargin - kSelectionSceneEntryInset, 0), gx::kGxTextAlignmentLeft);
      label->setColor(kSelectionSceneEntryColour);
      label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      gx::GxMenuItemLabel* item =
          gx::GxMenuItemLabel::create(label, this, GX_MENU_SELECTOR(SelectionScene::onEntrySelected));
      // The key is the bare item pointer, which stays meaningful only as long as the item lives in
      // the list. Entries with equal names still keep separate actions.
      m_actions[item] = entry.action;
      m_entryItems.push_back(item);
      // Each entry has a menu of its own, so that it can be a separate row among the list's nodes.
      // The menu takes its height from the label, which leaves the row only as high as its text.
      gx::GxMenu* menu = gx::GxMenu::createWithItem(item);
      menu->setContentSize(gx::GxSize(x, label->getContentSize().height));
      nodes.push_back(menu);
    }
  }
  m_list = GxScrollLayer::create(gx::GxSize(x, h), GxScrollLayer::kVertical, true, kSelectionSceneSpacing, nodes,
                                 gx::GxPoint(0, 0), gx::GxSize(0, 0));
  m_list->setTouchPriority(kListTouchPriority);

  // The label is as large as the whole scene, and its right and top alignment puts the word in the
  // corner.
  gx::GxLabelTTF* backLabel =
      makeSelectionLabel("Back", kSelectionSceneEntrySize, gx::GxSize(w, h), gx::kGxTextAlignmentRight);
  m_backItem = gx::GxMenuItemLabel::create(backLabel, this, GX_MENU_SELECTOR(SelectionScene::onBack));
  gx::GxMenu* backMenu = gx::GxMenu::createWithItem(m_backItem);
  backMenu->setAnchorPoint(gx::GxPoint(1, 1));
  background->addChild(backMenu);

  m_list->setAnchorPoint(gx::GxPoint(0, 0));
  m_list->setPosition(gx::GxPoint(kSelectionSceneMargin, 0));
  background->addChild(m_list);
  return true;
}

void SelectionScene::onEntrySelected(gx::GxObject* sender) {
  // A sender of another type casts to null, which is not a key in the map, so nothing runs. An
  // entry with an empty function is likewise ignored.
  const auto found = m_actions.find(dynamic_cast<gx::GxMenuItemLabel*>(sender));
  if (found != m_actions.end() && found->second) found->second();
}

void SelectionScene::onBack(gx::GxObject*) {
  // The creator runs anew on each tap. With no creator, or when it returns null, the running scene
  // stays.
  gx::GxScene* next = m_backSceneCreator ? m_backSceneCreator() : nullptr;
  if (next) gx::GxDirector::sharedDirector()->replaceScene(next);
}

}  // namespace vorrak
