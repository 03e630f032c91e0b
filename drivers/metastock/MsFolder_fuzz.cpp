// Drives whole MetaStock folders through the folder layer: a valid folder (three securities) is
// changed by the input, then opened, read, edited, created, deleted and saved as a user of the
// driver would, and read again.
//
// Input: a sequence of chunks, each a kind byte and two bytes a, b. The file of a chunk is kind %
// 20: 0 master, 1 emaster, 2 xmaster, 3..10 f1.dat..f8.dat, 11..18 f1.dop..f8.dop, 19 none.
// Below 128 the chunk replaces the file by the next (a | b << 8) bytes; from 128 on it flips bits
// of the file at offset (a | b << 8) with the next four bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "drivers/metastock/NvMetaStockDB.h"

namespace fs = std::filesystem;

namespace {

std::string FileOfKind(int kind) {
  switch (kind) {
    case 0:
      return "master";
    case 1:
      return "emaster";
    case 2:
      return "xmaster";
    default:
      break;
  }
  if (kind <= 10) return "f" + std::to_string(kind - 2) + ".dat";
  if (kind <= 18) return "f" + std::to_string(kind - 10) + ".dop";
  return {};
}

// The valid folder the inputs start from, written once by the folder layer itself.
const std::map<std::string, std::string>& BaseFolder() {
  static const std::map<std::string, std::string> files = [] {
    const std::string folder = "/tmp/metastock_folder_fuzzer_base_" + std::to_string(getpid()) + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
      NvMetaStockDB db;
      db.SetFolder(folder);
      db.CreateEmaster();
      for (const char* name : {"ONE", "TWO", "A LONG NAME OF THE THIRD"}) {
        db.CreateTable(name);
        NvMetaStockTable& table = db.TableAt(db.IndexOf(name));
        table.Load();
        for (double date = 38000; date < 38010; ++date) table.CreateRecord(date);
        db.SaveTable(db.IndexOf(name));
      }
    }
    std::map<std::string, std::string> bytes;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(folder);
    return bytes;
  }();
  return files;
}

void WriteFolder(const std::string& folder, const std::uint8_t* data, std::size_t size) {
  std::map<std::string, std::string> files = BaseFolder();
  while (size >= 3) {
    const std::string name = FileOfKind(data[0] % 20);
    const bool patch = data[0] >= 128;
    const std::size_t number = std::size_t(data[1]) | (std::size_t(data[2]) << 8);
    data += 3, size -= 3;
    const std::size_t length = std::min(patch ? std::size_t(4) : number, size);
    if (!name.empty()) {
      std::string& file = files[name];
      if (!patch) file.assign(reinterpret_cast<const char*>(data), length);
      for (std::size_t i = 0; patch && i < length && number + i < file.size(); ++i) file[number + i] ^= char(data[i]);
    }
    data += length, size -= length;
  }
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) std::ofstream(folder + name, std::ios::binary) << bytes;
}

// Reads every table whole, as the explorer's grid and chart do.
void ReadAll(NvMetaStockDB& db) {
  std::vector<double> buffer;
  for (int i = 0; i < db.NumTables(); ++i) {
    if (!db.OpenTable(db.TableAt(i).Name())) continue;
    NvMetaStockTable& table = db.TableAt(i);  // found after the open, which may read the index again
    const int rows = table.NumRecordsInRange(table.FirstDate(), table.LastDate());
    buffer.assign(std::size_t(std::max(rows, 1)), 0.0);
    table.GetDates(table.FirstDate(), table.LastDate(), buffer.data(), rows);
    for (int c = 0; c < table.NumColumns(); ++c)
      table.GetColumnAt(c, table.FirstDate(), table.LastDate(), buffer.data(), rows);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = "/tmp/metastock_folder_fuzzer_" + std::to_string(getpid()) + "/";
  WriteFolder(folder, data, size);
  {
    NvMetaStockDB db;
    db.SetFolder(folder);
    if (db.Load()) {
      ReadAll(db);
      if (db.NumTables() > 0) {
        NvMetaStockTable& first = db.TableAt(0);
        if (first.Load()) {
          first.CreateRecord(40000.0);
          first.SetColumnAt(0, 40000.0, 40000.0, std::vector<double>{1.5}.data(), 1);
          first.SetComment("CTFrequency", "I");
        }
        db.SaveTable(0);
      }
      db.CreateTable("FUZZ");
      if (db.NumTables() > 1) db.DeleteTable(db.TableAt(1).Name());
      db.Save();
    }
  }
  {
    NvMetaStockDB reopened;  // what was written must read back
    reopened.SetFolder(folder);
    if (reopened.Load()) ReadAll(reopened);
  }
  fs::remove_all(folder);
  return 0;
}
