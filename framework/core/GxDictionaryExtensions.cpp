/*
 * Downloads an address and hands the parsed body to a target's selector. create() sets up the
 * request and starts it at once; the HTTP callback passes the answer to onResponse(), which parses
 * and reports it. The object retains itself for the time in between, and its target until
 * destruction.
 */
#include "framework/core/GxDictionaryExtensions.h"

#include "base/GxDictionary.h"
#include "framework/core/Framework.h"
#include "framework/core/GxData.h"

namespace zqutil {

GxDictionaryExtensions* GxDictionaryExtensions::create(const char* url, gx::GxObject* target,
                                                       gx::SEL_CallFuncO selector) {
  auto* request = gx::gxAutorelease(new GxDictionaryExtensions());
  request->init(url, target, selector);
  request->requestData();
  return request;
}

bool GxDictionaryExtensions::init(const char* url, gx::GxObject* target, gx::SEL_CallFuncO selector) {
  m_url = url ? url : "";
  // Retained before the old target is released, so passing the same object again cannot destroy
  // it.
  if (target) target->retain();
  GX_SAFE_RELEASE(m_target);
  m_target = target;
  m_selector = selector;
  return true;
}

GxDictionaryExtensions::~GxDictionaryExtensions() { GX_SAFE_RELEASE(m_target); }

void GxDictionaryExtensions::requestData() {
  // Held until the answer arrived, whatever the autorelease pool does meanwhile.
  retain();
  Framework::httpGetRequest(m_url, [this](int status, GxData* data) {
    onResponse(status, data);
    // Comes last, since it may destroy this object.
    release();
  });
}

void GxDictionaryExtensions::onResponse(int status, GxData* data) {
  m_bytes.clear();
  if (status == 200 && data && data->getLength() > 0 && data->getBytes()) {
    m_bytes.assign(data->getBytes(), data->getBytes() + data->getLength());
  }
  gx::GxDictionary* dictionary = gx::GxDictionary::createWithData(m_bytes.data(), m_bytes.size());
  if (m_target && m_selector) (m_target->*m_selector)(dictionary);
}

}  // namespace zqutil
