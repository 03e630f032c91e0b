/*
 * Tests the record layout against a byte-exact golden record and checks node order. It round-trips
 * random trees and feeds the parser single-byte changes, truncations, hostile counts and lengths,
 * and over-deep nesting. Expected bytes are built by hand with Bytes, while the other tests pair
 * SerializeRecord with ParseRecord so each side checks the other.
 */
#include "engine/store/KRecordFormat.h"

#include "common/Crc32.h"
#include "engine/store/KFolder.h"
#include "engine/store/test/TestTrees.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Builds expected record bytes by chained appends, so one statement can spell a whole node.
struct Bytes {
  std::string s;
  Bytes& mark(char c) {
    s += c;
    return *this;
  }
  // Appends v's in-memory bytes, which match the format's little-endian integers on a
  // little-endian host.
  Bytes& i32(std::uint32_t v) {
    s.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Bytes& crc(const char* path) { return i32(Crc32String(path)); }
  // The name field as stored: a 32-bit length that excludes the NUL, then the bytes, then the NUL,
  // so "7" takes 4 + 1 + 1 = 6 bytes.
  Bytes& name(const std::string& n) {
    i32(static_cast<std::uint32_t>(n.size()));
    s += n;
    s += '\0';
    return *this;
  }
  Bytes& raw(const std::string& r) {
    s += r;
    return *this;
  }
};

TEST(KRecordFormat, GoldenRecordOfAFolderWithOneEmptyFile) {
  KFolder root("7");
  root.CreateFile("ChannelID");

  Bytes expected;
  // Root "7" carries its path checksum twice, since a root repeats its own as parent. It has kind
  // 0 and size 30 + 1 + 18 = 49 for a one-letter name and one directory entry, followed by a child
  // count of 1.
  expected.mark('[').crc("\\\\7\\").crc("\\\\7\\").i32(0).i32(30 + 1 + 18).name("7").i32(1);
  expected.mark('(').crc("\\\\7\\ChannelID").crc("\\\\7\\").i32(1).i32(26 + 9).mark(')');
  expected.crc("\\\\7\\").mark(']');
  // The file's own node repeats the entry's header fields; with no data its size is 26 + 9 = 35
  // and the trailer follows the name.
  expected.mark('[').crc("\\\\7\\ChannelID").crc("\\\\7\\").i32(1).i32(35).name("ChannelID");
  expected.crc("\\\\7\\ChannelID").mark(']');
  EXPECT_EQ(SerializeRecord(root), expected.s);

  KFolder read;
  ASSERT_TRUE(ParseRecord(expected.s.data(), expected.s.size(), read));
  EXPECT_STREQ(read.GetName(), "7");
  ASSERT_EQ(read.Children().size(), 1u);
  ASSERT_NE(read.Children()[0].file, nullptr);
  EXPECT_STREQ(read.Children()[0].GetName(), "ChannelID");
}

TEST(KRecordFormat, FilesComeBeforeFoldersAndSubtreesFollowTheirFolder) {
  KFolder root("1");
  root.GetFolder("ChannelNames")->GetFile("NameCount")->WriteInt(2);
  root.GetFile("ShellModelID")->WriteId(42);
  const std::string bytes = SerializeRecord(root);
  const auto at = [&](const char* text) { return bytes.find(text); };
  // ShellModelID is created after the folder yet must come first, and NameCount's node must follow
  // its folder's node.
  EXPECT_LT(at("ShellModelID"), at("ChannelNames"));
  EXPECT_LT(at("ChannelNames"), at("NameCount"));

  KFolder read;
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), read));
  KFile* count = read.GetFolder("ChannelNames")->GetFile("NameCount");
  EXPECT_EQ(count->ReadInt(), 2);
  EXPECT_EQ(read.GetFile("ShellModelID")->ReadId(), 42u);
}

