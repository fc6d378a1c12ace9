#ifndef VORRAK_SCENES_SELECTIONSCENE_H
#define VORRAK_SCENES_SELECTIONSCENE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "nodes/GxScene.h"

namespace gx {
class GxMenuItemLabel;
}

namespace vorrak {

class GxScrollLayer;

/// One button of a list screen: its text and what tapping it does.
struct CategoryEntry {
  std::string name;
  std::function<void()> action;
};

/// A titled group of entries of a list screen.
struct Category {
  std::string name;
  std::vector<CategoryEntry> entries;
};

/// A plain developer list screen on dark blue: each category's title followed by its entries,
/// all in one vertical scrolling list, and "Back" in the top-right corner.
class SelectionScene : public gx::GxScene {
 public:
  using BackSceneCreator = std::function<gx::GxScene*()>;

  /// The list's touch priority: ahead of the menus of the entries and of "Back".
  static constexpr int kListTouchPriority = -600;

  /// Autoreleased; null when the scene cannot be made.
  static SelectionScene* create(const std::vector<Category>& categories, BackSceneCreator backSceneCreator);
  static SelectionScene* create(std::vector<Category>&& categories, BackSceneCreator backSceneCreator);

  bool init() override;
  /// Runs the action of the tapped entry.
  virtual void onEntrySelected(gx::GxObject* sender);
  /// Replaces the running scene, without a transition, by the back creator's scene.
  virtual void onBack(gx::GxObject* sender);

  const std::vector<Category>& getCategories() const { return m_categories; }
  GxScrollLayer* getList() const { return m_list; }
  gx::GxMenuItemLabel* getBackItem() const { return m_backItem; }
  /// The entry buttons in list order.
  const std::vector<gx::GxMenuItemLabel*>& getEntryItems() const { return m_entryItems; }

 private:
  SelectionScene() = default;

  std::map<gx::GxMenuItemLabel*, std::function<void()>> m_actions;
  std::vector<Category> m_categories;
  BackSceneCreator m_backSceneCreator;
  std::vector<gx::GxMenuItemLabel*> m_entryItems;  ///< children of the list, not retained
  GxScrollLayer* m_list = nullptr;                 ///< a child
  gx::GxMenuItemLabel* m_backItem = nullptr;       ///< a child
};

}  // namespace vorrak

#endif
