/*
 * Checks which services a slot answers with while scopes begin and end: the newest live scope
 * wins, then services installed for the whole run, then the defaults. A table drives scopes
 * through several orders of ending, and a second test adds the run-long installation. The slot's
 * state outlives a single test, so each test must leave it answering with the defaults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ServiceSlot.h"

namespace vorrak {
namespace {

/// A service that names itself; the defaults are "defaults".
class SlotTestServices : public ServiceSlot<SlotTestServices> {
 public:
  SlotTestServices() = default;
  explicit SlotTestServices(std::string name) : m_name(std::move(name)) {}
  virtual ~SlotTestServices() = default;
  const std::string& name() const { return m_name; }

 private:
  std::string m_name = "defaults";
};

TEST(ServiceSlotTest, TheNewestLiveScopeAnswersWhateverOrderScopesEndIn) {
  SlotTestServices a("a");
  SlotTestServices b("b");
  SlotTestServices c("c");
  struct Case {
    const char* name;
    std::vector<SlotTestServices*> installed;  ///< in the order the scopes begin; null: the defaults
    std::vector<int> ending;                ///< indices of the scopes, in the order they end
    std::vector<std::string> answers;       ///< after each end
  };
  // In the middle-scope case, ending b changes nothing because c is newer; ending c then skips the
  // ended b and returns to a. A null entry is a live scope of its own: in the last case ending c
  // uncovers the defaults, and a answers only once the null scope has ended too.
  const Case cases[] = {
      {"nested scopes end newest first", {&a, &b, &c}, {2, 1, 0}, {"b", "a", "defaults"}},
      {"the oldest ends first and changes nothing", {&a, &b}, {0, 1}, {"b", "defaults"}},
      {"a middle scope ends first", {&a, &b, &c}, {1, 2, 0}, {"c", "a", "defaults"}},
      {"a null scope puts the defaults over older ones", {&a, nullptr}, {1, 0}, {"a", "defaults"}},
      {"a null scope below a newer one is passed over", {&a, nullptr, &c}, {2, 1, 0}, {"defaults", "a", "defaults"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by pointer so that scopes can end in the listed order; plain locals would always end
    // newest first.
    std::vector<std::unique_ptr<ServiceScope<SlotTestServices>>> scopes;
    for (SlotTestServices* services : c.installed) {
      scopes.push_back(std::make_unique<ServiceScope<SlotTestServices>>(services));
    }
    const std::string newest = c.installed.back() ? c.installed.back()->name() : "defaults";
    EXPECT_EQ(SlotTestServices::get().name(), newest);
    for (size_t i = 0; i < c.ending.size(); ++i) {
      scopes[static_cast<size_t>(c.ending[i])].reset();
      EXPECT_EQ(SlotTestServices::get().name(), c.answers[i]) << "after ending scope " << c.ending[i];
    }
  }
}

TEST(ServiceSlotTest, ServicesInstalledForTheWholeRunAnswerBelowEveryScope) {
  SlotTestServices run("run");
  SlotTestServices scoped("scoped");
  SlotTestServices::install(&run);
  EXPECT_EQ(SlotTestServices::get().name(), "run");
  {
    const ServiceScope<SlotTestServices> scope(&scoped);
    EXPECT_EQ(SlotTestServices::get().name(), "scoped");
    // A null scope hides the run-long services as well as the older scope, so the answer is the
    // defaults and not "run".
    const ServiceScope<SlotTestServices> defaults(nullptr);
    EXPECT_EQ(SlotTestServices::get().name(), "defaults");
  }
  EXPECT_EQ(SlotTestServices::get().name(), "run");
  // The installed services are a local of this test, so the slot must let go of them before they
  // are destroyed.
  SlotTestServices::install(nullptr);
  EXPECT_EQ(SlotTestServices::get().name(), "defaults");
}

}  // namespace
}  // namespace vorrak