TEST(KRecordFormat, RandomTreesRoundTrip) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    KFolder root(std::to_string(seed).c_str());
    FillRandomTree(root, random, 4);
    const std::string bytes = SerializeRecord(root);
    KFolder read;
    ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), read)) << seed;
    // Serializing the parsed tree must reproduce every byte, so names, order, kinds and data all
    // survive.
    EXPECT_EQ(SerializeRecord(read), bytes) << seed;
  }
}

// A small record with file data, a sub-folder and an empty file; returns its bytes and the data range.
std::string SmallRecord() {
  KFolder root("12345");
  root.GetFile("ChannelID")->Write("DATA", 4);
  root.GetFolder("ChannelNames")->CreateFile("MapNames");
  root.CreateFile("Empty");
  return SerializeRecord(root);
}

TEST(KRecordFormat, EveryOneByteCorruptionFailsCleanlyOutsideFileData) {
  const std::string good = SmallRecord();
  const std::size_t data = good.find("DATA");
  ASSERT_NE(data, std::string::npos);
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Data bytes are exempt: the layout checks paths, kinds and sizes, so a changed data byte may
    // still parse.
    const bool inData = i >= data && i < data + 4;
    for (int value = 0; value < 256; ++value) {
      if (static_cast<char>(value) == good[i]) continue;
      std::string bad = good;
      bad[i] = static_cast<char>(value);
      KFolder read;
      const bool parsed = ParseRecord(bad.data(), bad.size(), read);
      if (!inData) {
        ASSERT_FALSE(parsed) << "byte " << i << " value " << value;
      }
    }
  }
}

TEST(KRecordFormat, EveryTruncationFails) {
  const std::string good = SmallRecord();
  for (std::size_t n = 0; n < good.size(); ++n) {
    KFolder read;
    EXPECT_FALSE(ParseRecord(good.data(), n, read)) << n;
  }
  KFolder read;
  EXPECT_FALSE(ParseRecord(nullptr, 10, read));
}

TEST(KRecordFormat, HostileCountsAndLengthsFailWithoutHugeAllocations) {
  // A folder header that claims two billion children, then a name that claims two billion bytes.
  Bytes manyChildren;
  // Size 49 and name "7" are valid, but 0x7FFFFFFF entries of 18 bytes each far exceed the bytes
  // that remain.
  manyChildren.mark('[').crc("\\\\7\\").crc("\\\\7\\").i32(0).i32(49).name("7").i32(0x7FFFFFFF);
  Bytes longName;
  longName.mark('[').crc("\\\\7\\").crc("\\\\7\\").i32(0).i32(49).i32(0x7FFFFFFF).raw("7");
  Bytes negativeName;
  // Read as a signed 32-bit length, 0xFFFFFFFF is -1.
  negativeName.mark('[').crc("\\\\7\\").crc("\\\\7\\").i32(0).i32(49).i32(0xFFFFFFFF).raw("7");
  Bytes fileRoot;  // a record's root must be a folder
  // A well-formed empty file node of size 26 + 1 = 27, rejected only because it is the root.
  fileRoot.mark('[').crc("7").crc("7").i32(1).i32(27).name("7").crc("7").mark(']');
  for (const Bytes* b : {&manyChildren, &longName, &negativeName, &fileRoot}) {
    KFolder read;
    EXPECT_FALSE(ParseRecord(b->s.data(), b->s.size(), read));
  }
}

TEST(KRecordFormat, NestingDeeperThanTheLimitFails) {
  auto chain = [](int depth) {
    KFolder root("1");
    KFolder* folder = &root;
    for (int i = 0; i < depth; ++i) folder = folder->GetFolder("d");
    return SerializeRecord(root);
  };
  KFolder shallow, deep;
  // chain(n) nests n folders named "d" below the root, so tooDeep exceeds kMaxRecordDepth by one.
  const std::string ok = chain(50), tooDeep = chain(kMaxRecordDepth + 1);
  EXPECT_TRUE(ParseRecord(ok.data(), ok.size(), shallow));
  EXPECT_FALSE(ParseRecord(tooDeep.data(), tooDeep.size(), deep));
}

}  // namespace
