#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "../data/LevelDatabaseTestSupport.h"
#include "AbilityTestSupport.h"
#include "ContentCompiler.h"
#include "GxTestSupport.h"
#include "abilities/FormulaLuaState.h"
#include "data/AbilityFormula.h"
#include "data/AbilityProgress.h"
#include "data/LevelRecordFields.h"

namespace vorrak::test {
namespace {

using gxtest::captureStdout;

AbilityFormula formula(const std::string& text, const std::string& parameter = "") {
  AbilityFormula made(text);
  made.setParameterName(parameter);
  return made;
}

using AbilityFormulaTest = LuaFormulaTest;

TEST(AbilityFormulaChunkTest, TheChunkIsSevenLinesAroundTheExpression) {
  EXPECT_EQ(formula("20 + 5 * ability_level").buildChunk(),
            "require \"lua/AbilityFormulas\"\n"
            "require \"lua/Text\"\n"
            "require \"math\"\n"
            "\n"
            "function Ability_temp_function(ability_level, caster, target)\n"
            "    return 20 + 5 * ability_level;\n"
            "end\n");
  const std::string layer = formula("difficulty * 2", "difficulty").buildChunk();
  EXPECT_NE(layer.find("function Ability_temp_function(difficulty, caster, target)\n"), std::string::npos);
}

TEST(AbilityFormulaChunkTest, ConstantsAreUnsignedDecimalTexts) {
  struct Case {
    const char* text;
    bool constant;
  };
  for (const Case& c : {Case{"12", true}, Case{"0.5", true}, Case{".", true}, Case{"-1", false}, Case{" 1", false},
                        Case{"1.2.3", false}, Case{"level * 2", false}, Case{"1 ", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AbilityFormula(c.text).isConstant(), c.constant);
  }
  const AbilityFormula none;
  EXPECT_EQ(none.getExpression(), "");
  EXPECT_FALSE(none.isConstant());
  EXPECT_EQ(none.getParameterName(), "");
}

// Each row is evaluated through all three getters at one level; constants never reach Lua.
TEST_F(AbilityFormulaTest, GettersConvertConstantsAndLuaResults) {
  struct Case {
    const char* text;
    int level;
    float asFloat;
    int asInt;
    bool asBool;
  };
  const Case cases[] = {
      {"", 3, 0.0f, 0, true},        // stored as the constant "0"; Lua's 0 is true
      {"0.5", 1, 0.5f, 0, true},     //
      {"2.5", 1, 2.5f, 2, true},     //
      {"-3", 1, -3.0f, -3, true},    // a sign makes it an expression
      {"-2.7", 1, -2.7f, -2, true},  // truncated toward zero
      {"20 + 5 * ability_level", 2, 30.0f, 30, true},
      {"ability_level > 1", 1, 0.0f, 0, false},  // a boolean reads as the number 0
      {"'12'", 1, 12.0f, 12, true},              // a string that reads as a number converts
      {"'many'", 1, 0.0f, 0, true},              //
      {"nil", 1, 0.0f, 0, false},                //
      {"1e12", 1, 1e12f, INT_MAX, true},         // beyond the int range: its end
      {"-1e12", 1, -1e12f, INT_MIN, true},       //
      {"0/0", 1, 0.0f, 0, true},                 // NaN gives 0 as an int
      {"perLevel(ability_level, 10, 4)", 3, 18.0f, 18, true},
      {"byLevel(ability_level, 5, 7, 9)", 7, 9.0f, 9, true},
      {"clamp(ability_level * 10, 0, 25)", 4, 25.0f, 25, true},
      {"#Text.percent(0.25)", 1, 3.0f, 3, true},  // "25%"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AbilityFormula f(c.text);
    if (std::string(c.text) == "0/0") {
      EXPECT_TRUE(std::isnan(f.getFloat(nullptr, nullptr, c.level)));
    } else {
      EXPECT_FLOAT_EQ(f.getFloat(nullptr, nullptr, c.level), c.asFloat);
    }
    EXPECT_EQ(f.getInt(nullptr, nullptr, c.level), c.asInt);
    EXPECT_EQ(f.getBool(nullptr, nullptr, c.level), c.asBool);
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

TEST_F(AbilityFormulaTest, EmptyAndConstantFormulasLeaveLuaAlone) {
  const AbilityFormula none;
  const AbilityFormula zero("");
  const AbilityFormula half("0.5");
  engine->executeString("Ability_temp_function = 'untouched'");
  EXPECT_EQ(none.getFloat(nullptr, nullptr, 1), 0.0f);
  EXPECT_EQ(none.getInt(nullptr, nullptr, 1), 0);
  EXPECT_TRUE(none.getBool(nullptr, nullptr, 1));
  EXPECT_EQ(zero.getFloat(nullptr, nullptr, 1), 0.0f);
  EXPECT_EQ(half.getInt(nullptr, nullptr, 1), 0);
  EXPECT_EQ(globalType("Ability_temp_function"), "string");
  // getBool runs even a constant through Lua.
  EXPECT_TRUE(zero.getBool(nullptr, nullptr, 1));
  EXPECT_EQ(globalType("Ability_temp_function"), "function");
}

TEST_F(AbilityFormulaTest, OnlyUnitsReachLuaAsObjects) {
  TestUnit unit;
  TestActor crate;  // not a unit: formulas see it as nil
  const AbilityFormula caster("caster");
  const AbilityFormula targetIsNil("target == nil");
  EXPECT_TRUE(caster.getBool(&unit, nullptr, 1));
  EXPECT_FALSE(caster.getBool(&crate, nullptr, 1));
  EXPECT_FALSE(caster.getBool(nullptr, &unit, 1));
  EXPECT_FALSE(targetIsNil.getBool(nullptr, &unit, 1));
  EXPECT_TRUE(targetIsNil.getBool(&unit, &crate, 1));
}

TEST_F(AbilityFormulaTest, ProgressAndParameterNameGiveTheLevel) {
  AbilityProgress progress("fireball");
  const AbilityFormula perLevel("ability_level * 3");
  EXPECT_EQ(perLevel.getInt(nullptr, nullptr, progress), 0);
  progress.setLevel(4);
  EXPECT_EQ(perLevel.getInt(nullptr, nullptr, progress), 12);
  EXPECT_FLOAT_EQ(formula("difficulty * 2", "difficulty").getFloat(nullptr, nullptr, 3), 6.0f);
  // Two formulas one after the other each see their own expression.
  EXPECT_EQ(formula("ability_level + 1").getInt(nullptr, nullptr, 1), 2);
  EXPECT_EQ(formula("ability_level + 100").getInt(nullptr, nullptr, 1), 101);
}

TEST_F(AbilityFormulaTest, ARuntimeErrorIsLoggedAndGivesTheFallback) {
  const AbilityFormula broken("nil + ability_level");
  float value = -1.0f;
  int whole = -1;
  bool truth = false;
  const std::string log = captureStdout([&] {
    value = broken.getFloat(nullptr, nullptr, 1);
    whole = broken.getInt(nullptr, nullptr, 1);
    truth = broken.getBool(nullptr, nullptr, 1);
  });
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(whole, 0);
  EXPECT_TRUE(truth);
  EXPECT_EQ(gxtest::countOf(log, "LUA ERROR in 'nil + ability_level': "), 3) << log;
  EXPECT_EQ(log.find("Failed to execute script"), std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(AbilityFormulaTest, TheScriptsErrorHandlerReportsInsteadOfTheLog) {
  engine->executeString("function __ERROR_HANDLER__(message) handled = message return message end");
  const AbilityFormula broken("nil + 1");
  int value = -1;
  const std::string log = captureStdout([&] { value = broken.getInt(nullptr, nullptr, 1); });
  EXPECT_EQ(value, 0);
  EXPECT_EQ(log.find("LUA ERROR in"), std::string::npos) << log;
  EXPECT_EQ(globalType("handled"), "string");
  EXPECT_EQ(lua_gettop(L), 0);
  // A formula that works leaves the handler and its result off the stack as well.
  EXPECT_EQ(formula("ability_level * 2").getInt(nullptr, nullptr, 4), 8);
  EXPECT_EQ(lua_gettop(L), 0);
}

// The chunk of a formula that does not compile reports success; the function of the formula
// before it used to answer in its place.
TEST_F(AbilityFormulaTest, AFormulaThatDoesNotCompileDoesNotAnswerWithThePreviousOne) {
  EXPECT_EQ(formula("ability_level + 7").getInt(nullptr, nullptr, 0), 7);
  const AbilityFormula broken("3 +");
  int whole = -1;
  bool truth = false;
  const std::string log = captureStdout([&] {
    whole = broken.getInt(nullptr, nullptr, 0);
    truth = broken.getBool(nullptr, nullptr, 0);
  });
  EXPECT_EQ(whole, 0);
  EXPECT_TRUE(truth);
  EXPECT_NE(log.find("Failed to execute script:\nrequire \"lua/AbilityFormulas\""), std::string::npos) << log;
  EXPECT_EQ(globalType("Ability_temp_function"), "nil");
}

// The cache of compiled functions changes neither the results nor the global that scripts see.
TEST_F(AbilityFormulaTest, TheCompiledCacheKeepsResultsAndTheGlobal) {
  const AbilityFormula formulas[] = {formula("20 + 5 * ability_level"), formula("ability_level > 2"),
                                     formula("difficulty - 1", "difficulty"), formula("ability_level - 1"),
                                     formula("3 +")};
  std::vector<float> plain;
  for (int level = 0; level < 4; ++level) {
    for (const AbilityFormula& f : formulas) plain.push_back(f.getFloat(nullptr, nullptr, level));
  }
  AbilityFormula::setCompiledCacheEnabled(true);
  std::vector<float> cached;
  captureStdout([&] {
    for (int level = 0; level < 4; ++level) {
      for (const AbilityFormula& f : formulas) cached.push_back(f.getFloat(nullptr, nullptr, level));
    }
  });
  EXPECT_EQ(cached, plain);
  // The key is the parameter name and the expression: the same text with another parameter is
  // another function.
  EXPECT_EQ(formula("difficulty - 1").getInt(nullptr, nullptr, 5), 0);
  formula("ability_level * 9").getInt(nullptr, nullptr, 1);
  const int first = referenceGlobal("Ability_temp_function");
  formula("ability_level * 8").getInt(nullptr, nullptr, 1);
  formula("ability_level * 9").getInt(nullptr, nullptr, 1);
  EXPECT_TRUE(globalIs("Ability_temp_function", first));
  AbilityFormula::setCompiledCacheEnabled(false);
  formula("ability_level * 9").getInt(nullptr, nullptr, 1);
  EXPECT_FALSE(globalIs("Ability_temp_function", first));
}

// The planner evaluates formulas on its worker while the main thread does too: each thread
// must see its own formula's value.
TEST_F(AbilityFormulaTest, ThreadsEvaluateUnderTheOneLock) {
  std::atomic<int> wrong{0};
  auto evaluate = [&wrong](int offset) {
    const AbilityFormula f("ability_level + " + std::to_string(offset));
    for (int level = 0; level < 200; ++level) {
      if (f.getInt(nullptr, nullptr, level) != level + offset) ++wrong;
    }
  };
  std::thread worker(evaluate, 1000);
  evaluate(5000);
  worker.join();
  EXPECT_EQ(wrong, 0);
}

// A worker with a state of its own evaluates there: it needs no lock the main thread holds, it
// leaves the shared state's global alone, and it does not give the unit the script id through
// which the shared state would know it (a unit first pushed on the worker would otherwise never
// be recorded in the shared state, nor forgotten there when it goes).
TEST_F(AbilityFormulaTest, AStateOfItsOwnEvaluatesWithoutTheSharedOne) {
  FormulaLuaState own({});
  TestUnit unit;
  const AbilityFormula library("caster ~= nil and perLevel(ability_level, 2, 3) + clamp(9, 0, 4)");
  engine->executeString("Ability_temp_function = 'untouched'");
  std::vector<int> values;
  {
    // A script of the main thread holds the shared state for the whole time.
    const std::lock_guard<std::recursive_mutex> busy(engine->getMutex());
    std::thread worker([&] {
      const FormulaLuaState::Use use(&own);
      for (int level = 1; level <= 3; ++level) values.push_back(library.getInt(&unit, nullptr, level));
    });
    worker.join();
  }
  EXPECT_EQ(values, (std::vector<int>{6, 9, 12}));
  EXPECT_EQ(globalType("Ability_temp_function"), "string");
  EXPECT_EQ(unit.m_luaId, 0);
  EXPECT_EQ(library.getInt(&unit, nullptr, 2), 9) << "the shared state, once the scope is gone";
  EXPECT_NE(unit.m_luaId, 0);
}

// Collects the formulas of a record through the record's field lists.
class FormulaCollector : public SkippingFieldVisitor {
 public:
  std::vector<const AbilityFormula*> formulas;
  void formula(const char*, const AbilityFormula& value, FieldRange = {}) { formulas.push_back(&value); }
};

// Every formula of the shipped content evaluates without an error.
TEST_F(AbilityFormulaTest, TheContentFormulasAllEvaluate) {
  const content::CompileResult compiled = content::compileContent(std::string(VORRAK_SOURCE_DIR) + "/content");
  ASSERT_EQ("", compiled.error);
  FormulaCollector collector;
  auto collectEffects = [&collector](const EffectList& effects) {
    for (const auto& effect : effects) fields::visitEffect(collector, static_cast<const Effect&>(*effect));
  };
  for (const AbilityData& ability : *compiled.database.abilities) {
    for (const AbilityFormula* f : {&ability.targetCondition, &ability.channelTurns, &ability.hitChance,
                                    &ability.cooldown, &ability.range, &ability.radius, &ability.coneAngle}) {
      collector.formula("", *f);
    }
    for (const auto& cost : ability.resourceCosts) collector.formula("", cost.second);
    collectEffects(ability.effects);
    collectEffects(ability.channelEffects);
  }
  for (const BuffData& buff : *compiled.database.buffs) {
    collectEffects(buff.effects);
    for (const Proc& proc : buff.procs) fields::visitProc(collector, proc.data);
  }
  for (const AuraData& aura : *compiled.database.auras) collectEffects(aura.effects);
  for (const UnitData& unit : *compiled.database.units) {
    for (const auto& stat : unit.statFormulas) collector.formula("", stat.second);
  }
  ASSERT_GT(collector.formulas.size(), 20u);
  TestUnit caster;
  TestUnit target;
  const std::string log = captureStdout([&] {
    for (const AbilityFormula* f : collector.formulas) f->getFloat(&caster, &target, 2);
  });
  EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace vorrak::test
