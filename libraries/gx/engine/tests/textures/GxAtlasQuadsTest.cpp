/*
 * Checks an array of quads kept with its index list: edits that insert, move and remove quads in
 * order, changes of capacity, the dirty flag, and the refusal of bad arguments. Each quad carries
 * a letter in one vertex coordinate, so an atlas can be read back as a string such as "ABC" and an
 * edit checked by comparing strings. Most tests start from fill(), which leaves the dirty flag
 * cleared so that a later change of it can be put down to the operation under test.
 */
#include <string>

#include "GxTestSupport.h"
#include "textures/GxAtlasQuads.h"

namespace {

using gx::GxAtlasQuads;
using gx::gxV3F_C4B_T2F_Quad;

/// A quad named by a letter, kept in its top-left x; 0 is the empty quad.
gxV3F_C4B_T2F_Quad quad(char name) {
  gxV3F_C4B_T2F_Quad q{};
  q.tl.vertices.x = float(name);
  q.br.texCoords.v = 0.5f;
  return q;
}

/// The names of the quads in use, '0' for an empty one.
std::string names(const GxAtlasQuads& atlas) {
  std::string out;
  for (unsigned i = 0; i < atlas.getTotalQuads(); ++i) {
    // Reads through quads(), because getQuads() marks the atlas dirty and would spoil the checks
    // of that flag.
    const float x = atlas.quads()[i].tl.vertices.x;
    out += x == 0.f ? '0' : char(x);
  }
  return out;
}

/// An atlas holding the given quads, its dirty flag cleared.
void fill(GxAtlasQuads& atlas, const std::string& content, unsigned capacity = 10) {
  ASSERT_TRUE(atlas.initWithCapacity(capacity));
  // Each index equals the current total, so each update appends one quad and the total ends at the
  // length of the content.
  for (size_t i = 0; i < content.size(); ++i) atlas.updateQuad(quad(content[i]), unsigned(i));
  atlas.setDirty(false);
}

TEST(GxAtlasQuadsTest, InitZeroesQuadsAndFillsIndices) {
  GxAtlasQuads atlas;
  ASSERT_TRUE(atlas.initWithCapacity(3));
  EXPECT_EQ(atlas.getCapacity(), 3u);
  EXPECT_EQ(atlas.getTotalQuads(), 0u);
  EXPECT_TRUE(atlas.isDirty());
  // Quad n uses the vertices from 4n on, in the order 0, 1, 2, 3, 2, 1. For quad 1 that gives 4,
  // 5, 6, 7, 6, 5.
  const uint16_t expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(atlas.indices()[i], expected[i]) << i;
  EXPECT_EQ(atlas.quads()[2].br.colors.a, 0);
}

TEST(GxAtlasQuadsTest, UpdateBeyondTotalGrowsIt) {
  GxAtlasQuads atlas;
  fill(atlas, "");
  // Writing at index 5 of an empty atlas raises the total to 6; the five quads skipped are still
  // zero from the initialisation.
  atlas.updateQuad(quad('X'), 5);
  EXPECT_EQ(atlas.getTotalQuads(), 6u);
  EXPECT_EQ(names(atlas), "00000X");
  EXPECT_TRUE(atlas.isDirty());
}

TEST(GxAtlasQuadsTest, EditsReorderQuads) {
  struct Case {
    const char* name;
    const char* before;
    void (*edit)(GxAtlasQuads&);
    const char* after;
  };
  // insertQuadFromIndex takes the old index, then the new one. moveQuadsFromIndex takes start,
  // amount and new start: (3, 2, 0) lifts "DE" to the front, and (0, 2, 3) lets "CDE" close up
  // before "AB" lands at 3. Removal closes the gap and keeps the order.
  const Case cases[] = {
      {"insert at 0", "AB", [](GxAtlasQuads& a) { a.insertQuad(quad('X'), 0); }, "XAB"},
      {"insert at end", "AB", [](GxAtlasQuads& a) { a.insertQuad(quad('X'), 2); }, "ABX"},
      {"insert from 0 to 2", "ABC", [](GxAtlasQuads& a) { a.insertQuadFromIndex(0, 2); }, "BCA"},
      {"insert from 2 to 0", "ABC", [](GxAtlasQuads& a) { a.insertQuadFromIndex(2, 0); }, "CAB"},
      {"move run down", "ABCDE", [](GxAtlasQuads& a) { a.moveQuadsFromIndex(3, 2, 0); }, "DEABC"},
      {"move run up", "ABCDE", [](GxAtlasQuads& a) { a.moveQuadsFromIndex(0, 2, 3); }, "CDEAB"},
      {"remove one", "ABCD", [](GxAtlasQuads& a) { a.removeQuadAtIndex(1); }, "ACD"},
      {"remove last", "ABCD", [](GxAtlasQuads& a) { a.removeQuadAtIndex(3); }, "ABC"},
      {"remove run", "ABCDE", [](GxAtlasQuads& a) { a.removeQuadsAtIndex(1, 2); }, "ADE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxAtlasQuads atlas;
    fill(atlas, c.before);
    c.edit(atlas);
    EXPECT_EQ(names(atlas), c.after);
    EXPECT_TRUE(atlas.isDirty());
  }
}

TEST(GxAtlasQuadsTest, BulkOperationsLeaveDirtyAlone) {
  GxAtlasQuads atlas;
  fill(atlas, "ABCD");
  atlas.fillWithEmptyQuadsFromIndex(1, 2);
  EXPECT_EQ(names(atlas), "A00D");
  // The two-argument form copies everything from index 1 to the end, "00D", to index 5 without
  // changing the total of 4. Raising the total to 8 brings the copy into view behind the old quads
  // and the still empty index 4.
  atlas.moveQuadsFromIndex(1, 5);
  atlas.increaseTotalQuadsWith(4);
  EXPECT_EQ(names(atlas), "A00D000D");
  atlas.removeAllQuads();
  EXPECT_EQ(atlas.getTotalQuads(), 0u);
  EXPECT_FALSE(atlas.isDirty());
  // getQuads() hands out quads the caller may write to, so calling it is enough to set the flag.
  atlas.getQuads();
  EXPECT_TRUE(atlas.isDirty());
}

TEST(GxAtlasQuadsTest, InvalidIndicesAssertAndChangeNothing) {
  struct Case {
    const char* message;
    void (*edit)(GxAtlasQuads&);
  };
  // Each case is judged against three quads in a capacity of four. Moving two quads to index 2
  // would end at 4, past the total of 3; shifting all three to index 2 would need five places,
  // past the capacity.
  const Case cases[] = {
      {"updateQuadWithTexture: Invalid index", [](GxAtlasQuads& a) { a.updateQuad(quad('X'), 4); }},
      {"insertQuadWithTexture: Invalid index", [](GxAtlasQuads& a) { a.insertQuad(quad('X'), 4); }},
      {"invalid totalQuads", [](GxAtlasQuads& a) { a.insertQuad(quad('X'), 0); }},
      {"insertQuadFromIndex:atIndex: Invalid index", [](GxAtlasQuads& a) { a.insertQuadFromIndex(0, 3); }},
      {"removeQuadAtIndex: Invalid index", [](GxAtlasQuads& a) { a.removeQuadAtIndex(3); }},
      {"removeQuadAtIndex: index + amount out of bounds", [](GxAtlasQuads& a) { a.removeQuadsAtIndex(2, 2); }},
      {"insertQuadFromIndex:atIndex: Invalid index", [](GxAtlasQuads& a) { a.moveQuadsFromIndex(0, 2, 2); }},
      {"insertQuadFromIndex:atIndex: Invalid index", [](GxAtlasQuads& a) { a.moveQuadsFromIndex(2, 2, 0); }},
      {"moveQuadsFromIndex move is out of bounds", [](GxAtlasQuads& a) { a.moveQuadsFromIndex(0, 2); }},
      {"fillWithEmptyQuadsFromIndex: index + amount out of bounds",
       [](GxAtlasQuads& a) { a.fillWithEmptyQuadsFromIndex(3, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GxAtlasQuads atlas;
    fill(atlas, "ABC", 4);
    // Only a full atlas can refuse an insert at a valid index, so this case gets a fourth quad
    // first.
    if (std::string(c.message) == "invalid totalQuads") atlas.updateQuad(quad('D'), 3);
    const std::string before = names(atlas);
    atlas.setDirty(false);
    const std::string log = gxtest::captureStdout([&] { c.edit(atlas); });
    // The whole output is compared, so an edit must report once. A failed assertion prints and
    // returns here; it does not end the program.
    EXPECT_EQ(log, "Gx: Assert failed: " + std::string(c.message) + "\n");
    EXPECT_EQ(names(atlas), before);
    EXPECT_FALSE(atlas.isDirty());
  }
}

TEST(GxAtlasQuadsTest, ResizeCutsTotalAndZeroesNewQuads) {
  GxAtlasQuads atlas;
  fill(atlas, "ABCDE");
  ASSERT_TRUE(atlas.resizeCapacity(3));
  EXPECT_EQ(atlas.getCapacity(), 3u);
  EXPECT_EQ(names(atlas), "ABC");
  EXPECT_TRUE(atlas.isDirty());
  ASSERT_TRUE(atlas.resizeCapacity(6));
  // Growing the capacity leaves the total at 3; raising it shows that the added quads are empty
  // and that the "D" and "E" cut off earlier have not come back.
  atlas.increaseTotalQuadsWith(3);
  EXPECT_EQ(names(atlas), "ABC000");
  // The fourth index of quad 5 is 5 × 4 + 3 = 23, so the index list grew along with the quads.
  EXPECT_EQ(atlas.indices()[5 * 6 + 3], 23);
  // An atlas shrunk to nothing must be able to grow again, and does so without its old content.
  ASSERT_TRUE(atlas.resizeCapacity(0));
  EXPECT_EQ(atlas.getTotalQuads(), 0u);
  ASSERT_TRUE(atlas.resizeCapacity(2));
  atlas.updateQuad(quad('Z'), 1);
  EXPECT_EQ(names(atlas), "0Z");
}

TEST(GxAtlasQuadsTest, CapacityStopsWhereSixteenBitIndicesEnd) {
  GxAtlasQuads atlas;
  // 16384 quads of 4 vertices make 65536, as many as a 16-bit index can number, so one more quad
  // is refused.
  std::string out = gxtest::captureStdout([&] { EXPECT_FALSE(atlas.initWithCapacity(gx::kGxAtlasMaxQuads + 1)); });
  EXPECT_EQ(out, "Gx: gx: GxTextureAtlas: capacity 16385 exceeds 16384 quads\n");
  EXPECT_EQ(atlas.getCapacity(), 0u);

  fill(atlas, "AB", gx::kGxAtlasMaxQuads);
  // The last quad is number 16383 and starts at vertex 16383 × 4 = 65532; its third index adds 2.
  const unsigned last = gx::kGxAtlasMaxQuads - 1;
  EXPECT_EQ(atlas.indices()[last * 6 + 2], 65534);  // the highest vertex a quad can use
  // A refused resize has to leave capacity and quads as they were.
  out = gxtest::captureStdout([&] { EXPECT_FALSE(atlas.resizeCapacity(gx::kGxAtlasMaxQuads * 2)); });
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(atlas.getCapacity(), gx::kGxAtlasMaxQuads);
  EXPECT_EQ(names(atlas).substr(0, 2), "AB");
}

}  // namespace
