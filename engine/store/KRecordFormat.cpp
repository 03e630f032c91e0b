/*
 * Turns a KFolder tree into record bytes and parses them back. Each node is '[', a header (path
 * CRC, parent CRC, kind, size), its name, then a file's data or a folder's child count and
 * directory entries, and a trailer of the path CRC and ']'. A folder's node is followed by its
 * files' nodes and then its sub-folders' trees, in the order its directory lists them. Parsing
 * rebuilds each node and compares the header it recomputes with the stored header and with the
 * parent's directory entry. Any difference rejects the whole record.
 */
#include "engine/store/KRecordFormat.h"

#include "common/Crc32.h"
#include "engine/store/KFolder.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::int32_t kKindFolder = 0;
constexpr std::int32_t kKindFile = 1;
// A node's size is one of these overheads plus its name length, plus a file's data length or 18
// bytes per folder child. For example, file "MapIDs" with 8 bytes gives 26 + 6 + 8 = 40.
constexpr std::int32_t kFileOverhead = 26;
constexpr std::int32_t kFolderOverhead = 30;
// One directory entry: '(' plus 16 header bytes plus ')'.
constexpr std::int32_t kEntrySize = 18;

struct NodeHeader {
  std::uint32_t pathCrc = 0;
  std::uint32_t parentCrc = 0;
  std::int32_t kind = 0;
  std::int32_t size = 0;

  // Parsing relies on this comparison to check every stored header against one recomputed from the
  // rebuilt tree.
  friend bool operator==(const NodeHeader&, const NodeHeader&) = default;
};

std::int32_t NameLength(const char* name) { return static_cast<std::int32_t>(std::strlen(name)); }

// A node without a parent uses its own path CRC as the parent CRC.
NodeHeader HeaderOf(const KFile& file) {
  const std::uint32_t pathCrc = Crc32String(file.GetPath().c_str());
  const KFolder* parent = file.GetParent();
  return {pathCrc, parent ? Crc32String(parent->GetPath().c_str()) : pathCrc, kKindFile,
          kFileOverhead + NameLength(file.GetName()) + file.GetSize()};
}

NodeHeader HeaderOf(const KFolder& folder) {
  const std::uint32_t pathCrc = Crc32String(folder.GetPath().c_str());
  const KFolder* parent = folder.GetParent();
  return {pathCrc, parent ? Crc32String(parent->GetPath().c_str()) : pathCrc, kKindFolder,
          kFolderOverhead + NameLength(folder.GetName()) +
              kEntrySize * static_cast<std::int32_t>(folder.Children().size())};
}

NodeHeader HeaderOf(const KFolderSlot& slot) { return slot.folder ? HeaderOf(*slot.folder) : HeaderOf(*slot.file); }

// ---- writing ----

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void Byte(char c) { out_ += c; }
  void Int(std::int32_t v) { Raw(&v, 4); }
  void Uint(std::uint32_t v) { Raw(&v, 4); }
  void Raw(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
  void Fields(const NodeHeader& h) {
    Uint(h.pathCrc);
    Uint(h.parentCrc);
    Int(h.kind);
    Int(h.size);
  }
  void Name(const char* name) {
    Int(NameLength(name));
    // The length excludes the NUL, but the NUL is written.
    Raw(name, std::strlen(name) + 1);
  }
  void Trailer(const NodeHeader& h) {
    Uint(h.pathCrc);
    Byte(']');
  }

 private:
  std::string& out_;
};

void WriteFileNode(Writer& w, const KFile& file) {
  const NodeHeader h = HeaderOf(file);
  w.Byte('[');
  w.Fields(h);
  w.Name(file.GetName());
  w.Raw(file.GetData(), file.GetSize());
  w.Trailer(h);
}

void WriteFolderTree(Writer& w, const KFolder& folder) {
  const NodeHeader h = HeaderOf(folder);
  w.Byte('[');
  w.Fields(h);
  w.Name(folder.GetName());
  w.Int(static_cast<std::int32_t>(folder.Children().size()));
  // Entries for files come first and then those for folders, matching the order of the nodes
  // written below. ReadFolderNode pairs entries with nodes by position, so these orders must stay
  // the same.
  for (bool files : {true, false}) {
    for (const auto& slot : folder.Children()) {
      if (static_cast<bool>(slot.file) != files) continue;
      w.Byte('(');
      w.Fields(HeaderOf(slot));
      w.Byte(')');
    }
  }
  w.Trailer(h);
  for (const auto& slot : folder.Children()) {
    if (slot.file) WriteFileNode(w, *slot.file);
  }
  for (const auto& slot : folder.Children()) {
    if (slot.folder) WriteFolderTree(w, *slot.folder);
  }
}

// ---- reading ----

class Reader {
 public:
  Reader(const char* bytes, std::size_t size) : p_(bytes), left_(size) {}

