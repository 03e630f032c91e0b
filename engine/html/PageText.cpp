/*
 * Reads HTML templates from below RootHTML(), fills their placeholders with escaped or formatted
 * text, pulls attribute and tag text out of pages, and builds and parses the model links that
 * point at kCgiPath. MakeModelLink writes ModelID before ViewID through KStringCGI.
 * ParseLinkModelId depends on that order, because it reads the id only up to the '&' in front of
 * ViewID. Placeholder replacement ignores case; every other search here is case-sensitive.
 */
#include "engine/html/PageText.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/html/KStringCGI.h"
#include "engine/util/ObjectIdText.h"
#include "libs/kutil/KUtil.h"

namespace {

constexpr const char* kCgiPath = "KestrixCGI.exe";
constexpr std::size_t kMaxPath = 260;

// Position of pattern in text from start, ignoring ASCII case; npos when absent.
std::size_t FindNoCase(const std::string& text, const std::string& pattern, std::size_t start = 0) {
  // An empty pattern would match everywhere, so it counts as absent; a start past the last
  // possible match runs the loop zero times.
  if (pattern.empty() || text.size() < pattern.size()) return std::string::npos;
  for (std::size_t i = start; i + pattern.size() <= text.size(); ++i)
    if (strncasecmp(text.c_str() + i, pattern.c_str(), pattern.size()) == 0) return i;
  return std::string::npos;
}

std::string FormatNumber(const char* format, auto value) {
  char field[20];
  // Twenty bytes hold 19 characters and the terminator, so 1e300 formatted with "%f" keeps only
  // its first 19 digits.
  std::snprintf(field, sizeof field, format, value);  // longer texts are cut to 19 characters
  return field;
}

}  // namespace

bool ReadPageTemplate(const char* name, std::string& page) {
  // A null name reads the path RootHTML() itself.
  const std::string path = RootHTML() + (name ? name : "");
  std::ifstream file(path, std::ios::binary);
  // Both the length check and the open must pass before anything is read into page.
  if (path.size() <= kMaxPath && file) {
    page.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!page.empty()) return true;
  }
  // Every failure overwrites page, so a caller can show it as it is.
  page = "File not found";
  return false;
}

void ReplacePlaceholder(std::string& page, const char* placeholder, const std::string& text) {
  if (!placeholder || !*placeholder) return;
  const std::string pattern = placeholder;
  for (std::size_t at = FindNoCase(page, pattern); at != std::string::npos;
       at = FindNoCase(page, pattern, at + text.size())) {
    page.replace(at, pattern.size(), text);
  }
}

void ReplacePlaceholderNumber(std::string& page, const char* placeholder, const char* format, double value) {
  ReplacePlaceholder(page, placeholder, FormatNumber(format, value));
}

void ReplacePlaceholderInt(std::string& page, const char* placeholder, const char* format, int value) {
  ReplacePlaceholder(page, placeholder, FormatNumber(format, value));
}

std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '%':  // so that no name inserted into a page can spell a placeholder filled after it
        out += "&#37;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool GetAttributeText(const std::string& text, const char* name, std::string& out) {
  std::size_t at = name ? text.find(name) : std::string::npos;
  // name matches case-sensitively anywhere in text, even inside a longer word. The '=' and the
  // quotes are the next ones after it, with any spaces between them.
  if (at == std::string::npos || (at = text.find('=', at)) == std::string::npos) return false;
  const std::size_t open = text.find('"', at);
  const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  // On failure, out keeps what it held before.
  if (close == std::string::npos) return false;
  out = text.substr(open + 1, close - open - 1);
  return true;
}

bool GetTagText(const std::string& text, const char* tag, std::string& out) {
  if (!tag) return false;
  // Only the bare form <tag> matches; a tag with attributes such as <b class=x> is not found.
  const std::string open = std::string("<") + tag + ">", close = std::string("</") + tag + ">";
  const std::size_t start = text.find(open);
  const std::size_t end = start == std::string::npos ? start : text.find(close, start + open.size());
  if (end == std::string::npos) return false;
  out = text.substr(start + open.size(), end - start - open.size());
  return true;
}

std::string MakeModelLink(std::uint64_t id, int view) {
  if (id == 0) return {};
  char idText[kIdTextSize];
  KStringCGI query;
  // Indexes 0 and 1 fix the order ModelID then ViewID, which ParseLinkModelId needs.
  query.Set(0, "ModelID", IdToText(id, idText));
  query.SetInt(1, "ViewID", view);
  return std::string("http://localhost/") + kCgiPath + "?" + query.Build();
}

std::string MakeModelAnchor(const std::string& title, std::uint64_t id, int view) {
  return "<a href=\"" + MakeModelLink(id, view) + "\">" + HtmlEscape(title) + "</a>";
}

std::uint64_t ParseLinkModelId(const std::string& text) {
  const std::size_t cgi = text.find(kCgiPath);
  if (cgi == std::string::npos) return 0;
  const std::size_t key = text.find("ModelID", cgi);
  if (key == std::string::npos) return 0;
  const std::size_t amp = text.find('&', key);
  if (amp == std::string::npos) return 0;
  // Skips the 7 letters of "ModelID" and the one character after them. For
  // "KestrixCGI.exe?ModelID=123&ViewID=3" the key is at 15, start at 23 and the '&' at 26, which
  // gives "123".
  const std::size_t start = key + 8;
  if (start >= amp) return 0;
  const std::string digits = text.substr(start, amp - start);
  // An empty id or one with a non-digit gives 0; strtoull saturates at the largest uint64_t for
  // longer digit strings.
  if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::strtoull(digits.c_str(), nullptr, 10);
}

int ParseLinkViewId(const std::string& text) {
  const std::size_t cgi = text.find(kCgiPath);
  if (cgi == std::string::npos) return 0;
  const std::size_t key = text.find("ViewID", cgi);
  if (key == std::string::npos || key + 7 > text.size()) return 0;
  // key + 7 skips "ViewID" and one character; strtol reads the leading digits and stops at the
  // first non-digit.
  const long view = std::strtol(text.c_str() + key + 7, nullptr, 10);
  // Views outside 0..1000000 count as 0, the same as having no view.
  return view < 0 || view > 1000000 ? 0 : static_cast<int>(view);
}
