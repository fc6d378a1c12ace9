#ifndef VORRAK_CORE_CONTEXT_H
#define VORRAK_CORE_CONTEXT_H

#include <map>
#include <string>

#include "base/GxObject.h"

namespace vorrak {

/// A blackboard: objects by key, with an optional parent that answers the keys this one does
/// not have. A key once set stays, possibly with a null value, until the context dies.
class Context : public gx::GxObject {
 public:
  /// Holds a value that is not an engine object, so that a context can store it.
  template <typename T>
  class ContextWrapper : public gx::GxObject {
   public:
    explicit ContextWrapper(T value) : m_value(std::move(value)) {}
    static ContextWrapper* create(T value) { return gx::gxAutorelease(new ContextWrapper(std::move(value))); }
    const T& getValue() const { return m_value; }

   private:
    T m_value;
  };

  /// Autoreleased; retains `parent`, which may be null.
  static Context* create(Context* parent);
  ~Context() override;

  Context* getParent() const { return m_parent; }
  void setParent(Context* parent);

  /// The value of the nearest context of the chain that has the key (which may be null);
  /// null when none has it.
  gx::GxObject* getObject(const std::string& key) const;
  /// Whether a context of the chain has the key, even with a null value.
  bool hasKey(const std::string& key) const { return findHolder(key) != nullptr; }
  /// The nearest context with the key decides: its value when that is a GxInteger, else 0.
  int getInt(const std::string& key) const;
  /// The nearest context with the key decides: its value when that is a GxFloat, else 0.
  float getFloat(const std::string& key) const;

  /// Stores in this context, retaining the new value before releasing the old one.
  void setObject(const std::string& key, gx::GxObject* value);
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  /// Stores in the nearest context of the chain that has the key, else in this one.
  void assign(const std::string& key, gx::GxObject* value);

  /// Releases every value; the keys stay, each holding null.
  void releaseValues();

  /// Notes a key name in the process-wide set of key names.
  static void markKey(const std::string& key);

 private:
  explicit Context(Context* parent);
  /// The nearest context of the chain holding the key, or null.
  const Context* findHolder(const std::string& key) const;

  std::map<std::string, gx::GxObject*> m_values;  ///< non-null values retained
  Context* m_parent = nullptr;                    ///< retained
};

}  // namespace vorrak

#endif
