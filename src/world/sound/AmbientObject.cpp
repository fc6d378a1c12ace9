/*
 * Shows one node on the map and passes the sound events of its skeleton's animation to the message
 * bus, where AmbientSoundComponent plays them at this object's place.
 */
#include "sound/AmbientObject.h"

#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"

namespace vorrak {

namespace {

constexpr const char* kSoundEvent = "playsound";
constexpr const char* kObjectSoundPool = "objectfx";

}  // namespace

AmbientObject* AmbientObject::create(gx::GxNode* node, Context* context) {
  auto* object = new AmbientObject();
  if (!object->init(context)) {
    delete object;
    return nullptr;
  }
  if (node) {
    // This reference belongs to m_node, apart from the child list's own, and the destructor gives
    // it back.
    node->retain();
    object->m_node = node;
    object->addChild(node);
  }
  auto* skeleton = dynamic_cast<spine::GxSpineSkeletonNode*>(node);
  const spine::GxSpineSkeletonData* data = skeleton ? skeleton->getSkeletonData() : nullptr;
  // Track 0 is asked for only when the skeleton has at least one clip; a plain sprite or an empty
  // skeleton ends with a null entry and gets no listener.
  skeletal::Animator::Entry* entry =
      data && data->getData() && !data->getData()->clips().empty() ? skeleton->getCurrent(0) : nullptr;
  if (entry) {
    entry->setEventListener(
        [object](int trackIndex, const skeletal::Event& event) { object->onSpineEvent(trackIndex, event); });
  }
  return gx::gxAutorelease(object);
}

AmbientObject::~AmbientObject() { GX_SAFE_RELEASE(m_node); }

void AmbientObject::onSpineEvent(int, const skeletal::Event& event) {
  const char* sound = event.stringValue();
  if (event.name() != kSoundEvent || !sound) return;
  const MapObjectSoundMessage message(kMsgMapObjectSound, this, kObjectSoundPool, sound);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace vorrak
