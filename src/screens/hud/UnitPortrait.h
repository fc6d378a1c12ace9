#ifndef VORRAK_UNITS_UNITPORTRAIT_H
#define VORRAK_UNITS_UNITPORTRAIT_H

#include <string>

#include "base/GxSharedPtr.h"
#include "base/GxTypes.h"
#include "core/IGameEventReceiver.h"
#include "core/ITaskHandler.h"
#include "layers/GxLayer.h"

namespace gx {
class GxGLProgram;
class GxSprite;
}  // namespace gx

namespace vorrak {

class ActionPointDisplay;
class LongpressIndicator;
class MenuButton;
class Unit;
class UnitBar;

/// The portrait block of the HUD's unit bar: the selected unit's face in a frame with its
/// action-point pips and two buttons for the previous and the next character. The face pulses
/// green while the unit is dead; a tap centres the map on the unit, a long press opens the unit's
/// description (message 73); the next button is highlighted while the unit is spent but another
/// unit of its player can still act.
class UnitPortrait : public gx::GxLayer, public IGameEventReceiver, public ITaskHandler {
 public:
  /// The face's tint action while the unit is dead.
  static constexpr int kDeadPulseTag = 667;

  /// Autoreleased; null when init fails.
  static UnitPortrait* create(UnitBar* bar);
  ~UnitPortrait() override;
  /// Builds the frame, the buttons, the fallback face and the pips; listens for 17, 43, 70, 71,
  /// 204, 259 and 208.
  bool init() override;
  /// Advances a long press on the face.
  void update(float dt) override;
  /// A press on a living unit's face starts a long press.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// A press released early on the face taps the frame; message 23 follows every press.
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override {}
  void handleEvent(const Message& message) override;
  /// 18 dead, 19 alive again, 21 changed.
  void handleTask(const TaskData& task) override;
  int getId() override { return 0; }

  /// Shows the unit (retained) and follows its tasks 18, 19 and 21; null shows none.
  void setUnit(Unit* unit);
  Unit* getUnit() const { return m_unit; }
  /// The pips, the dead look and the next button's highlight from the unit as it is now.
  void refresh();
  void showDead(bool immediate);
  void showAlive(bool immediate);

  void onPortraitPressed(MenuButton* button);
  void onPreviousPressed(MenuButton* button);
  void onNextPressed(MenuButton* button);

  gx::GxSprite* getFace() const { return m_portraitSprite; }
  MenuButton* getFrameButton() const { return m_frameButton; }
  MenuButton* getPreviousButton() const { return m_previousButton; }
  MenuButton* getNextButton() const { return m_nextButton; }
  ActionPointDisplay* getActionPoints() const { return m_actionPoints; }
  LongpressIndicator* getLongPressIndicator() const { return m_longPressIndicator; }
  gx::GxNode* getPreviousMarker() const { return m_previousMarker.get(); }
  gx::GxNode* getNextMarker() const { return m_nextMarker.get(); }

 private:
  /// The named portrait frame, else "elite_angel_portrait", as a face; null when neither exists.
  gx::GxSprite* createPortraitSprite(const std::string& name);
  /// The old face leaves after 0.3 s while the new one fades in.
  void replacePortraitSprite();
  void updateActionPoints();
  /// The face's colour of a living unit: red for the dead-look shader, white without it.
  gx::gxColor3B aliveColour() const;
  void startLongPress();
  void dismissLongPress();
  bool isOnFace(gx::GxTouch* touch);
  /// Scrolls the map to the shown unit's tile in 0.25 s.
  void centreMapOnUnit();
  void showHint(int id, gx::GxNode* target, const char* textKey);
  void showCustomTooltip(const Message& message);
  void placeMarker(const Message& message);

  Unit* m_unit = nullptr;    ///< retained
  UnitBar* m_bar = nullptr;  ///< not retained
  // Retained until the portrait goes.
  gx::GxNode* m_container = nullptr;
  MenuButton* m_frameButton = nullptr;
  MenuButton* m_previousButton = nullptr;
  MenuButton* m_nextButton = nullptr;
  gx::GxSprite* m_portraitSprite = nullptr;
  ActionPointDisplay* m_actionPoints = nullptr;
  gx::GxGLProgram* m_deadShader = nullptr;  ///< may be null
  LongpressIndicator* m_longPressIndicator = nullptr;
  gx::gx_shared_ptr<gx::GxNode> m_previousMarker;
  gx::gx_shared_ptr<gx::GxNode> m_nextMarker;
};

}  // namespace vorrak

#endif
