/*
 * Collects pointers to the callers' module records in the order they register; getModules hands
 * out a copy of the list.
 */
#include "framework/core/ModuleRegistry.h"

namespace zqinternal {

namespace {

// Built on first use, so modules may register during static initialisation.
std::vector<ModuleInfo*>& modules() {
  static std::vector<ModuleInfo*> list;
  return list;
}

}  // namespace

void ModuleRegistry::registerModule(ModuleInfo& record, const std::string& name, const std::string& version,
                                    const std::string& disclaimer) {
  record.name = name;
  record.version = version;
  record.disclaimer = disclaimer;
  modules().push_back(&record);
}

std::vector<ModuleInfo*> ModuleRegistry::getModules() { return modules(); }

std::string ModuleRegistry::getModuleDisclaimer(const ModuleInfo* record) {
  return record ? record->disclaimer : std::string();
}

}  // namespace zqinternal
