// Opens arbitrary bytes as an .mdb through the layer and the store and runs reads and writes on
// them: a damaged or foreign file must give failure results, never a crash, and a refused file
// must stay byte for byte. The first input byte chooses the bytes: odd takes the input as the
// whole file, even patches a valid store file (series, comments, data) past its header.
#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNo = std::numeric_limits<double>::infinity();

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A small valid store file, made once.
const std::string& Template() {
  static const std::string bytes = [] {
    const std::string path = "/tmp/dao_fuzz_template_" + std::to_string(getpid()) + ".mdb";
    std::remove(path.c_str());
    {
      NvTimeSeriesDaoDB file;
      file.SetName(path);
      file.Open();
      for (const char* name : {"IBM", "MSFT"}) {
        file.CreateSeries(name);
        NvTimeSeriesDaoTable* series = file.Find(name);
        series->Open();
        series->AddColumn("Close");
        const double rows[] = {1, 2, 3, 10.5, 11.5, 12.5};
        series->SetData("Date,Close", kNo, kNo, rows, 6);
        file.SetCommentText(name, "Symbol", name);
      }
    }
    std::string made = ReadAll(path);
    std::remove(path.c_str());
    return made;
  }();
  return bytes;
}

void ExerciseLayer(const std::string& path) {
  dao::Database db;
  try {
    db.Open(path);
    for (int i = 0; i < db.TableDefCount() && i < 16; ++i) {
      const dao::TableInfo table = db.TableDefInfo(i);
      if (table.attributes & dao::kTableSystem) continue;
      dao::TableDef def(db);
      def.Open(table.name);
      for (int f = 0; f < def.FieldCount(); ++f) def.Field(f);
      dao::Recordset rs(db);
      rs.Open(table.name);
      if (def.IndexCount() > 0) rs.SetIndex(def.Index(0).name);
      for (int n = 0; n < 64 && rs.RecordCount() > 0; ++n) {
        if (n == 0)
          rs.MoveFirst();
        else
          rs.MoveNext();
        if (rs.IsEOF()) break;
        for (int f = 0; f < rs.FieldCount(); ++f) rs.GetValue(f);
      }
    }
  } catch (const dao::DaoError&) {
  }
}

void ExerciseStore(const std::string& path) {
  NvTimeSeriesDaoDB file;
  file.SetName(path);
  if (!file.Open()) return;
  const std::vector<std::string> names = file.Names();
  for (const std::string& name : names) {
    NvTimeSeriesDaoTable* series = file.Find(name);
    if (!series || !series->Open()) continue;
    double dates[8], values[8], block[16];
    series->GetDates(kNo, kNo, dates, 8);
    series->GetDates(1.5, 2.5, dates, 8);
    if (auto column = series->GetColumnName(0)) {
      series->GetColumn(column->c_str(), 0, 5, values, 8);
      series->GetData(("Date," + *column).c_str(), 2, kNo, block, 16);
    }
    series->NumRecords(0, 2);
    series->AddRecord(4);
    series->SetValue(4, "Close", 1);
    series->DeleteRange(3, 4);
    file.GetCommentText(name.c_str(), "Symbol");
    file.SetCommentText(name.c_str(), "Country", "US");
  }
  file.CreateSeries("Fuzz");
  file.NumComments();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static unsigned run = 0;
  const std::string path = "/tmp/dao_fuzz_" + std::to_string(getpid()) + "_" + std::to_string(run++ % 2) + ".mdb";
  std::string bytes;
  if (data[0] & 1) {
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    bytes = Template();
    // Patches of (2-byte offset, 1 byte value) past SQLite's 100-byte header.
    for (size_t i = 1; i + 3 <= size; i += 3) {
      const size_t offset = 100 + ((size_t{data[i]} << 8 | data[i + 1]) % (bytes.size() - 100));
      bytes[offset] = static_cast<char>(data[i + 2]);
    }
  }
  WriteAll(path, bytes);
  const bool ours = bytes.size() >= 100 && bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0 &&
                    bytes.compare(68, 4, "NVDM") == 0;
  ExerciseLayer(path);
  ExerciseStore(path);
  if (!ours && ReadAll(path) != bytes) __builtin_trap();  // a refused file was written
  std::remove(path.c_str());
  std::remove((path + "-journal").c_str());
  return 0;
}
