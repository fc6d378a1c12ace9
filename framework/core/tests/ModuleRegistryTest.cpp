#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/core/ModuleRegistry.h"

namespace {

using zqinternal::ModuleInfo;
using zqinternal::ModuleRegistry;

ModuleInfo g_first;
ModuleInfo g_second;

// Registrations last for the whole process: the test registers in a child of its own, so the
// info text other tests build sees none of its disclaimers.
TEST(ModuleRegistryDeathTest, RecordsKeepTheirOrderAndDisclaimers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const size_t before = ModuleRegistry::getModules().size();
        ModuleRegistry::registerModule(g_first, "AnalyticsBackend-Test", "2.0.0", "T_INFO_DISCLAIMER_TEST");
        ModuleRegistry::registerModule(g_second, "ExternalLibrary-Test", "3.15", "");
        const auto modules = ModuleRegistry::getModules();
        const bool kept = modules.size() == before + 2 && modules[before] == &g_first &&
                          modules[before + 1]->name == "ExternalLibrary-Test" &&
                          modules[before + 1]->version == "3.15" &&
                          ModuleRegistry::getModuleDisclaimer(&g_first) == "T_INFO_DISCLAIMER_TEST" &&
                          ModuleRegistry::getModuleDisclaimer(&g_second).empty() &&
                          ModuleRegistry::getModuleDisclaimer(nullptr).empty();
        std::exit(kept ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
