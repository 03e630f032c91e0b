/*
 * Tests the in-memory record tree. KFile is a byte buffer with a single position: typed writes
 * append at it, reads past the end give failure values, and writing in the middle truncates after
 * the written bytes. KFolder keeps its children in insertion order under case-sensitive names that
 * are unique across files and folders, and builds backslash paths from the root's name.
 */
#include "engine/store/KFolder.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(KFile, WritesAndReadsTypedValuesInOrder) {
  KFile file("Values");
  EXPECT_TRUE(file.WriteInt(-7));
  EXPECT_TRUE(file.WriteDouble(2.5));
  EXPECT_TRUE(file.WriteBool(true));
  EXPECT_TRUE(file.WriteId(18446744073709551615u));
  EXPECT_TRUE(file.WriteString("name"));
  // 4 (int) + 8 (double) + 1 (bool) + 8 (id) + 4 (string length) + 5 ("name" and its NUL) = 30
  // bytes.
  EXPECT_EQ(file.GetSize(), 4 + 8 + 1 + 8 + 4 + 5);
  file.Seek(0);
  EXPECT_EQ(file.ReadInt(), -7);
  EXPECT_EQ(file.ReadDouble(), 2.5);
  EXPECT_TRUE(file.ReadBool());
  EXPECT_EQ(file.ReadId(), 18446744073709551615u);
  EXPECT_STREQ(file.ReadString(), "name");
  EXPECT_EQ(file.GetPosition(), file.GetSize());
  EXPECT_FALSE(file.ReadBool());
}

TEST(KFile, ShortAndEmptyReadsGiveFailureValues) {
  KFile file;
  EXPECT_STREQ(file.GetName(), "UntitledFile");
  EXPECT_EQ(file.ReadInt(), 0);
  const char three[] = {1, 2, 3};
  file.Write(three, 3);
  file.Seek(0);
  // The failed four-byte read still moves the position to the end, 3.
  EXPECT_EQ(file.ReadInt(), 0);  // three bytes left
  EXPECT_EQ(file.GetPosition(), 3);
  EXPECT_FALSE(file.Write(three, 0));

  KFile text;
  // An empty string writes only its zero length and reports false.
  EXPECT_FALSE(text.WriteString(""));
  EXPECT_EQ(text.GetSize(), 4);
  EXPECT_EQ(std::memcmp(text.GetData(), "\0\0\0\0", 4), 0);
  text.Seek(0);
  EXPECT_EQ(text.ReadString(), nullptr);
  EXPECT_FALSE(text.WriteString(nullptr));
}

TEST(KFile, WriteInTheMiddleEndsTheFileAndSeekBeyondEndKeepsSize) {
  KFile file;
  file.WriteInt(1);
  file.WriteInt(2);
  // Writing one byte at position 2 ends the file after it, so the size drops from 8 to 3.
  file.Seek(2);
  file.Write("x", 1);
  EXPECT_EQ(file.GetSize(), 3);
  EXPECT_TRUE(file.Seek(10));
  EXPECT_EQ(file.GetSize(), 3);
  char c;
  EXPECT_FALSE(file.Read(&c, 1));
  // Writing at position 10 grows the size to 11.
  file.Write("y", 1);
  EXPECT_EQ(file.GetSize(), 11);
  EXPECT_FALSE(file.Seek(-1));
}

TEST(KFile, DamagedStringLengthNeverReadsPastTheBuffer) {
  // One byte too short for the NUL, longer than the data, negative, and the largest int.
  for (std::int32_t length : {5, 6, 100, -1, 2147483647}) {
    KFile file;
    file.WriteInt(length);
    file.Write("abcde", 5);  // no NUL inside the file
    file.Seek(0);
    EXPECT_EQ(file.ReadString(), nullptr) << length;
  }
}

TEST(KFolder, NamesAreUniqueAcrossKindsAndGetReplacesTheOtherKind) {
  KFolder root("7");
  KFolder* sub = root.CreateFolder("sub");
  ASSERT_NE(sub, nullptr);
  sub->GetFile("inner")->WriteInt(1);
  EXPECT_EQ(root.CreateFile("sub"), nullptr);
  EXPECT_EQ(root.CreateFolder("sub"), nullptr);

  // The child count stays 1 because the file takes the folder's place.
  KFile* file = root.GetFile("sub");  // replaces the folder by a new empty file
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetSize(), 0);
  EXPECT_EQ(root.Children().size(), 1u);
  EXPECT_EQ(root.GetFile("sub"), file);
  // GetFolder in turn puts a folder in the file's place, so Find sees no file.
  EXPECT_NE(root.GetFolder("sub"), nullptr);
  EXPECT_EQ(root.Find("sub")->file, nullptr);
  EXPECT_EQ(root.Find("Sub"), nullptr);  // case-sensitive

  root.CreateFile("a");
  root.CreateFile("b");
  EXPECT_TRUE(root.Remove("a"));
  EXPECT_FALSE(root.Remove("a"));
  // Index 0 is still "sub"; removing "a" leaves "b" after it.
  EXPECT_STREQ(root.Children()[1].GetName(), "b");
}

TEST(KFolder, PathsOfFoldersAndFiles) {
  KFolder root("7");
  KFolder* sub = root.GetFolder("ChannelNames");
  // A root path is two backslashes, the name and a closing backslash; a file's path has no closing
  // backslash, and a parentless file's path is just its name.
  EXPECT_EQ(root.GetPath(), "\\\\7\\");
  EXPECT_EQ(sub->GetPath(), "\\\\7\\ChannelNames\\");
  EXPECT_EQ(sub->GetFile("MapIDs")->GetPath(), "\\\\7\\ChannelNames\\MapIDs");
  EXPECT_EQ(KFile("Loose").GetPath(), "Loose");
  EXPECT_STREQ(KFolder().GetName(), "UntitledFolder");
}
