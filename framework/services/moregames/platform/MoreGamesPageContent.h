#ifndef ZQPLATFORM_MOREGAMESPAGECONTENT_H
#define ZQPLATFORM_MOREGAMESPAGECONTENT_H

#include <cstddef>
#include <string>
#include <vector>

namespace zqplatform {

/// What the more-games overlay shows of a downloaded page: its title and its web links. The
/// page is data: nothing in it runs, and only absolute http and https links are kept.
struct MoreGamesPageContent {
  struct Link {
    std::string text;  ///< the anchor's text without tags, blanks collapsed; the address when empty
    std::string url;
  };

  /// Most bytes of a page that are read; the rest is ignored.
  static constexpr size_t kMaxPageBytes = 256 * 1024;
  /// Most links kept, in page order.
  static constexpr size_t kMaxLinks = 12;
  /// Longest title or link text kept, in bytes (cut at a character boundary, "..." added).
  static constexpr size_t kMaxTextBytes = 120;
  /// Longest address kept; longer ones are dropped.
  static constexpr size_t kMaxUrlBytes = 2048;

  /// Scans the page's bytes.
  static MoreGamesPageContent fromHtml(const std::string& html);

  std::string title;
  std::vector<Link> links;
};

}  // namespace zqplatform

#endif
