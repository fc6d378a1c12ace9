/*
 * Implements the reference counting and picture handling of the player, request and quest records.
 * Nodes waiting for a picture are retained in lists, and an arriving texture is retained by the
 * record and drawn into those nodes as a sprite child. A player keeps its nodes and redraws them
 * with later pictures, while a quest serves a node once and drops it. Requests and quests also own
 * a raw data block, whose length is stored as the caller gave it.
 */
#include "framework/services/social/SocialGamingRecords.h"

#include <algorithm>

#include "nodes/GxNode.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"

namespace zqutil {

namespace {

// The tag of the picture a holder shows.
constexpr int kPictureTag = 1;

// Retaining the new texture before releasing the old one keeps it alive when both are the same
// object.
void retainInto(gx::GxTexture2D*& slot, gx::GxTexture2D* texture) {
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(slot);
  slot = texture;
}

// Replaces whatever the holder shows by the picture, fitted inside it and centred.
void showPicture(gx::GxNode* holder, gx::GxTexture2D* texture) {
  // All children go, not just the tagged one, so a holder must not carry anything else that has to
  // stay. If no sprite can be made, the holder is left empty.
  holder->removeAllChildrenWithCleanup(true);
  gx::GxSprite* sprite = gx::GxSprite::createWithTexture(texture);
  if (!sprite) return;
  const gx::GxSize& frame = holder->getContentSize();
  const gx::GxSize& picture = sprite->getContentSize();
  // The smaller ratio makes the whole picture fit: a 200 by 200 picture in a 100 by 50 holder gets
  // min(0.25, 0.5) = 0.25 and is drawn 50 by 50. A zero size on either side leaves the scale
  // alone, which also avoids dividing by zero.
  if (frame.width != 0 && frame.height != 0 && picture.width > 0 && picture.height > 0)
    sprite->setScale(std::min(frame.height / picture.height, frame.width / picture.width));
  sprite->setPosition(gx::GxPoint(frame.width * 0.5f, frame.height * 0.5f));
  holder->addChild(sprite, 0, kPictureTag);
}

// Takes away just the tagged picture, so other children of the holder stay.
void hidePicture(gx::GxNode* holder) {
  if (holder->getChildByTag(kPictureTag)) holder->removeChildByTag(kPictureTag, true);
}

// The swap empties the list before the first release, so code reached from a node's destructor
// finds no half-released entries in it.
void releaseAll(std::vector<gx::GxNode*>& holders) {
  std::vector<gx::GxNode*> leaving;
  leaving.swap(holders);
  for (gx::GxNode* holder : leaving) holder->release();
}

// Takes one reference per call, which releaseAll gives back; a node added twice is therefore
// listed twice and released twice. Null is ignored.
void addHolder(std::vector<gx::GxNode*>& holders, gx::GxNode* holder) {
  if (!holder) return;
  holder->retain();
  holders.push_back(holder);
}

// A quest's holders are served once: each shows the picture (or loses its old one), then goes.
void serveOnce(std::vector<gx::GxNode*>& holders, gx::GxTexture2D*& kept, gx::GxTexture2D* texture) {
  // Without a texture the kept picture stays, but the waiting holders are still cleared and
  // dropped below.
  if (texture) retainInto(kept, texture);
  for (gx::GxNode* holder : holders) {
    if (texture)
      showPicture(holder, texture);
    else
      hidePicture(holder);
  }
  releaseAll(holders);
}

}  // namespace

SocialGamingPlayer::SocialGamingPlayer(std::string identifier, std::string name, std::string tag)
    : m_identifier(std::move(identifier)), m_name(std::move(name)), m_tag(std::move(tag)) {}

SocialGamingPlayer* SocialGamingPlayer::create(const std::string& identifier, const std::string& name,
                                               const std::string& tag) {
  return gx::gxAutorelease(new SocialGamingPlayer(identifier, name, tag));
}

SocialGamingPlayer::~SocialGamingPlayer() {
  GX_SAFE_RELEASE(m_image);
  releaseAll(m_imageHolders);
}

// The node is only filed here. A picture already kept is not drawn into it; that waits for the
// next setImage call.
void SocialGamingPlayer::addImageHolder(gx::GxNode* holder) { addHolder(m_imageHolders, holder); }

void SocialGamingPlayer::setImage(gx::GxTexture2D* texture) {
  if (!texture) {
    for (gx::GxNode* holder : m_imageHolders) hidePicture(holder);
    return;
  }
  // Nobody would show it, so it is not kept for later holders either.
  if (m_imageHolders.empty()) return;
  retainInto(m_image, texture);
  for (gx::GxNode* holder : m_imageHolders) showPicture(holder, texture);
}

SocialGamingRequest::SocialGamingRequest(std::string identifier, SocialGamingPlayer* sender, int32_t type,
                                         unsigned char* data, uint64_t dataLength)
    : m_identifier(std::move(identifier)), m_type(type), m_sender(sender), m_data(data), m_dataLength(dataLength) {
  GX_SAFE_RETAIN(m_sender);
}

SocialGamingRequest* SocialGamingRequest::create(const std::string& identifier, SocialGamingPlayer* sender,
                                                 int32_t type, unsigned char* data, uint64_t dataLength) {
  return gx::gxAutorelease(new SocialGamingRequest(identifier, sender, type, data, dataLength));
}

SocialGamingRequest::~SocialGamingRequest() { GX_SAFE_RELEASE(m_sender); }

void SocialGamingRequest::addRecipient(const std::string& identifier, int32_t status, bool consumed) {
  SocialGamingRecipientEntry& entry = m_recipients[identifier];
  entry.identifier = identifier;
  entry.status = status;
  entry.consumed = consumed;
}

SocialGamingQuest::SocialGamingQuest(std::string moduleId, std::string questId, const SocialGamingQuestValues& values,
                                     unsigned char* data, uint32_t dataLength)
    : m_moduleId(std::move(moduleId)),
      m_questId(std::move(questId)),
      m_values(values),
      m_data(data),
      m_dataLength(dataLength) {}

SocialGamingQuest* SocialGamingQuest::create(const std::string& moduleId, const std::string& questId,
                                             const SocialGamingQuestValues& values, unsigned char* data,
                                             uint32_t dataLength) {
  return gx::gxAutorelease(new SocialGamingQuest(moduleId, questId, values, data, dataLength));
}

// The data block needs no line here, since its unique_ptr frees it after this body.
SocialGamingQuest::~SocialGamingQuest() {
  GX_SAFE_RELEASE(m_firstImage);
  GX_SAFE_RELEASE(m_secondImage);
  releaseAll(m_firstImageHolders);
  releaseAll(m_secondImageHolders);
}

void SocialGamingQuest::updateValues(const SocialGamingQuestValues& values, unsigned char* data, uint32_t dataLength) {
  m_values.text1 = values.text1;
  m_values.text2 = values.text2;
  m_values.text3 = values.text3;
  m_values.number1 = values.number1;
  m_values.number2 = values.number2;
  m_values.value = values.value;
  // Frees the old block first-hand, so the caller must pass a different block or null, never the
  // pointer getData returned.
  m_data.reset(data);
  m_dataLength = dataLength;
}

void SocialGamingQuest::addFirstImageHolder(gx::GxNode* holder) { addHolder(m_firstImageHolders, holder); }

void SocialGamingQuest::addSecondImageHolder(gx::GxNode* holder) { addHolder(m_secondImageHolders, holder); }

// Each picture has its own list and slot, so the arrival of the first does not use up nodes
// waiting for the second.
void SocialGamingQuest::setFirstImage(gx::GxTexture2D* texture) {
  serveOnce(m_firstImageHolders, m_firstImage, texture);
}

void SocialGamingQuest::setSecondImage(gx::GxTexture2D* texture) {
  serveOnce(m_secondImageHolders, m_secondImage, texture);
}

}  // namespace zqutil
