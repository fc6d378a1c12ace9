#ifndef VORRAK_CORE_UTILCPP11_H
#define VORRAK_CORE_UTILCPP11_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace gx {
class GxNode;
}

namespace vorrak {
namespace UtilCPP11 {

/// White space for word wrapping: U+0020, U+00A0, U+2000 to U+200B, U+202F, U+205F, U+3000 and
/// U+FEFF. Tabs and line breaks are not.
bool isWhitespace(uint32_t codePoint);

/// Calls `visit` on every node of the tree in drawing order: the subtrees of children with a
/// negative z-order, then the node, then the other children's subtrees; children in the order
/// the next draw sorts them, whether or not a draw has sorted them yet.
void visitNodeWithChildren(gx::GxNode* node, const std::function<void(gx::GxNode*)>& visit);

/// The same walk, calling `visit` only for nodes that are a `T`.
template <typename T>
void visitNodeWithChildrenByType(gx::GxNode* node, const std::function<void(T*)>& visit) {
  visitNodeWithChildren(node, [&visit](gx::GxNode* visited) {
    if (T* typed = dynamic_cast<T*>(visited)) visit(typed);
  });
}

/// Depth first; descends below a node only while `predicate` returns true for it.
void visitNodeWhile(gx::GxNode* node, const std::function<bool(gx::GxNode*)>& predicate);

/// "hh<separator>mm<separator>ss" of a duration; every field is taken modulo 60 (the hours
/// too) and has at least two digits.
template <typename Rep, typename Period>
std::string toDigitalClock(std::chrono::duration<Rep, Period> duration, const std::string& separator) {
  const auto field = [](long long value) {
    const std::string digits = std::to_string(value % 60);
    return digits.size() < 2 ? "0" + digits : digits;
  };
  const long long hours = std::chrono::duration_cast<std::chrono::hours>(duration).count();
  const long long minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
  return field(hours) + separator + field(minutes) + separator + field(seconds);
}

}  // namespace UtilCPP11
}  // namespace vorrak

#endif
