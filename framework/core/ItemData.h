#ifndef ZQPLATFORM_ITEMDATA_H
#define ZQPLATFORM_ITEMDATA_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zqplatform {

/// A module's item data as the platform side receives it: item key to value.
using ItemDictionary = std::map<std::string, std::string>;

/// The dictionary between frameworkBeginItemData and frameworkEndItemData, or null.
const ItemDictionary* pendingItemData();

/// The value under `key`, or `defaultValue` (which may be nothing) when the key is missing.
std::optional<std::string> getStringProperty(const std::string& key, const ItemDictionary& items,
                                             std::optional<std::string> defaultValue = std::nullopt);
/// The number the value starts with (blanks and a sign allowed; 0 when it starts with none;
/// held at the type's limits when too large), or `defaultValue` when the key is missing.
int getIntegerProperty(const std::string& key, const ItemDictionary& items, int defaultValue);
int64_t getLongProperty(const std::string& key, const ItemDictionary& items, int64_t defaultValue);
float getFloatProperty(const std::string& key, const ItemDictionary& items, float defaultValue);
/// True when the number the value starts with is not zero ("1", "007", "-2" and "0.5" are
/// true; "0", "" and words such as "true" or "no" are false), or `defaultValue` when the key
/// is missing.
bool getBooleanProperty(const std::string& key, const ItemDictionary& items, bool defaultValue);

}  // namespace zqplatform

/// Main thread, within one module's creation: starts an empty pending dictionary, dropping
/// any earlier one.
void frameworkBeginItemData();
/// Stores the value under the key in the pending dictionary; nothing when either is null or
/// no dictionary is pending.
void frameworkSetItemData(const char* key, const char* value);
/// Drops the pending dictionary.
void frameworkEndItemData();

#endif
