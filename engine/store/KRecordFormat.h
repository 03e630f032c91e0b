// The self-checking byte layout of one model-file record: a KFolder tree written node by node.
//
// A node is "[", the CRC-32 (Crc32String) of its path, that of its parent folder's path (a root repeats
// its own), the kind (1 file, 0 folder), the size of the node without the "[" (file: 26 + name length +
// data length; folder: 30 + name length + 18 per child), the name (int32 length, bytes, NUL), then the
// file's data, or the folder's child count and one 18-byte directory entry per child ("(", the child's
// four header fields, ")": files first, then folders), and a trailer of the path checksum and "]".
// The record is the root folder's node followed depth first by its children's nodes, files before
// folders. All integers are 32-bit little-endian.
#pragma once

#include <cstddef>
#include <string>

class KFolder;

// Deepest folder nesting that a record may hold; real records nest two or three levels.
constexpr int kMaxRecordDepth = 1000;

// The bytes of the tree below folder, folder being the record's root.
std::string SerializeRecord(const KFolder& folder);

// Rebuilds the record in bytes into folder, which takes the stored root name. False for any failed
// check or short read: every length is checked against the bytes that remain, so a damaged or hostile
// record fails without reading out of bounds or allocating more than the record's size. What was built
// before the failure stays in folder.
bool ParseRecord(const char* bytes, std::size_t size, KFolder& folder);
