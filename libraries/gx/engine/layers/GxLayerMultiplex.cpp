#include "layers/GxLayerMultiplex.h"

#include <cstdarg>

#include "base/GxArray.h"
#include "base/GxLog.h"

namespace gx {

GxLayerMultiplex::~GxLayerMultiplex() { GX_SAFE_RELEASE(m_pLayers); }

GxLayerMultiplex* GxLayerMultiplex::create() {
  auto* multiplex = new GxLayerMultiplex();
  return gxCreated(multiplex, multiplex->init());
}

GxLayerMultiplex* GxLayerMultiplex::createWithLayer(GxLayer* layer) { return createWithLayers(layer, nullptr); }

GxLayerMultiplex* GxLayerMultiplex::createWithLayers(GxLayer* layer, ...) {
  va_list params;
  va_start(params, layer);
  auto* multiplex = new GxLayerMultiplex();
  const bool ok = multiplex->initWithLayers(layer, params);
  va_end(params);
  return gxCreated(multiplex, ok);
}

GxLayerMultiplex* GxLayerMultiplex::createWithArray(GxArray* layers) {
  auto* multiplex = new GxLayerMultiplex();
  return gxCreated(multiplex, multiplex->initWithArray(layers));
}

bool GxLayerMultiplex::initWithLayers(GxLayer* layer, va_list params) {
  if (!GxLayer::init()) return false;
  m_pLayers = GxArray::createWithCapacity(5);
  m_pLayers->retain();
  for (GxLayer* next = layer; next; next = va_arg(params, GxLayer*)) m_pLayers->addObject(next);
  m_nEnabledLayer = 0;
  if (GxNode* first = layerAt(0)) addChild(first);
  return true;
}

bool GxLayerMultiplex::initWithArray(GxArray* layers) {
  if (!GxLayer::init()) return false;
  m_pLayers = GxArray::createWithCapacity(layers ? layers->count() : 0);
  m_pLayers->retain();
  if (layers) m_pLayers->addObjectsFromArray(layers);
  m_nEnabledLayer = 0;
  if (GxNode* first = layerAt(0)) addChild(first);
  return true;
}

void GxLayerMultiplex::addLayer(GxLayer* layer) {
  GX_ASSERT(m_pLayers, "");
  if (m_pLayers) m_pLayers->addObject(layer);
}

bool GxLayerMultiplex::checkIndex(unsigned int n) const {
  const bool inside = m_pLayers && n < m_pLayers->count();
  GX_ASSERT(inside, "Invalid index in MultiplexLayer switchTo message");
  return inside;
}

// A released entry is empty.
GxNode* GxLayerMultiplex::layerAt(unsigned int n) const {
  if (!m_pLayers || n >= m_pLayers->count()) return nullptr;
  return static_cast<GxNode*>(m_pLayers->data->arr[n]);
}

void GxLayerMultiplex::switchTo(unsigned int n) {
  if (!checkIndex(n)) return;
  if (GxNode* current = layerAt(m_nEnabledLayer)) removeChild(current, true);
  m_nEnabledLayer = n;
  if (GxNode* next = layerAt(n)) addChild(next);
}

void GxLayerMultiplex::switchToAndReleaseMe(unsigned int n) {
  if (!checkIndex(n)) return;
  if (GxNode* current = layerAt(m_nEnabledLayer)) {
    removeChild(current, true);
    m_pLayers->data->arr[m_nEnabledLayer] = nullptr;
    current->release();
  }
  m_nEnabledLayer = n;
  if (GxNode* next = layerAt(n)) addChild(next);
}

}  // namespace gx
