/*
 * Builds up a request reported by a backend and sends it out as one message for the request
 * followed by one for each recipient. Recipients are collected first with addRecipient; one added
 * after createNativeRequest is not sent until that runs again.
 */
#include "framework/services/social/platform/SocialGamingValues.h"

#include "framework/services/social/platform/SocialGamingManager.h"

namespace zqplatform {

SocialGamingRequest::SocialGamingRequest(std::string moduleIdentifier, std::string requestIdentifier,
                                         std::string sender, uint64_t requestType,
                                         std::optional<std::vector<unsigned char>> requestData)
    : m_moduleIdentifier(std::move(moduleIdentifier)),
      m_requestIdentifier(std::move(requestIdentifier)),
      m_sender(std::move(sender)),
      m_requestType(requestType),
      m_requestData(std::move(requestData)) {}

void SocialGamingRequest::addRecipient(const std::string& recipientId, uint64_t status, bool consumed) {
  RecipientData& recipient = m_receiverData[recipientId];
  // The id is stored in the value as well as in the key because createNativeRequest reads it from
  // the value.
  recipient.recipientId = recipientId;
  recipient.status = status;
  recipient.consumed = consumed;
}

void SocialGamingRequest::createNativeRequest() const {
  // The pointer refers to this object's own data, so it is good only while the request lives and
  // keeps that data.
  SocialGamingManager::fireOnCreateNativeRequest(m_moduleIdentifier, m_requestIdentifier, m_sender, m_requestType,
                                                 m_requestData ? &*m_requestData : nullptr);
  for (const auto& [key, recipient] : m_receiverData)
    SocialGamingManager::fireOnAddNativeRequestRecipient(m_moduleIdentifier, m_requestIdentifier,
                                                         recipient.recipientId, recipient.status, recipient.consumed);
}

}  // namespace zqplatform
