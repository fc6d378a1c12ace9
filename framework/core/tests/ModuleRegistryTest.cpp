#include <gtest/gtest.h>

#include "framework/core/ModuleRegistry.h"

namespace {

using zqinternal::ModuleInfo;
using zqinternal::ModuleRegistry;

ModuleInfo g_first;
ModuleInfo g_second;

TEST(ModuleRegistryTest, RecordsKeepTheirOrderAndDisclaimers) {
  const size_t before = ModuleRegistry::getModules().size();
  ModuleRegistry::registerModule(g_first, "AnalyticsBackend-Test", "2.0.0", "T_INFO_DISCLAIMER_TEST");
  ModuleRegistry::registerModule(g_second, "ExternalLibrary-Test", "3.15", "");
  const auto modules = ModuleRegistry::getModules();
  ASSERT_EQ(modules.size(), before + 2);
  EXPECT_EQ(modules[before], &g_first);
  EXPECT_EQ(modules[before + 1]->name, "ExternalLibrary-Test");
  EXPECT_EQ(modules[before + 1]->version, "3.15");
  EXPECT_EQ(ModuleRegistry::getModuleDisclaimer(&g_first), "T_INFO_DISCLAIMER_TEST");
  EXPECT_EQ(ModuleRegistry::getModuleDisclaimer(&g_second), "");
  EXPECT_EQ(ModuleRegistry::getModuleDisclaimer(nullptr), "");
}

}  // namespace
