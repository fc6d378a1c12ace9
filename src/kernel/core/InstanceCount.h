#ifndef VORRAK_CORE_INSTANCECOUNT_H
#define VORRAK_CORE_INSTANCECOUNT_H

namespace vorrak {

/// Counts the live objects of the class that holds one as a member, so that a test can see that
/// a battle left none of them behind. Main thread only.
template <typename Counted>
class InstanceCount {
 public:
  InstanceCount() { ++s_live; }
  InstanceCount(const InstanceCount&) { ++s_live; }
  InstanceCount& operator=(const InstanceCount&) { return *this; }
  ~InstanceCount() { --s_live; }

  /// The objects of the class alive now.
  static int live() { return s_live; }

 private:
  static inline int s_live = 0;
};

}  // namespace vorrak

#endif
