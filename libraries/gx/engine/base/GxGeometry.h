#ifndef GX_BASE_GXGEOMETRY_H
#define GX_BASE_GXGEOMETRY_H

namespace gx {

class GxSize;

/// A point or a 2D vector, in points.
class GxPoint {
 public:
  constexpr GxPoint() : x(0.f), y(0.f) {}
  constexpr GxPoint(float px, float py) : x(px), y(py) {}
  /// x = width, y = height.
  constexpr GxPoint(const GxSize& size);

  GxPoint& operator=(const GxSize& size);
  void setPoint(float px, float py);

  GxPoint operator+(const GxPoint& right) const;
  GxPoint operator-(const GxPoint& right) const;
  /// Flips both signs, so 0 becomes -0.
  GxPoint operator-() const;
  GxPoint operator*(float a) const;
  /// A divisor of exactly 0 asserts; the division is still carried out.
  GxPoint operator/(float a) const;

  /// Both coordinates differ by less than FLT_EPSILON.
  bool equals(const GxPoint& target) const;
  /// Both coordinates of target lie within [this - variance, this + variance].
  bool equalsWithin(const GxPoint& target, float variance) const;
  /// Angle in radians from this vector to other, counter-clockwise positive; tiny angles are exactly 0.
  float signedAngleTo(const GxPoint& other) const;
  /// This point rotated about pivot by angle radians, counter-clockwise.
  GxPoint rotateByAngle(const GxPoint& pivot, float angle) const;

  float x;
  float y;
};

/// A width and a height, in points.
class GxSize {
 public:
  constexpr GxSize() : width(0.f), height(0.f) {}
  constexpr GxSize(float w, float h) : width(w), height(h) {}
  /// width = x, height = y.
  constexpr GxSize(const GxPoint& point) : width(point.x), height(point.y) {}

  GxSize& operator=(const GxPoint& point);
  void setSize(float w, float h);

  GxSize operator+(const GxSize& right) const;
  GxSize operator-(const GxSize& right) const;
  GxSize operator*(float a) const;
  /// A divisor of exactly 0 asserts; the division is still carried out.
  GxSize operator/(float a) const;

  /// Both members differ by less than FLT_EPSILON.
  bool equals(const GxSize& target) const;

  float width;
  float height;
};

/// An origin and a size; negative sizes are not normalised.
class GxRect {
 public:
  constexpr GxRect() = default;
  constexpr GxRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

  void setRect(float x, float y, float width, float height);

  float getMinX() const;
  float getMidX() const;
  float getMaxX() const;
  float getMinY() const;
  float getMidY() const;
  float getMaxY() const;

  /// All four members differ by less than FLT_EPSILON.
  bool equals(const GxRect& rect) const;
  /// Edges count as inside.
  bool containsPoint(const GxPoint& point) const;
  /// Rectangles that only touch intersect.
  bool intersectsRect(const GxRect& rect) const;

  GxPoint origin;
  GxSize size;
};

constexpr GxPoint::GxPoint(const GxSize& size) : x(size.width), y(size.height) {}

inline constexpr GxPoint GxPointZero{};
inline constexpr GxSize GxSizeZero{};
inline constexpr GxRect GxRectZero{};

inline GxPoint GxPointMake(float x, float y) { return GxPoint(x, y); }
inline GxSize GxSizeMake(float width, float height) { return GxSize(width, height); }
inline GxRect GxRectMake(float x, float y, float width, float height) { return GxRect(x, y, width, height); }

}  // namespace gx

#endif
