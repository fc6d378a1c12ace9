#ifndef GX_LABELS_GXLABELPROTOCOL_H
#define GX_LABELS_GXLABELPROTOCOL_H

namespace gx {

/// A node that shows a text.
class GxLabelProtocol {
 public:
  virtual ~GxLabelProtocol() = default;
  virtual void setString(const char* text) = 0;
  virtual const char* getString() = 0;
};

}  // namespace gx

#endif
