// A small scanner for the downloaded page: it finds the title and the anchors' targets and
// texts, decoding the common character references. It reads bytes, never builds a tree and
// never follows anything.
#include "framework/services/moregames/platform/MoreGamesPageContent.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace zqplatform {

namespace {

// The cast matters for bytes above 0x7F: where char is signed they are negative, and std::tolower
// is undefined for such values.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Position of `needle` (lower case) in `text` from `from`, case-insensitively; npos when absent.
size_t findNoCase(const std::string& text, const std::string& needle, size_t from) {
  // An empty needle counts as absent rather than matching everywhere.
  if (needle.empty() || text.size() < needle.size()) return std::string::npos;
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && lower(text[i + j]) == needle[j]) ++j;
    if (j == needle.size()) return i;
  }
  return std::string::npos;
}

void appendUtf8(std::string& out, uint32_t code) {
  // Zero, surrogates and values past the Unicode range become the replacement character, so the
  // output stays valid UTF-8.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // Example: code 233 gives 0xC0 | 3 = 0xC3 here and 0x80 | 41 = 0xA9 below.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes the character reference at text[at] == '&' into `out`; answers the bytes used, or 0
// when it is no reference this scanner knows (the '&' then stands for itself).
size_t decodeReference(const std::string& text, size_t at, std::string& out) {
  static const struct {
    const char* name;
    const char* value;
  } kNamed[] = {{"amp;", "&"}, {"lt;", "<"}, {"gt;", ">"}, {"quot;", "\""}, {"apos;", "'"}, {"nbsp;", " "}};
  for (const auto& entry : kNamed) {
    const std::string name(entry.name);
    // The names include the semicolon and are matched in lower case only, so "&amp" without one
    // stays as it is. With '&' as the last byte, at + 1 equals the size, which compare accepts.
    if (text.compare(at + 1, name.size(), name) == 0) {
      out += entry.value;
      return name.size() + 1;
    }
  }
  if (at + 2 >= text.size() || text[at + 1] != '#') return 0;
  size_t i = at + 2;
  const bool hex = i < text.size() && lower(text[i]) == 'x';
  if (hex) ++i;
  uint32_t code = 0;
  size_t digits = 0;
  // Eight digits at most keep the code within 32 bits, since eight hexadecimal digits reach just
  // 0xFFFFFFFF. Leading zeros count too; a ninth digit fails the test for ';' below.
  for (; i < text.size() && digits < 8; ++i, ++digits) {
    const char c = lower(text[i]);
    int value;
    if (c >= '0' && c <= '9')
      value = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      value = c - 'a' + 10;
    else
      break;
    code = code * (hex ? 16 : 10) + static_cast<uint32_t>(value);
  }
  if (digits == 0 || i >= text.size() || text[i] != ';') return 0;
  appendUtf8(out, code);
  // Example: for "&#65;" at position 0 the loop stops at i = 4, 'A' is appended and 5 bytes are
  // reported.
  return i + 1 - at;
}

// Visible text of markup: tags dropped, references decoded, blanks collapsed and trimmed.
std::string plainText(const std::string& markup) {
  std::string decoded;
  for (size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    if (c == '<') {
      const size_t close = markup.find('>', i);
      // A tag that never closes ends the text; what was decoded before it is kept.
      if (close == std::string::npos) break;
      // A tag counts as a blank, so "One<br>Two" reads "One Two". Surplus blanks go in the second
      // pass.
      decoded += ' ';
      i = close;
    } else if (c == '&') {
      // The loop's own ++i takes the last step, hence used - 1 below.
      const size_t used = decodeReference(markup, i, decoded);
      if (used == 0)
        decoded += '&';
      else
        i += used - 1;
    } else {
      decoded += c;
    }
  }
  std::string text;
  for (char c : decoded) {
    if (isBlank(c)) {
      // Runs after decoding, so blanks from references collapse as well: "a&nbsp; b" becomes "a
      // b". Leading blanks are never added, and at most one trailing blank is left to remove.
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += c;
    }
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Cut to the limit at a character boundary.
std::string shortened(std::string text) {
  if (text.size() <= MoreGamesPageContent::kMaxTextBytes) return text;
  // Leaves room for the three dots, so a cut starts at byte 117 and the result stays within 120.
  // If the first dropped byte is a UTF-8 continuation byte, the cut moves back to the character's
  // lead byte and drops it whole.
  size_t cut = MoreGamesPageContent::kMaxTextBytes - 3;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "...";
}

bool isWebAddress(const std::string& url) {
  const size_t colon = url.find("://");
  if (colon == std::string::npos || colon + 3 >= url.size()) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), lower);
  if (scheme != "http" && scheme != "https") return false;
  // Refuses blanks and control characters anywhere in the address, including those that references
  // decoded to.
  return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The value of the attribute `name` inside the tag text (between '<a' and '>'); empty when absent.
std::string attributeValue(const std::string& tag, const std::string& name) {
  size_t at = 0;
  while ((at = findNoCase(tag, name, at)) != std::string::npos) {
    // The name must begin the tag text or follow a blank, which passes over "data-href". Longer
    // names such as "hreflang" fail the test for '=' further down.
    const bool starts = at == 0 || isBlank(tag[at - 1]);
    size_t i = at + name.size();
    // Moved on before any continue, so the search cannot find the same place twice.
    at = i;
    if (!starts) continue;
    while (i < tag.size() && isBlank(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && isBlank(tag[i])) ++i;
    if (i >= tag.size()) return "";
    std::string raw;
    if (tag[i] == '"' || tag[i] == '\'') {
      const size_t end = tag.find(tag[i], i + 1);
      // Without a closing quote the value is the rest of the tag.
      raw = tag.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    } else {
      size_t end = i;
      while (end < tag.size() && !isBlank(tag[end])) ++end;
      raw = tag.substr(i, end - i);
    }
    std::string value;
    for (size_t j = 0; j < raw.size(); ++j) {
      // References are decoded here too: "?a=1&amp;b=2" yields "?a=1&b=2".
      const size_t used = raw[j] == '&' ? decodeReference(raw, j, value) : 0;
      if (used == 0)
        value += raw[j];
      else
        j += used - 1;
    }
    while (!value.empty() && isBlank(value.back())) value.pop_back();
    const size_t first = value.find_first_not_of(" \t\n\r\f");
    return first == std::string::npos ? "" : value.substr(first);
  }
  return "";
}

}  // namespace

MoreGamesPageContent MoreGamesPageContent::fromHtml(const std::string& source) {
  const std::string html = source.substr(0, kMaxPageBytes);
  MoreGamesPageContent content;

  const size_t titleTag = findNoCase(html, "<title", 0);
  if (titleTag != std::string::npos) {
    const size_t start = html.find('>', titleTag);
    // The title stays empty unless both its tags lie within the bytes read.
    const size_t end = start == std::string::npos ? std::string::npos : findNoCase(html, "</title", start);
    if (end != std::string::npos) content.title = shortened(plainText(html.substr(start + 1, end - start - 1)));
  }

  size_t at = 0;
  while (content.links.size() < kMaxLinks && (at = findNoCase(html, "<a", at)) != std::string::npos) {
    const size_t nameEnd = at + 2;
    // Only a blank or '>' after "<a" makes an anchor, so "<abbr" and "<article" are passed over.
    if (nameEnd >= html.size() || !(isBlank(html[nameEnd]) || html[nameEnd] == '>')) {
      at = nameEnd;
      continue;
    }
    const size_t tagEnd = html.find('>', nameEnd);
    if (tagEnd == std::string::npos) break;
    const size_t close = findNoCase(html, "</a", tagEnd);
    // Without a closing tag the text runs to the end of the page, and the search then ends as
    // well.
    const size_t textEnd = close == std::string::npos ? html.size() : close;
    const std::string url = attributeValue(html.substr(nameEnd, tagEnd - nameEnd), "href");
    // A refused address uses up none of the kMaxLinks places.
    if (url.size() <= kMaxUrlBytes && isWebAddress(url)) {
      std::string text = plainText(html.substr(tagEnd + 1, textEnd - tagEnd - 1));
      content.links.push_back({shortened(text.empty() ? url : text), url});
    }
    // Goes on behind the anchor's text, so an anchor nested in it gives no link of its own.
    at = textEnd;
  }
  return content;
}

}  // namespace zqplatform
