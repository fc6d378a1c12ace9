#ifndef GX_LAYERS_GXLAYERMULTIPLEX_H
#define GX_LAYERS_GXLAYERMULTIPLEX_H

#include "layers/GxLayer.h"

namespace gx {

class GxArray;

/// Holds a list of layers and shows exactly one of them as its child.
class GxLayerMultiplex : public GxLayer {
 public:
  ~GxLayerMultiplex() override;

  /// No layer list: addLayer then only reports.
  static GxLayerMultiplex* create();
  static GxLayerMultiplex* createWithLayer(GxLayer* layer);
  /// The layers up to a terminating null; the first is shown.
  static GxLayerMultiplex* createWithLayers(GxLayer* layer, ...);
  static GxLayerMultiplex* createWithArray(GxArray* layers);

  bool initWithLayers(GxLayer* layer, va_list params);
  bool initWithArray(GxArray* layers);

  /// Appends to the list; not shown until switched to.
  void addLayer(GxLayer* layer);
  /// Shows layer n instead of the current one (removed with cleanup).
  void switchTo(unsigned int n);
  /// As switchTo, and the list lets go of the layer being left.
  void switchToAndReleaseMe(unsigned int n);

  unsigned int getEnabledLayer() const { return m_enabledLayer; }
  GxArray* getLayers() const { return m_layers; }

 protected:
  unsigned int m_enabledLayer = 0;
  GxArray* m_layers = nullptr;

 private:
  bool checkIndex(unsigned int n) const;
  GxNode* layerAt(unsigned int n) const;
};

}  // namespace gx

#endif
