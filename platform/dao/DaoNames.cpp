/*
 * Checks object names against Jet's rules, compares names while ignoring ASCII case, and counts
 * UTF-8 characters. CheckName measures length with CharCount, so its 64 limit counts characters,
 * not bytes.
 */
#include "platform/dao/DaoNames.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/DaoTypes.h"

#include <string>

namespace dao {

void CheckName(std::string_view kind, std::string_view name) {
  const auto refuse = [&](const char* why) {
    Raise(kErrInvalidName, "'" + std::string(name) + "' is not a valid " + std::string(kind) + " name: " + why);
  };
  if (name.empty()) refuse("it is empty");
  // Counts characters, not bytes: a name of 64 two-byte letters is 128 bytes long and passes.
  if (CharCount(name) > static_cast<std::size_t>(kMaxNameLength)) refuse("it is longer than 64 characters");
  if (name.front() == ' ') refuse("it begins with a space");
  // Every byte of a multibyte character is 0x80 or above, so none of them can match the control or
  // punctuation tests.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) refuse("it holds a control character");
    if (c == '.' || c == '!' || c == '`' || c == '[' || c == ']') refuse("it holds one of . ! ` [ ]");
  }
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    // Only ASCII A to Z are folded, by adding 32; other bytes must match exactly, so an accented
    // capital and its lowercase form differ.
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

std::size_t CharCount(std::string_view utf8) {
  std::size_t count = 0;
  // Counts each byte not of the form 10xxxxxx, that is each lead byte; for example "né" is the
  // three bytes n, 0xC3, 0xA9 and counts 2.
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace dao
