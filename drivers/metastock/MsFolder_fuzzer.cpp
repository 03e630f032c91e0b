// Drives whole MetaStock folders made of arbitrary bytes through the folder layer: the input is cut
// into files (MASTER, EMASTER, XMASTER and data and column files of numbers 1 to 8), which are
// opened, read, edited, created, deleted and saved as a user of the driver would.
//
// Input: a sequence of chunks, each a kind byte, a 16-bit length and that many bytes. Kind % 20:
// 0 master, 1 emaster, 2 xmaster, 3..10 f1.dat..f8.dat, 11..18 f1.dop..f8.dop, 19 ignored.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "NvMetaStockDB.h"

namespace fs = std::filesystem;

namespace {

std::string FileOfKind(int kind) {
  switch (kind) {
    case 0: return "master";
    case 1: return "EMASTER";
    case 2: return "xmaster";
    default: break;
  }
  if (kind <= 10) return "F" + std::to_string(kind - 2) + ".DAT";
  if (kind <= 18) return "f" + std::to_string(kind - 10) + ".dop";
  return {};
}

void WriteFolder(const std::string& folder, const std::uint8_t* data, std::size_t size) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  while (size >= 3) {
    const std::string name = FileOfKind(data[0] % 20);
    std::size_t length = std::size_t(data[1]) | (std::size_t(data[2]) << 8);
    data += 3, size -= 3;
    length = std::min(length, size);
    if (!name.empty()) {
      if (std::FILE* f = std::fopen((folder + name).c_str(), "wb")) {
        std::fwrite(data, 1, length, f);
        std::fclose(f);
      }
    }
    data += length, size -= length;
  }
}

// Reads every table whole, as the explorer's grid and chart do.
void ReadAll(NvMetaStockDB& db) {
  std::vector<double> buffer;
  for (int i = 0; i < db.NumTables(); ++i) {
    NvMetaStockTable& table = db.TableAt(i);
    if (!db.OpenTable(table.Name())) continue;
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
