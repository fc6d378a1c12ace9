/*
 * Exercises a dictionary that keeps insertion order, retains its values and takes either string or
 * integer keys, the kind being fixed by the first key stored. The fixture's objects start with the
 * one reference owed to the pool, so a count of 2 means a dictionary holds them too and 1 means it
 * has let go. Errors are printed to standard output and the captured text is compared. A refused
 * call leaves the entries as they were, whereas an empty key is reported and still stored.
 */
#include <functional>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "base/GxValues.h"

using gx::GxArray;
using gx::GxDictionary;
using gx::GxDictionaryEntry;
using gx::GxInteger;
using gx::GxObject;
using gx::GxString;
using gxtest::TrackedObject;

namespace {

class GxDictionaryTest : public gxtest::GxPoolTest {
 protected:
  // Lists the key text in iteration order, so one comparison with a literal vector checks both
  // content and order. The cast to GxString is unchecked, so the dictionary must use string keys.
  static std::vector<std::string> stringKeys(GxDictionary* dict) {
    std::vector<std::string> keys;
    GxObject* key = nullptr;
    GX_ARRAY_FOREACH(dict->allKeys(), key) { keys.push_back(static_cast<GxString*>(key)->getCString()); }
    return keys;
  }
  GxObject* a = TrackedObject::create();
  GxObject* b = TrackedObject::create();
  GxObject* c = TrackedObject::create();
};

TEST_F(GxDictionaryTest, IteratesInInsertionOrderAndAReplacedKeyMovesToTheEnd) {
  const struct {
    const char* name;
    bool replaceWithOtherObject;
    std::vector<std::string> expected;
  } cases[] = {
      {"same object again keeps the place", false, {"b", "a", "c"}},
      {"other object moves the key last", true, {"a", "c", "b"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    GxDictionary* dict = GxDictionary::create();
    dict->setObject(b, "b");
    dict->setObject(a, "a");
    dict->setObject(c, "c");
    // Storing the identical object again changes nothing. A different one counts as a removal
    // followed by an insertion, which turns b, a, c into a, c, b.
    GxObject* replacement = k.replaceWithOtherObject ? TrackedObject::create() : b;
    dict->setObject(replacement, "b");
    EXPECT_EQ(stringKeys(dict), k.expected);
    EXPECT_EQ(dict->count(), 3u);
    EXPECT_EQ(dict->objectForKey("b"), replacement);
  }
}

TEST_F(GxDictionaryTest, RetainsStoredObjectsAndReleasesReplacedAndRemovedOnes) {
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(a, "k");
  EXPECT_EQ(a->retainCount(), 2u);
  // Storing the same object twice must not raise the count to 3, or a later removal would leave a
  // reference behind.
  dict->setObject(a, "k");
  EXPECT_EQ(a->retainCount(), 2u);
  dict->setObject(b, "k");
  EXPECT_EQ(a->retainCount(), 1u);
  EXPECT_EQ(b->retainCount(), 2u);
  dict->removeObjectForKey("k");
  EXPECT_EQ(b->retainCount(), 1u);

  std::vector<std::string> log;
  // Made with new, so no pool owes it a release and it survives the clearing below.
  auto* owned = new GxDictionary();
  owned->setObject(TrackedObject::create(&log, "x"), 1);
  owned->setObject(TrackedObject::create(&log, "y"), 2);
  // This drops the creation references of x and y and leaves the dictionary as their only owner.
  // The fixture's objects and the first dictionary lose their last reference here too, so the rest
  // of the test must not touch them.
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  EXPECT_TRUE(log.empty());
  owned->release();
  EXPECT_EQ(log, (std::vector<std::string>{"x", "y"}));
}

TEST_F(GxDictionaryTest, ReplacingWithAnObjectOnlyTheOldOneKeepsAliveIsSafe) {
  // The new object's only owner is the old one: the swap must not destroy it midway.
  auto* holder = new GxDictionary();
  auto* inner = new TrackedObject();
  holder->setObject(inner, "inner");
  // From here on the holder alone keeps inner alive, and after the next release the dictionary
  // alone keeps the holder alive.
  inner->release();
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(holder, "k");
  holder->release();
  // The new value has to be retained before the old one is released. In the other order the holder
  // would die first and take inner with it. The final count of 1 is the dictionary's reference,
  // with the holder's gone.
  dict->setObject(inner, "k");
  EXPECT_EQ(dict->objectForKey("k"), inner);
  EXPECT_EQ(inner->retainCount(), 1u);
}

TEST_F(GxDictionaryTest, EmptyDictionaryHasNoKeys) {
  GxDictionary* dict = GxDictionary::create();
  EXPECT_EQ(dict->count(), 0u);
  // An empty dictionary answers with null instead of an empty array, so callers must check before
  // using the result.
  EXPECT_EQ(dict->allKeys(), nullptr);
  EXPECT_EQ(dict->allKeysForObject(a), nullptr);
  EXPECT_EQ(dict->objectForKey("x"), nullptr);
  EXPECT_EQ(dict->objectForKey(3), nullptr);
  // Lookups by string and by integer both leave the kind open; only storing a key settles it.
  EXPECT_EQ(dict->keyKind(), GxDictionary::KeyKind::Unset);
  dict->setObject(a, "x");
  dict->removeAllObjects();
  EXPECT_EQ(dict->allKeys(), nullptr);
  EXPECT_EQ(dict->count(), 0u);
}

TEST_F(GxDictionaryTest, IntegerKeysUseAllTheirBitsAndListAsIntegers) {
  GxDictionary* dict = GxDictionary::create();
  // This key has the same low 32 bits as 5, so cutting keys to 32 bits would make it overwrite the
  // first entry. The shift needs an intptr_t of 64 bits.
  const intptr_t big = (static_cast<intptr_t>(1) << 40) + 5;
  dict->setObject(a, 5);
  dict->setObject(b, -1);
  dict->setObject(c, big);
  EXPECT_EQ(dict->objectForKey(5), a);
  EXPECT_EQ(dict->objectForKey(-1), b);
  EXPECT_EQ(dict->objectForKey(big), c);
  EXPECT_EQ(dict->objectForKey(6), nullptr);

  // The keys come back wrapped in GxInteger, which is narrower than the stored key. The first and
  // third therefore look alike in the list, although the dictionary keeps them apart.
  GxArray* keys = dict->allKeys();
  ASSERT_EQ(keys->count(), 3u);
  EXPECT_EQ(static_cast<GxInteger*>(keys->objectAtIndex(0))->getValue(), 5);
  EXPECT_EQ(static_cast<GxInteger*>(keys->objectAtIndex(1))->getValue(), -1);
  EXPECT_EQ(static_cast<GxInteger*>(keys->objectAtIndex(2))->getValue(), 5);  // low 32 bits
}

TEST_F(GxDictionaryTest, AllKeysForObjectListsKeysHoldingThatVeryObject) {
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(a, "x");
  dict->setObject(b, "y");
  dict->setObject(a, "z");
  // Values are matched by identity, and one object may sit under several keys.
  GxArray* keys = dict->allKeysForObject(a);
  ASSERT_EQ(keys->count(), 2u);
  EXPECT_STREQ(static_cast<GxString*>(keys->objectAtIndex(0))->getCString(), "x");
  EXPECT_STREQ(static_cast<GxString*>(keys->objectAtIndex(1))->getCString(), "z");
  // With entries present but none matching, the result is an empty array, not the null that an
  // empty dictionary gives.
  EXPECT_EQ(dict->allKeysForObject(c)->count(), 0u);
}

TEST_F(GxDictionaryTest, ValueForKeyReturnsOnlyStrings) {
  GxDictionary* dict = GxDictionary::create();
  GxString* text = GxString::create("v");
  dict->setObject(text, "text");
  dict->setObject(GxInteger::create(7), "number");
  EXPECT_EQ(dict->valueForKey("text"), text);
  // A number is not turned into text: the 7 gives an empty string, just as a missing key does. The
  // result is not null in either case, so the text can be read without a check.
  EXPECT_STREQ(dict->valueForKey("number")->getCString(), "");
  EXPECT_STREQ(dict->valueForKey("absent")->getCString(), "");
  EXPECT_NE(dict->valueForKey("absent"), nullptr);
}

TEST_F(GxDictionaryTest, RemoveObjectsForKeysRemovesEachNamedKey) {
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(a, "a");
  dict->setObject(b, "b");
  dict->setObject(c, "c");
  // The keys are passed as string objects, and one that is not stored is skipped.
  dict->removeObjectsForKeys(
      GxArray::create(GxString::create("c"), GxString::create("a"), GxString::create("absent"), nullptr));
  EXPECT_EQ(stringKeys(dict), (std::vector<std::string>{"b"}));
  EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(GxDictionaryTest, KeysLongerThan256CharactersAreFoundAgain) {
  const std::string tail(256, 't');
  const std::string first = "first" + tail;
  const std::string second = "second" + tail;  // same last 256 characters
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(a, first);
  // If only the last 256 characters identified a key, this call would replace the first entry and
  // the count would be 1.
  dict->setObject(b, second);
  EXPECT_EQ(dict->count(), 2u);
  EXPECT_EQ(dict->objectForKey(first), a);
  EXPECT_EQ(dict->objectForKey(second), b);
  // The shared ending alone is not a key.
  EXPECT_EQ(dict->objectForKey(tail), nullptr);
  dict->setObject(c, first);
  EXPECT_EQ(dict->count(), 2u);
  // Replacing a with c moves the first key behind the second, as it does for short keys.
  EXPECT_EQ(stringKeys(dict), (std::vector<std::string>{second, first}));
  dict->removeObjectForKey(second);
  EXPECT_EQ(dict->objectForKey(second), nullptr);
  EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(GxDictionaryTest, ForeachToleratesRemovalOfTheCurrentElement) {
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(a, 1);
  dict->setObject(b, 2);
  dict->setObject(c, 3);
  std::vector<intptr_t> seen;
  GxDictionaryEntry* element = nullptr;
  // Removing the current element works only if the loop has fetched the next one before the body
  // runs. Elements 1 and 3 are removed on the way, yet all three are visited.
  GX_DICT_FOREACH(dict, element) {
    seen.push_back(element->getIntKey());
    if (element->getIntKey() != 2) dict->removeElement(element);
  }
  EXPECT_EQ(seen, (std::vector<intptr_t>{1, 2, 3}));
  EXPECT_EQ(dict->count(), 1u);
  EXPECT_EQ(dict->objectForKey(2), b);

  // A null dictionary counts as empty, so callers of the macro need no check of their own.
  GxDictionary* none = nullptr;
  int visits = 0;
  GX_DICT_FOREACH(none, element) { ++visits; }
  EXPECT_EQ(visits, 0);
}

TEST_F(GxDictionaryTest, DeepCopyKeepsOrderAndCopiesEveryObject) {
  GxDictionary* inner = GxDictionary::create();
  inner->setObject(GxString::create("deep"), 9);
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(GxString::create("2"), "two");
  dict->setObject(inner, "inner");
  dict->setObject(GxString::create("1"), "one");

  GxDictionary* copy = GxDictionary::createWithDictionary(dict);
  EXPECT_EQ(stringKeys(copy), (std::vector<std::string>{"two", "inner", "one"}));
  EXPECT_NE(copy->objectForKey("two"), dict->objectForKey("two"));
  EXPECT_TRUE(copy->objectForKey("two")->isEqual(dict->objectForKey("two")));
  auto* innerCopy = static_cast<GxDictionary*>(copy->objectForKey("inner"));
  // Stops the test here if the inner dictionary is shared, since the checks below would then
  // compare it with itself.
  ASSERT_NE(innerCopy, inner);
  // The copy of the inner dictionary takes over its key kind, so integer lookups keep working on
  // it.
  EXPECT_EQ(innerCopy->keyKind(), GxDictionary::KeyKind::Integer);
  EXPECT_NE(innerCopy->objectForKey(9), inner->objectForKey(9));
  EXPECT_STREQ(static_cast<GxString*>(innerCopy->objectForKey(9))->getCString(), "deep");
  EXPECT_EQ(copy->objectForKey("one")->retainCount(), 1u);  // only the copy holds it

  const std::string log = gxtest::captureStdout([&] {
    // A non-null zone triggers the report, so the address of a local int will do. A copy is still
    // returned, and the caller has to release it.
    int zone = 0;
    dict->copyWithZone(&zone)->release();
  });
  EXPECT_EQ(log, "Gx: Assert failed: GxDictionary should not be inherited.\n");
}

TEST_F(GxDictionaryTest, MisuseIsReportedWithTheEngineMessages) {
  // countAfter includes the one entry stored before the call, so 1 means the call was refused or
  // changed nothing. The empty key gives two reports and still ends at 2.
  struct Case {
    const char* name;
    bool integerKeys;
    std::function<void(GxDictionary*)> call;
    const char* logged;
    unsigned int countAfter;
  };
  const Case cases[] = {
      {"null object", false, [](GxDictionary* d) { d->setObject(nullptr, "n"); },
       "Gx: Assert failed: Invalid Argument!\n", 1},
      {"empty key is stored", false, [this](GxDictionary* d) { d->setObject(b, ""); },
       "Gx: Assert failed: Invalid Argument!\nGx: Assert failed: Invalid key value.\n", 2},
      {"integer key in a string dictionary", false, [this](GxDictionary* d) { d->setObject(b, 1); },
       "Gx: Assert failed: this dictionary doesn't use integer as key.\n", 1},
      {"string key in an integer dictionary", true, [this](GxDictionary* d) { d->setObject(b, "s"); },
       "Gx: Assert failed: this dictionary doesn't use string as key.\n", 1},
      {"integer lookup in a string dictionary", false, [](GxDictionary* d) { EXPECT_EQ(d->objectForKey(1), nullptr); },
       "Gx: Assert failed: this dictionary does not use integer as key.\n", 1},
      {"string lookup in an integer dictionary", true,
       [](GxDictionary* d) { EXPECT_EQ(d->objectForKey("s"), nullptr); },
       "Gx: Assert failed: this dictionary does not use string as key.\n", 1},
      {"integer removal in a string dictionary", false, [](GxDictionary* d) { d->removeObjectForKey(1); },
       "Gx: Assert failed: this dictionary doesn't use integer as its key\n", 1},
      {"string removal in an integer dictionary", true, [](GxDictionary* d) { d->removeObjectForKey("s"); },
       "Gx: Assert failed: this dictionary doesn't use string as its key\n", 1},
      {"key kind survives removeAllObjects", false,
       [this](GxDictionary* d) {
         // Emptying the dictionary does not reopen the choice of key kind, so the integer key is
         // refused and the count stays 0.
         d->removeAllObjects();
         d->setObject(b, 1);
       },
       "Gx: Assert failed: this dictionary doesn't use integer as key.\n", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GxDictionary* dict = GxDictionary::create();
    // The first entry fixes the key kind, without which the calls with the other kind would not be
    // misuse.
    if (k.integerKeys) {
      dict->setObject(a, 1);
    } else {
      dict->setObject(a, "s");
    }
    EXPECT_EQ(gxtest::captureStdout([&] { k.call(dict); }), k.logged);
    EXPECT_EQ(dict->count(), k.countAfter);
  }
}

TEST_F(GxDictionaryTest, EmptyKeyCanBeRemovedAfterAnAssertion) {
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(a, "s");
  // The reports for storing an empty key are covered by the misuse table, so the output is dropped
  // here.
  gxtest::captureStdout([&] { dict->setObject(b, ""); });
  EXPECT_EQ(dict->objectForKey(""), b);
  // The removal reports the empty key as well but still carries it out.
  EXPECT_EQ(gxtest::captureStdout([&] { dict->removeObjectForKey(""); }), "Gx: Assert failed: Invalid Argument!\n");
  EXPECT_EQ(dict->count(), 1u);
  EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(GxDictionaryTest, RemoveAllCopesWithObjectsThatRemoveOthersWhenTheyDie) {
  // Its destructor calls back into the dictionary that is just dropping it. It keeps a plain
  // pointer to that dictionary without retaining it, so the dictionary must outlive it.
  struct RemovesOnDeath : GxObject {
    RemovesOnDeath(GxDictionary* dict, const char* key) : m_dict(dict), m_key(key) {}
    ~RemovesOnDeath() override { m_dict->removeObjectForKey(m_key); }
    GxDictionary* m_dict;
    const char* m_key;
  };
  GxDictionary* dict = GxDictionary::create();
  auto* first = new RemovesOnDeath(dict, "second");
  dict->setObject(first, "first");
  // Leaves the dictionary as the only owner, so removing the entry destroys the object at once.
  first->release();
  dict->setObject(b, "second");
  dict->setObject(c, "third");
  // Dropping the first entry deletes the second one in the middle of the clearing. A loop that had
  // already saved a pointer to the next entry would then step onto a dead one.
  dict->removeAllObjects();
  EXPECT_EQ(dict->count(), 0u);
  // b was released exactly once, even though its entry vanished during the clearing.
  EXPECT_EQ(b->retainCount(), 1u);
  EXPECT_EQ(c->retainCount(), 1u);
}

}  // namespace
