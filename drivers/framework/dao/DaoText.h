// Texts the store hands out are cut to what the drivers' buffers take.
#pragma once

#include <string>

// text cut to at most maxChars UTF-8 characters, never inside one.
inline std::string CutToChars(std::string text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars++ == maxChars) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// Texts of comments, catalog rows and fields come back with at most this many characters.
constexpr std::size_t kMaxResultChars = 254;
