// A named byte file inside a model-file record, with a read and write position and typed access.
#pragma once

#include <cstdint>
#include <string>

class KFolder;

class KFile {
 public:
  // A file named "UntitledFile" when name is null; parent is not owned.
  explicit KFile(const char* name = nullptr, KFolder* parent = nullptr);
  virtual ~KFile();
  KFile(const KFile&) = delete;
  KFile& operator=(const KFile&) = delete;

  const char* GetName() const { return name_.c_str(); }
  void SetName(const char* name);
  KFolder* GetParent() const { return parent_; }

  int GetSize() const { return static_cast<int>(data_.size()); }
  int GetPosition() const { return position_; }
  const char* GetData() const { return data_.data(); }

  // Replaces the whole content and moves the position to 0.
  void SetContent(const char* bytes, int n);

  // Writes n bytes at the position; the file then ends right after them. False for n <= 0 or a file
  // that would outgrow 2 GB.
  bool Write(const void* bytes, int n);
  // Copies up to n bytes from the position and advances past them; true only when all n were there.
  bool Read(void* buffer, int n);
  // Moves the position (beyond the end is allowed; the size stays). False for a negative position.
  bool Seek(int position);

  // Little-endian typed values; a short read yields 0, 0.0 or false.
  bool WriteInt(std::int32_t value);
  std::int32_t ReadInt();
  bool WriteId(std::uint64_t id);
  std::uint64_t ReadId();
  bool WriteDouble(double value);
  double ReadDouble();
  bool WriteBool(bool value);
  bool ReadBool();

  // int32 length, then for a non-empty text its bytes and a NUL. False for null and for the empty text
  // (which still writes the length 0).
  bool WriteString(const char* text);
  // The next string, pointing into the file's buffer (valid until the file changes); null when the
  // length cannot be read, is 0 or negative, or the text and its NUL do not lie inside the file.
  const char* ReadString();

  // "\\folder\...\name", or just the name for a file without a folder.
  std::string GetPath() const;

 private:
  std::string name_;
  std::string data_;  // std::string keeps a NUL after the last byte
  int position_ = 0;
  KFolder* parent_ = nullptr;
};
