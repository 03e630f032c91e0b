#pragma once

#include <optional>
#include <string>

// A name asked of the driver interface: fetch fills a zeroed buffer of size bytes (size from the
// matching Max... call) and answers nonzero on success. Nothing when size < 1 or the fetch fails.
template <class Fetch>
std::optional<std::string> FetchName(int size, Fetch&& fetch) {
  if (size < 1) return std::nullopt;
  std::string buffer(static_cast<std::size_t>(size) + 1, '\0');  // one spare byte: always terminated
  if (!fetch(buffer.data(), size)) return std::nullopt;
  return std::string(buffer.c_str());
}
