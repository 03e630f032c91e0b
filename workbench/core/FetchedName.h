#pragma once

#include <cstring>
#include <optional>
#include <string>

// One text asked of the driver interface: fetch fills a zeroed buffer of size bytes and answers 1
// on success; 0, -1 (an unknown server, database or table) and the code of a failed call are
// failures. Nothing when size < 1 or the fetch fails.
template <class Fetch>
std::optional<std::string> FetchText(int size, Fetch&& fetch) {
  if (size < 1) return std::nullopt;
  std::string buffer(static_cast<std::size_t>(size) + 1, '\0');  // one spare byte: always terminated
  if (fetch(buffer.data(), size) != 1) return std::nullopt;
  return std::string(buffer.c_str());
}

// A name asked of the driver interface, size from the matching Max... call. Other programs leave
// names longer than a driver's maximum (a MetaStock long name fills its 45 bytes, a PostgreSQL table
// name may have 63 characters), and the driver cuts them to the buffer: a name that fills the
// buffer is asked again with a larger one, so that it can be opened by its whole name.
template <class Fetch>
std::optional<std::string> FetchName(int size, Fetch&& fetch) {
  constexpr int kLargestBuffer = 1 << 16;
  std::optional<std::string> name = FetchText(size, fetch);
  while (name && static_cast<int>(name->size()) + 1 >= size && size < kLargestBuffer) {
    size *= 2;
    name = FetchText(size, fetch);
  }
  return name;
}
