#pragma once

#include <optional>
#include <string>
#include <vector>

// Reads a name or text through a driver call that fills a caller-owned buffer of the given size.
// Empty when the call fails (result <= 0); the text is cut at the buffer's end, never overrun.
template <class Read>
std::optional<std::string> ReadDriverText(int size, Read read) {
  std::vector<char> buffer(size > 0 ? size : 1, '\0');
  if (read(buffer.data(), static_cast<int>(buffer.size())) <= 0) return std::nullopt;
  buffer.back() = '\0';
  return std::string(buffer.data());
}

// A call's result as success: 1 or a count; 0, -1 and the escaped-exception code all fail.
inline bool Succeeded(int result) { return result > 0; }
