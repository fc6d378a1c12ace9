#ifndef ZQPLATFORM_NEWSCOUNTS_H
#define ZQPLATFORM_NEWSCOUNTS_H

#include <vector>

namespace zqplatform {

/// What the news server reports as unseen.
struct NewsCounts {
  int news = 0;
  int updates = 0;
};

/// Reads "news": "3" and "updates": "12" from a 200 answer of at most 254 bytes; (0, 0) for
/// any other answer, and 0 for a field that is missing or not a quoted number.
NewsCounts parseNewsCounts(int status, const std::vector<unsigned char>* body);

}  // namespace zqplatform

#endif
