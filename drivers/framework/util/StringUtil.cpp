/*
 * C-string helpers: counting substrings, a quote-aware tokenizer, and in-place case and character
 * rewrites. TakeToken does the cutting for both NextToken, whose position is kept in
 * g_tokenPosition between calls, and SplitList, which keeps a local position over its own copy.
 */
#include "drivers/framework/util/StringUtil.h"

#include <cctype>
#include <cstring>

namespace {

// Points into the buffer the caller gave NextToken; that buffer must outlive the whole sequence of
// calls.
char* g_tokenPosition = nullptr;

// Cuts the token that starts at position and moves position behind its separator.
char* TakeToken(char*& position, const char* separators) {
  if (!position || !*position) return nullptr;
  // Null or empty separators give no separator, so the whole rest of the text is one token.
  const char separator = separators ? separators[0] : '\0';
  char* start = position;
  bool quoted = false;
  char* p = start;
  for (; *p; ++p) {
    // A quote toggles the state and stays in the token, so a quoted "a,b" is not split.
    if (*p == '"')
      quoted = !quoted;
    else if (*p == separator && separator && !quoted)
      break;
  }
  // At a separator, that byte becomes the end of the token and position moves past it. At the end
  // of the text, position rests on the terminator, so the next call returns null; for example,
  // "a," gives "a" and then null.
  if (*p) *p++ = '\0';
  position = p;
  return start;
}

}  // namespace

int CountSubstrings(const char* text, const char* pattern) {
  if (!text || !pattern || !*pattern) return 0;
  const size_t step = std::strlen(pattern);
  int count = 0;
  // The search resumes after the whole match: "aaaa" with "aa" hits at 0 and 2, giving 2.
  for (const char* hit = std::strstr(text, pattern); hit; hit = std::strstr(hit + step, pattern)) ++count;
  return count;
}

char* NextToken(char* text, const char* separators) {
  if (text) g_tokenPosition = text;
  return TakeToken(g_tokenPosition, separators);
}

int SplitList(const char* text, const char* separators, std::vector<std::string>& out) {
  if (!text) return 0;
  std::string copy(text);
  char* position = copy.data();
  while (const char* token = TakeToken(position, separators)) out.emplace_back(token);
  return static_cast<int>(out.size());
}

char* LowerCase(char* s) {
  for (char* p = s; p && *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return s;
}

char* ReplaceChar(char* s, char from, char to) {
  for (char* p = s; p && *p; ++p) {
    if (*p == from) *p = to;
  }
  return s;
}
