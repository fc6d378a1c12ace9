/*
 * Feeds HTML to the page reader and checks the title and links it takes out. The cases go from a
 * well-formed page with mixed spellings through broken and hostile markup to pages beyond the size
 * limits. Only complete web addresses may become links, since a link is something the player can
 * open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/services/moregames/platform/MoreGamesPageContent.h"

namespace {

using zqplatform::MoreGamesPageContent;

TEST(MoreGamesPageContentTest, TitleAndWebLinksInPageOrder) {
  const MoreGamesPageContent content = MoreGamesPageContent::fromHtml(
      "<html><head><TITLE> More  &amp; better\n games </TITLE></head><body>"
      "<a href=\"https://games.example/one\"><b>First</b> game</a>"
      "<A class=x HREF='http://games.example/two?a=1&amp;b=2'>Second</A>"
      "<abbr>not a link</abbr><a href=\"/relative\">relative</a>"
      "<a href=\"javascript:alert(1)\">script</a><a href=\"file:///etc/passwd\">file</a>"
      "<a name=anchor>no target</a><a href=https://games.example/three></a>"
      "</body></html>");
  EXPECT_EQ(content.title, "More & better games");
  // Of the seven anchors three remain: the relative, script and file addresses and the anchor
  // without a target are dropped. The abbr element shows that a tag's whole name is compared, not
  // just its first letter.
  ASSERT_EQ(content.links.size(), 3u);
  EXPECT_EQ(content.links[0].text, "First game");
  EXPECT_EQ(content.links[0].url, "https://games.example/one");
  EXPECT_EQ(content.links[1].text, "Second");
  EXPECT_EQ(content.links[1].url, "http://games.example/two?a=1&b=2");
  EXPECT_EQ(content.links[2].text, "https://games.example/three") << "an empty text shows the address";
}

TEST(MoreGamesPageContentTest, BrokenAndHostilePagesGiveWhatCanBeRead) {
  // In the numeric row 65 and hexadecimal 42 give "AB", zero and the number beyond Unicode each
  // give the replacement character, and the reference without digits stays as text. An unclosed
  // anchor still counts because its opening tag is complete.
  const struct {
    const char* name;
    std::string html;
    std::string title;
    size_t links;
  } rows[] = {
      {"empty", "", "", 0},
      {"unclosed title", "<title>Games", "", 0},
      {"unclosed tag", "<a href=\"https://x.example/", "", 0},
      {"unclosed anchor", "<a href=\"https://x.example/\">text", "", 1},
      {"numeric references", "<title>&#65;&#x42;&#0;&#99999999;&#;</title>", "AB\xEF\xBF\xBD\xEF\xBF\xBD&#;", 0},
      {"blank in address", "<a href=\"https://x.example/a b\">x</a>", "", 0},
      {"scheme only", "<a href=\"https://\">x</a>", "", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const MoreGamesPageContent content = MoreGamesPageContent::fromHtml(row.html);
    EXPECT_EQ(content.title, row.title);
    EXPECT_EQ(content.links.size(), row.links);
  }
}

TEST(MoreGamesPageContentTest, LimitsHoldOnLargePages) {
  std::string html = "<title>" + std::string(500, 'T') + "</title>";
  for (int i = 0; i < 40; ++i) html += "<a href=\"https://x.example/" + std::to_string(i) + "\">game</a>";
  html += "<a href=\"https://x.example/" + std::string(3000, 'p') + "\">long</a>";
  MoreGamesPageContent content = MoreGamesPageContent::fromHtml(html);
  // The three dots count towards the limit.
  EXPECT_EQ(content.title.size(), MoreGamesPageContent::kMaxTextBytes);
  EXPECT_EQ(content.title.substr(content.title.size() - 3), "...");
  EXPECT_EQ(content.links.size(), MoreGamesPageContent::kMaxLinks);

  // A title cut inside a two-byte letter keeps whole letters.
  content =
      MoreGamesPageContent::fromHtml("<title>" + std::string(116, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9</title>");
  // The title has 116 + 4 * 2 = 124 bytes. The cut drops the first accented letter whole instead
  // of leaving half of it, which gives 119 bytes with the dots.
  EXPECT_EQ(content.title, std::string(116, 'a') + "...");

  // Only the first part of an oversized page is read.
  content = MoreGamesPageContent::fromHtml(std::string(MoreGamesPageContent::kMaxPageBytes, ' ') +
                                           "<a href=\"https://x.example/\">late</a>");
  // The blanks fill the limit exactly, so the link starts at the first byte past it.
  EXPECT_TRUE(content.links.empty());
}

}  // namespace
