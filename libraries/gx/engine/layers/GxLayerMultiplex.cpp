/*
 * Keeps a retained list of layers and attaches at most one of them as a child, the one at
 * m_enabledLayer. The initialisers fill the list and attach entry 0; the switch methods detach the
 * current entry, move the index and attach the new one. A list entry may be null once its layer
 * has been released, so lookups go through layerAt.
 */
#include "layers/GxLayerMultiplex.h"

#include <cstdarg>

#include "base/GxArray.h"
#include "base/GxLog.h"

namespace gx {

GxLayerMultiplex::~GxLayerMultiplex() { GX_SAFE_RELEASE(m_layers); }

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
  m_layers = GxArray::createWithCapacity(5);
  m_layers->retain();
  // The arguments must end with a null pointer, since nothing else stops the walk; a null first
  // argument gives an empty list.
  for (GxLayer* next = layer; next; next = va_arg(params, GxLayer*)) m_layers->addObject(next);
  m_enabledLayer = 0;
  if (GxNode* first = layerAt(0)) addChild(first);
  return true;
}

bool GxLayerMultiplex::initWithArray(GxArray* layers) {
  if (!GxLayer::init()) return false;
  // The entries are copied into a list of its own, so later additions to the caller's array do not
  // show up here.
  m_layers = GxArray::createWithCapacity(layers ? layers->count() : 0);
  m_layers->retain();
  if (layers) m_layers->addObjectsFromArray(layers);
  m_enabledLayer = 0;
  if (GxNode* first = layerAt(0)) addChild(first);
  return true;
}

void GxLayerMultiplex::addLayer(GxLayer* layer) {
  GX_ASSERT(m_layers, "");
  if (m_layers) m_layers->addObject(layer);
}

bool GxLayerMultiplex::checkIndex(unsigned int n) const {
  const bool inside = m_layers && n < m_layers->count();
  GX_ASSERT(inside, "Invalid index in MultiplexLayer switchTo message");
  return inside;
}

// A released entry is empty.
GxNode* GxLayerMultiplex::layerAt(unsigned int n) const {
  // Silent where checkIndex asserts, because asking for entry 0 of an empty list is normal during
  // initialisation.
  if (!m_layers || n >= m_layers->count()) return nullptr;
  return static_cast<GxNode*>(m_layers->data->arr[n]);
}

void GxLayerMultiplex::switchTo(unsigned int n) {
  if (!checkIndex(n)) return;
  if (GxNode* current = layerAt(m_enabledLayer)) removeChild(current, true);
  m_enabledLayer = n;
  if (GxNode* next = layerAt(n)) addChild(next);
}

void GxLayerMultiplex::switchToAndReleaseMe(unsigned int n) {
  if (!checkIndex(n)) return;
  if (GxNode* current = layerAt(m_enabledLayer)) {
    removeChild(current, true);
    // The slot is emptied, not removed, so the other indices stay valid: leaving 0 for 2 in A, B,
    // C gives null, B, C. The release then gives up the list's own reference.
    m_layers->data->arr[m_enabledLayer] = nullptr;
    current->release();
  }
  m_enabledLayer = n;
  if (GxNode* next = layerAt(n)) addChild(next);
}

}  // namespace gx
