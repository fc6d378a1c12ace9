#ifndef GX_ACTIONS_GXACTIONTRANSFORM_H
#define GX_ACTIONS_GXACTIONTRANSFORM_H

#include "actions/GxActionInterval.h"
#include "base/GxGeometry.h"

namespace gx {

/// Turns the node to an absolute rotation (degrees, per axis) the shorter way round.
class GxRotateTo : public GxActionInterval {
 public:
  static GxRotateTo* create(float duration, float angle);
  static GxRotateTo* create(float duration, float angleX, float angleY);
  virtual bool initWithDuration(float duration, float angleX, float angleY);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;

 protected:
  float m_dstAngleX = 0, m_startAngleX = 0, m_diffAngleX = 0;
  float m_dstAngleY = 0, m_startAngleY = 0, m_diffAngleY = 0;
};

/// Turns the node by a relative angle (degrees, per axis).
class GxRotateBy : public GxActionInterval {
 public:
  static GxRotateBy* create(float duration, float angle);
  static GxRotateBy* create(float duration, float angleX, float angleY);
  bool initWithDuration(float duration, float angleX, float angleY);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 protected:
  float m_angleX = 0, m_startAngleX = 0;
  float m_angleY = 0, m_startAngleY = 0;
};

/// Moves the node by a delta. Position actions stack: movement made by others while it runs
/// is carried along.
class GxMoveBy : public GxActionInterval {
 public:
  static GxMoveBy* create(float duration, const GxPoint& delta);
  bool initWithDuration(float duration, const GxPoint& delta);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 protected:
  GxPoint m_positionDelta;
  GxPoint m_startPosition;
  GxPoint m_previousPosition;
};

/// Moves the node to a position; the delta is computed at each start.
class GxMoveTo : public GxMoveBy {
 public:
  static GxMoveTo* create(float duration, const GxPoint& position);
  bool initWithDuration(float duration, const GxPoint& position);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;

 protected:
  GxPoint m_endPosition;
};

/// Skews the node to absolute angles (degrees) the shorter way round.
class GxSkewTo : public GxActionInterval {
 public:
  static GxSkewTo* create(float duration, float skewX, float skewY);
  virtual bool initWithDuration(float duration, float skewX, float skewY);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;

 protected:
  float m_skewX = 0, m_skewY = 0;  ///< the deltas of a skew-by
  float m_startSkewX = 0, m_startSkewY = 0;
  float m_endSkewX = 0, m_endSkewY = 0;
  float m_deltaX = 0, m_deltaY = 0;
};

/// Skews the node by relative angles.
class GxSkewBy : public GxSkewTo {
 public:
  static GxSkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
  bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY) override;

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  GxActionInterval* reverse() override;
};

/// Moves the node by a delta in parabolic jumps of the given height; stacks like GxMoveBy.
class GxJumpBy : public GxActionInterval {
 public:
  static GxJumpBy* create(float duration, const GxPoint& delta, float height, int jumps);
  bool initWithDuration(float duration, const GxPoint& delta, float height, int jumps);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 protected:
  GxPoint m_startPosition;
  GxPoint m_delta;
  float m_height = 0;
  int m_jumps = 0;
  GxPoint m_previousPosition;
};

/// Jumps to a position; the delta is computed at each start.
class GxJumpTo : public GxJumpBy {
 public:
  static GxJumpTo* create(float duration, const GxPoint& position, float height, int jumps);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;

 protected:
  GxPoint m_destination;
};

/// End point and two control points of a cubic Bézier path.
struct gxBezierConfig {
  GxPoint endPosition;
  GxPoint controlPoint_1;
  GxPoint controlPoint_2;
};

/// Moves the node along a cubic Bézier path relative to its start; stacks like GxMoveBy.
class GxBezierBy : public GxActionInterval {
 public:
  static GxBezierBy* create(float duration, const gxBezierConfig& config);
  bool initWithDuration(float duration, const gxBezierConfig& config);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;
  GxActionInterval* reverse() override;

 protected:
  gxBezierConfig m_config;
  GxPoint m_startPosition;
  GxPoint m_previousPosition;
};

/// Moves the node along a Bézier path given in absolute points.
class GxBezierTo : public GxBezierBy {
 public:
  static GxBezierTo* create(float duration, const gxBezierConfig& config);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;

 protected:
  gxBezierConfig m_toConfig;
};

/// Scales the node to absolute factors.
class GxScaleTo : public GxActionInterval {
 public:
  static GxScaleTo* create(float duration, float scale);
  static GxScaleTo* create(float duration, float scaleX, float scaleY);
  bool initWithDuration(float duration, float scaleX, float scaleY);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  void update(float t) override;

 protected:
  float m_startScaleX = 0, m_startScaleY = 0;
  float m_endScaleX = 0, m_endScaleY = 0;
  float m_deltaX = 0, m_deltaY = 0;
};

/// Multiplies the node's scale by factors.
class GxScaleBy : public GxScaleTo {
 public:
  static GxScaleBy* create(float duration, float scale);
  static GxScaleBy* create(float duration, float scaleX, float scaleY);

  GxObject* copyWithZone(GxZone* zone) override;
  void startWithTarget(GxNode* target) override;
  GxActionInterval* reverse() override;
};

}  // namespace gx

#endif
