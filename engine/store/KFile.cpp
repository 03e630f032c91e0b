/*
 * Keeps a file's bytes in a std::string with one position shared by reads and writes, so data just
 * written is read back only after a Seek. Typed values are raw copies of their bytes built on
 * Write and Read. Strings are a length, the text and a NUL, and ReadString returns pointers into
 * the buffer. Paths come from the parent folder chain.
 */
#include "engine/store/KFile.h"

#include "engine/store/KFolder.h"

#include <algorithm>
#include <climits>
#include <cstring>

static_assert(sizeof(double) == 8, "model files hold 8-byte doubles");

KFile::KFile(const char* name, KFolder* parent) : name_(name ? name : "UntitledFile"), parent_(parent) {}

KFile::~KFile() = default;

void KFile::SetName(const char* name) { name_ = name ? name : ""; }

void KFile::SetContent(const char* bytes, int n) {
  // A zero or negative n empties the file.
  data_.assign(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
  position_ = 0;
}

bool KFile::Write(const void* bytes, int n) {
  // Checked before adding, so position_ + n never overflows the int size and position.
  if (n <= 0 || !bytes || position_ > INT_MAX - n) return false;
  // resize also truncates: writing 4 bytes at position 2 of a 10-byte file leaves 6 bytes.
  data_.resize(static_cast<std::size_t>(position_) + n);
  std::memcpy(data_.data() + position_, bytes, n);
  position_ += n;
  return true;
}

bool KFile::Read(void* buffer, int n) {
  if (data_.empty() || n <= 0) return false;
  // Seek may put the position past the end; a read there fails without moving it.
  if (position_ >= GetSize()) return false;
  // A short read still copies and advances: with 3 bytes left, ReadInt consumes them and returns
  // 0.
  const int available = std::min(n, GetSize() - position_);
  std::memcpy(buffer, data_.data() + position_, available);
  position_ += available;
  return available == n;
}

bool KFile::Seek(int position) {
  if (position < 0) return false;
  position_ = position;
  return true;
}

bool KFile::WriteInt(std::int32_t value) { return Write(&value, sizeof value); }

std::int32_t KFile::ReadInt() {
  std::int32_t value = 0;
  return Read(&value, sizeof value) ? value : 0;
}

bool KFile::WriteId(std::uint64_t id) { return Write(&id, sizeof id); }

std::uint64_t KFile::ReadId() {
  std::uint64_t id = 0;
  return Read(&id, sizeof id) ? id : 0;
}

bool KFile::WriteDouble(double value) { return Write(&value, sizeof value); }

double KFile::ReadDouble() {
  double value = 0.0;
  return Read(&value, sizeof value) ? value : 0.0;
}

bool KFile::WriteBool(bool value) {
  const unsigned char byte = value ? 1 : 0;
  return Write(&byte, 1);
}

bool KFile::ReadBool() {
  unsigned char byte = 0;
  return Read(&byte, 1) && byte != 0;
}

bool KFile::WriteString(const char* text) {
  if (!text) return false;
  const std::size_t length = std::strlen(text);
  if (length >= INT_MAX) return false;
  const bool lengthWritten = WriteInt(static_cast<std::int32_t>(length));
  // Storing the NUL is what lets ReadString hand out the text in place.
  return length != 0 && lengthWritten && Write(text, static_cast<int>(length) + 1);
}

const char* KFile::ReadString() {
  const std::int32_t length = ReadInt();
  if (length <= 0) return nullptr;
  // The text and its NUL must lie inside the file: a damaged length never reads past the buffer.
  if (position_ > GetSize() || length > GetSize() - position_ - 1 || data_[position_ + length] != '\0') {
    // The position jumps to the end so later reads fail instead of parsing the damaged bytes.
    position_ = GetSize();
    return nullptr;
  }
  const char* text = data_.data() + position_;
  position_ += length + 1;
  return text;
}

// Folder paths end in a backslash, so the name follows directly: file f in folder A under root R
// gives \\R\A\f.
std::string KFile::GetPath() const { return parent_ ? parent_->GetPath() + name_ : name_; }
