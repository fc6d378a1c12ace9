/*
 * Builds a scripted map object from its level record and reports its activation. init copies the
 * record first, then adds the skeleton and the component for the activation kind, which reads the
 * copied fields. When something activates the object, activate sends one message with the object,
 * the unit and the way, and the receivers do the rest.
 */
#include "battle/scripting/InteractableObject.h"

#include "core/ClickActivationComponent.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/LevelLayer.h"
#include "data/UnitData.h"
#include "map/ActivationComponents.h"
#include "units/SpineNodeComponent.h"

namespace vorrak {

namespace {

constexpr float kUprightRotation = -8.0f;

// Guards the four custom value slots, so indices such as -1 or 4 never reach the array.
bool isCustomIndex(int index) { return index >= 0 && index < 4; }

}  // namespace

InteractableObject* InteractableObject::create(const InteractableObjectData& data, bool createdAtRunTime) {
  auto* object = new InteractableObject();
  // Set before init, so the flag is already valid while the object is being built.
  object->m_createdAtRunTime = createdAtRunTime;
  return gx::gxCreated(object, object->init(data));
}

bool InteractableObject::init(const InteractableObjectData& data) {
  // The cast selects the base overload that takes a Context pointer; the object starts without a
  // context.
  if (!MapObject::init(static_cast<Context*>(nullptr))) return false;
  // Where the level record keeps each field: the script in text1, the name in text2, the
  // activation kind, initial state and reward mode in value1 to value3, the activation radius in
  // value5, the custom values in text3 to text6 and the unique id in text7.
  m_scriptFile = data.scriptFile;
  m_name = data.text2;
  m_activationKind = data.value1;
  m_state = data.value2;
  m_rewardMode = data.value3;
  m_activationRadius = data.value5;
  // An empty icon name falls back to the default icon, so the tap icon has a file name to load.
  m_iconAnimation = data.iconName.empty() ? InteractableObjectData::kDefaultIcon : data.iconName;
  m_uniqueId = data.text7;
  m_spineFile = data.name;
  m_skin = data.skin;
  m_animation = data.animation;
  // A record without a skeleton file gives an object with no visual that can still be activated.
  if (!m_spineFile.empty()) {
    SpineNodeComponent* visual =
        SpineNodeComponent::create(this, 0, "drawable", m_spineFile, m_skin.empty() ? "standard" : m_skin);
    addComponent(visual);
    setVisualComponent(visual);
  }
  setRotation(kUprightRotation);
  // Must follow the copying of m_activationKind above, which decides the component.
  addActivationComponent();
  m_customValues = {data.text3, data.text4, data.text5, data.text6};
  return true;
}

// Kinds 2 and 3 share the click component and differ only in the icon shown at once. Any kind
// outside 1 to 4 adds no component, which leaves activation to direct calls of activate.
void InteractableObject::addActivationComponent() {
  switch (m_activationKind) {
    case kMoveActivated:
      addComponent(MoveActivationComponent::create(this));
      break;
    case kClickShown:
    case kClickActivated: {
      ClickActivationComponent* click = ClickActivationComponent::create(this);
      addComponent(click);
      if (click && m_activationKind == kClickShown) {
        click->setIndicatorPresent(true);
        click->showIndicator();
      }
      break;
    }
    case kTrap:
      addComponent(TrapActivationComponent::create(this));
      break;
    default:
      break;
  }
}

void InteractableObject::activate(Unit* unit, ActivationType type) {
  // The message lives on the stack, so receivers must not keep its address after dispatch returns.
  const Custom3ValuesMessage<InteractableObject*, Unit*, ActivationType> message(kMsgInteraction, this, unit, type);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

std::string InteractableObject::getCustomValue(int index) const {
  return isCustomIndex(index) ? m_customValues[static_cast<size_t>(index)] : std::string();
}

void InteractableObject::setCustomValue(int index, const std::string& value) {
  if (isCustomIndex(index)) m_customValues[static_cast<size_t>(index)] = value;
}

// Looks the id up on each call, so a change through setFactionId shows at the next one.
const FactionData* InteractableObject::getFactionData() { return findFactionData(m_factionId); }

}  // namespace vorrak
