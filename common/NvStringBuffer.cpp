/*
 * SetLength and Assign replace the owned buffer with a fresh zeroed allocation when needed, and
 * Length counts to the terminator rather than to the capacity.
 */
#include "common/NvStringBuffer.h"

#include <algorithm>
#include <cstring>

int NvStringBuffer::SetLength(int n) {
  n = std::max(n, 0);
  auto fresh = std::make_unique<char[]>(static_cast<size_t>(n) + 1);  // zeroed
  // strncpy stops at the old terminator or after n characters, and the zeroed last byte ends the
  // result, so "abcdef" with n = 3 keeps "abc".
  if (text_) std::strncpy(fresh.get(), text_.get(), static_cast<size_t>(n));
  text_ = std::move(fresh);
  capacity_ = n;
  return n;
}

int NvStringBuffer::Assign(const char* text) {
  if (!text) {
    Clear();
    return 0;
  }
  const size_t length = std::strlen(text);
  if (!text_ || length > static_cast<size_t>(capacity_) || length == 0) {
    text_ = std::make_unique<char[]>(length + 1);
    capacity_ = static_cast<int>(length);
  }
  std::memcpy(text_.get(), text, length + 1);
  return static_cast<int>(length);
}

int NvStringBuffer::Length() const { return text_ ? static_cast<int>(std::strlen(text_.get())) : 0; }

void NvStringBuffer::Clear() {
  text_.reset();
  capacity_ = 0;
}
