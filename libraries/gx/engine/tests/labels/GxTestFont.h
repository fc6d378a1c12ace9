#ifndef GX_TESTS_LABELS_GXTESTFONT_H
#define GX_TESTS_LABELS_GXTESTFONT_H

#include <string>

namespace gxtest {

/// A small bitmap font made for the tests: "A" 10 px wide, "B" 12, "V" 10, space 6, on a 64 x 64
/// page "testfont.png"; line height 16; kerning A-V -2.
inline std::string testFontText(const std::string& newline = "\n") {
  const char* lines[] = {
      ("info face=\"GxTest\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
       "padding=1,2,3,4 spacing=1,1"),
      "common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=1 packed=0",
      "page id=0 file=\"testfont.png\"",
      "chars count=4",
      "char id=65   x=0     y=0     width=10    height=14    xoffset=0     yoffset=1     xadvance=10    page=0  chnl=0",
      "char id=66   x=10    y=0     width=12    height=14    xoffset=1     yoffset=1     xadvance=12    page=0  chnl=0",
      "char id=86   x=22    y=0     width=10    height=14    xoffset=0     yoffset=1     xadvance=10    page=0  chnl=0",
      "char id=32   x=0     y=16    width=0     height=0     xoffset=0     yoffset=0     xadvance=6     page=0  chnl=0",
      "kernings count=1",
      "kerning first=65  second=86  amount=-2",
  };
  std::string text;
  for (const char* line : lines) text += std::string(line) + newline;
  return text;
}

}  // namespace gxtest

#endif
