// An owned, zero-terminated character buffer with a capacity, for names whose maximum length a
// driver reports: size it with SetLength, hand Data() and Capacity() + 1 to the driver.
#pragma once

#include <memory>

class NvStringBuffer {
 public:
  NvStringBuffer() = default;
  NvStringBuffer(NvStringBuffer&&) noexcept = default;
  NvStringBuffer& operator=(NvStringBuffer&&) noexcept = default;

  // New zeroed buffer of n + 1 characters keeping at most n characters of the old text; returns n.
  int SetLength(int n);

  // Copies text, growing the buffer when text is longer than the capacity or empty; a null text
  // frees the buffer. Returns the new text length.
  int Assign(const char* text);

  // Length of the text, 0 when there is none.
  int Length() const;

  // Frees the text; capacity 0.
  void Clear();

  char* Data() { return text_.get(); }  // null when there is no buffer
  const char* Data() const { return text_.get(); }
  int Capacity() const { return capacity_; }  // characters besides the terminator

 private:
  std::unique_ptr<char[]> text_;
  int capacity_ = 0;
};