  std::size_t Left() const { return left_; }
  bool Byte(char expected) {
    if (left_ < 1 || *p_ != expected) return false;
    Skip(1);
    return true;
  }
  bool Int(std::int32_t& v) { return Raw(&v, 4); }
  bool Uint(std::uint32_t& v) { return Raw(&v, 4); }
  bool Raw(void* out, std::size_t n) {
    if (left_ < n) return false;
    std::memcpy(out, p_, n);
    Skip(n);
    return true;
  }
  bool Fields(NodeHeader& h) { return Uint(h.pathCrc) && Uint(h.parentCrc) && Int(h.kind) && Int(h.size); }
  // A non-empty name whose length, bytes and NUL lie inside the record.
  bool Name(std::string& name) {
    std::int32_t n = 0;
    // Requiring n < left_ keeps the NUL at p_[n] inside the record.
    if (!Int(n) || n <= 0 || static_cast<std::size_t>(n) >= left_ || p_[n] != '\0') return false;
    name.assign(p_, n);
    if (name.find('\0') != std::string::npos) return false;
    Skip(static_cast<std::size_t>(n) + 1);
    return true;
  }
  bool Trailer(const NodeHeader& h) {
    std::uint32_t crc = 0;
    return Uint(crc) && crc == h.pathCrc && Byte(']');
  }
  const char* Here() const { return p_; }
  void Skip(std::size_t n) {
    p_ += n;
    left_ -= n;
  }

 private:
  const char* p_;
  std::size_t left_;
};

bool ReadNode(Reader& r, KFolder* parent, KFolder* root, const NodeHeader* expected, int depth);

bool ReadFileNode(Reader& r, const NodeHeader& h, KFolder& parent, const std::string& name) {
  KFile* file = parent.GetFile(name.c_str());
  // The data length is computed in 64 bits so that a damaged size cannot overflow. For example,
  // size 40 with the name "MapIDs" leaves 40 - 26 - 6 = 8 bytes.
  const std::int64_t dataLength =
      static_cast<std::int64_t>(h.size) - kFileOverhead - static_cast<std::int64_t>(name.size());
  if (dataLength < 0 || static_cast<std::uint64_t>(dataLength) > r.Left()) return false;
  file->SetContent(r.Here(), static_cast<int>(dataLength));
  r.Skip(static_cast<std::size_t>(dataLength));
  // The recomputed header also catches a file placed under the wrong path or parent.
  return r.Trailer(h) && HeaderOf(*file) == h;
}

bool ReadFolderNode(Reader& r, const NodeHeader& h, KFolder& folder, int depth) {
  std::int32_t count = 0;
  // Each directory entry takes 18 bytes, so a count larger than what remains cannot be true.
  if (!r.Int(count) || count < 0 || static_cast<std::uint64_t>(count) * kEntrySize > r.Left()) return false;
  std::vector<NodeHeader> entries(static_cast<std::size_t>(count));
  for (auto& entry : entries) {
    if (!r.Byte('(') || !r.Fields(entry) || !r.Byte(')')) return false;
  }
  if (!r.Trailer(h)) return false;
  for (const auto& entry : entries) {
    // Children are read in directory order, and each one must match its entry.
    if (!ReadNode(r, &folder, nullptr, &entry, depth + 1)) return false;
  }
  // This runs after the children are added, so the size covers their count.
  return HeaderOf(folder) == h;
}

// Reads one node (and a folder's subtree) into root, or as a child of parent. A child's header must
// equal its directory entry in expected.
bool ReadNode(Reader& r, KFolder* parent, KFolder* root, const NodeHeader* expected, int depth) {
  // Bounds the recursion on deeply nested damaged input.
  if (depth > kMaxRecordDepth) return false;
  NodeHeader h;
  std::string name;
  if (!r.Byte('[') || !r.Fields(h) || !r.Name(name)) return false;
  if (expected && (h.kind != expected->kind)) return false;
  bool ok = false;
  KFile* file = nullptr;
  KFolder* folder = root;
  // A file node is accepted only under a parent, so a record whose top node is a file fails. A
  // kind other than 0 or 1 also fails here.
  if (h.kind == kKindFile && parent) {
    ok = ReadFileNode(r, h, *parent, name);
    file = parent->Find(name.c_str())->file.get();
  } else if (h.kind == kKindFolder) {
    // The top node fills root; a nested folder is created or taken by name under its parent.
    if (!folder) folder = parent->GetFolder(name.c_str());
    folder->SetName(name.c_str());
    ok = ReadFolderNode(r, h, *folder, depth);
  }
  if (!ok) return false;
  if (expected) return (file ? HeaderOf(*file) : HeaderOf(*folder)) == *expected;
  return true;
}

}  // namespace

std::string SerializeRecord(const KFolder& folder) {
  std::string out;
  Writer w(out);
  WriteFolderTree(w, folder);
  return out;
}

// Fails on null bytes; otherwise the top node must be a folder, which is read into folder.
bool ParseRecord(const char* bytes, std::size_t size, KFolder& folder) {
  if (!bytes) return false;
  Reader r(bytes, size);
  return ReadNode(r, nullptr, &folder, nullptr, 0);
}
