#ifndef GX_GXDIRECTORSTATSIMAGE_H
#define GX_GXDIRECTORSTATSIMAGE_H

namespace gx {

/// PNG of the statistics digits: '.', '/', '0'..'9' in 12 × 32 pixel cells.
extern const unsigned char kGxStatsDigitsPng[];
extern const unsigned int kGxStatsDigitsPngSize;

}  // namespace gx

#endif
