// Files that are not the layer's own are refused before SQLite sees them, and stay byte for byte.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

using namespace dao;

namespace {

// Reads the whole file as bytes, so a case can compare the content before and after a refused
// open.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The first page of a Jet or ACE file as Access leaves it: version bytes, then the engine's name.
std::string AccessHeader(const char* engine) {
  // A whole page of zeros; the engine name goes at byte 4, where CheckFileHeader compares it.
  std::string page(2048, '\0');
  page.replace(0, 4, std::string("\x00\x01\x00\x00", 4));
  page.replace(4, 15, engine);
  page[0x14] = 1;
  return page;
}

// Returns the code that Open raised, or 0 when it opened, and expects a failed Open to leave the
// database closed.
int OpenError(const std::string& path) {
  Database db;
  try {
    db.Open(path);
  } catch (const DaoError& error) {
    EXPECT_FALSE(db.IsOpen());
    return error.Code();
  }
  return 0;
}

TEST(DaoFileCheck, ForeignFilesAreRefusedUntouched) {
  const auto folder = nvtest::TestFolder();
  sqlite3* plain = nullptr;
  // A valid SQLite file without the layer's application id, made before the cases so its entry
  // below writes nothing.
  const std::string plainPath = (folder / "plain-sqlite.mdb").string();
  ASSERT_EQ(sqlite3_open(plainPath.c_str(), &plain), SQLITE_OK);
  sqlite3_exec(plain, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
  sqlite3_close(plain);

  struct Case {
    const char* file;
    std::string bytes;
    int error;
    const char* says;
  } cases[] = {
      {"jet.mdb", AccessHeader("Standard Jet DB"), kErrAccessFile, "Jet"},
      {"ace.accdb", AccessHeader("Standard ACE DB"), kErrAccessFile, "ACE"},
      {"notes.mdb", "Date,Close\n2020-01-02,3.5\n", kErrUnrecognizedFormat, "not a database"},
      {"empty.mdb", "", kErrUnrecognizedFormat, "not a database"},
      {"short.mdb", "SQLite format 3", kErrUnrecognizedFormat, "not a database"},
      {"plain-sqlite.mdb", "", kErrUnrecognizedFormat, "not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (folder / c.file).string();
    // plain-sqlite.mdb keeps the file made above; its empty bytes are never written over it.
    if (std::string(c.file) != "plain-sqlite.mdb") WriteAll(path, c.bytes);
    const std::string before = ReadAll(path);
    // The modification time is compared too, so a write that left the same bytes would still show.
    struct stat was {};
    stat(path.c_str(), &was);
    Database db;
    try {
      db.Open(path);
      ADD_FAILURE() << "opened";
    } catch (const DaoError& error) {
      EXPECT_EQ(error.Code(), c.error);
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
    struct stat now {};
    stat(path.c_str(), &now);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    // A journal beside the file would mean SQLite had begun to write to it.
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    // Creating over it is refused as well.
    EXPECT_THROW(db.Create(path, ""), DaoError);
    EXPECT_EQ(ReadAll(path), before);
  }
}

TEST(DaoFileCheck, FoldersDevicesPipesAndMissingFilesAreRefused) {
  const auto folder = nvtest::TestFolder();
  const std::string pipe = (folder / "pipe.mdb").string();
  // A FIFO with no writer: the O_NONBLOCK open returns at once, so this case fails on the file
  // type and does not hang.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(OpenError(folder.string()), kErrCannotOpen);
  EXPECT_EQ(OpenError("/dev/null"), kErrCannotOpen);
  EXPECT_EQ(OpenError(pipe), kErrCannotOpen);
  EXPECT_EQ(OpenError((folder / "missing.mdb").string()), kErrCannotOpen);
  // Open runs CheckFileHeader first, whose open of an empty path fails with kErrCannotOpen.
  EXPECT_EQ(OpenError(""), kErrCannotOpen);
  Database db;
  EXPECT_THROW(db.Create("", ""), DaoError);  // SQLite would make a temporary database of it
  // None of the refused opens made a file at the missing path.
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.mdb"));
}

TEST(DaoFileCheck, OwnFilesOpenAfterCreate) {
  const std::string path = (nvtest::TestFolder() / "own.mdb").string();
  Database db;
  db.Create(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
  db.Close();
  EXPECT_EQ(OpenError(path), 0);
  Database twice;
  twice.Open(path);
  // A second Open on an open database raises and keeps the name of the first.
  EXPECT_THROW(twice.Open(path), DaoError);
  EXPECT_EQ(twice.Name(), path);
}

}  // namespace
