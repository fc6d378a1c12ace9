#ifndef ZQINTERNAL_MODULEREGISTRY_H
#define ZQINTERNAL_MODULEREGISTRY_H

#include <string>
#include <vector>

namespace zqinternal {

/// Describes one framework component, backend or outside library built into the program.
struct ModuleInfo {
  std::string name;
  std::string version;
  /// A text key of the localised disclaimer to show in the information text, or empty.
  std::string disclaimer;
};

/// The program's list of module records, in order of registration.
class ModuleRegistry {
 public:
  /// Fills the record (which must live for the whole run: a static one) and appends it.
  static void registerModule(ModuleInfo& record, const std::string& name, const std::string& version,
                             const std::string& disclaimer);
  static std::vector<ModuleInfo*> getModules();
  static std::string getModuleDisclaimer(const ModuleInfo* record);
};

}  // namespace zqinternal

#endif
