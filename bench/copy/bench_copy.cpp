// Copies tables with NvCopyTable, and makes the plain calls that any copy needs in the same run:
// the source's dates and columns read, and the destination written (Access: one SetData over its
// records; MetaStock: its dates and each column, saved by CloseTable). What the copy adds beyond
// them (the exact column layout, reading the old content to put back on failure, reading the
// saved dates back) is the ratio. Prints the best of five rounds of each (aim: within 1.5x).
//
// Usage: bench_copy [folder]   (default: a fresh folder below /tmp, removed afterwards)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "libs/dtmgr/NvDtMgr.h"

namespace fs = std::filesystem;
using bench::Fail;

namespace {

constexpr double kNo = std::numeric_limits<double>::infinity();
constexpr int kRounds = 5;
constexpr int kAccessTables = 20;
constexpr int kRecords = 5000;
constexpr int kMetaStockCopies = 16;
const char* const kColumns[] = {"Open", "High", "Low", "Close", "Volume"};

// The best times of the copy and the plain calls, rounds of the two alternating so that both meet
// the same load of the machine, each round on the fresh copy that prepare makes.
struct Times {
  double copy = 1e300, plain = 1e300;
};

template <class P, class F>
Times Best(P prepare, F round) {
  Times best;
  for (int r = 0; r < kRounds; ++r)
    for (bool plain : {false, true}) {
      prepare();
      double& time = plain ? best.plain : best.copy;
      time = std::min(time, bench::Seconds([&] { round(plain); }));
    }
  return best;
}

std::vector<std::string> Tables(const char* s, const char* d) {
  std::vector<std::string> names;
  char name[300];
  for (int i = 0; i < NumTables(s, d); ++i)
    if (GetTableName(s, d, i, name, sizeof name) > 0) names.emplace_back(name);
  return names;
}

// The plain copy: the source read whole, the destination written whole.
struct Read {
  std::vector<double> dates;
  std::vector<std::vector<double>> columns;
};

Read ReadWhole(const char* s, const char* d, const char* t) {
  Read read;
  if (OpenTable(s, d, t) != 1) Fail(std::string("cannot open ") + t);
  const double first = FirstDateTime(s, d, t), last = LastDateTime(s, d, t);
  const int n = NumRecords(s, d, t, first, last);
  read.dates.resize(std::size_t(n));
  if (GetDates(s, d, t, first, last, read.dates.data(), n) <= 0) Fail(std::string("cannot read ") + t);
  for (const char* c : kColumns) {
    read.columns.emplace_back(std::size_t(n));
    if (GetColumn(s, d, t, c, first, last, read.columns.back().data(), n) <= 0) Fail(std::string("cannot read ") + t);
  }
  return read;
}

void PlainAccessCopy(const char* s, const char* d, const char* from, const char* to) {
  const Read read = ReadWhole(s, d, from);
  std::vector<double> block(read.dates);
  for (const auto& c : read.columns) block.insert(block.end(), c.begin(), c.end());
  if (OpenTable(s, d, to) != 1 ||
      SetData(s, d, to, "Date,Open,High,Low,Close,Volume", std::min(read.dates.front(), FirstDateTime(s, d, to)),
              std::max(read.dates.back(), LastDateTime(s, d, to)), block.data(), int(block.size())) != 1)
    Fail(std::string("cannot write ") + to);
}

void PlainMetaStockCopy(const char* s, const char* d, const char* from, const char* to) {
  Read read = ReadWhole(s, d, from);
  const int n = int(read.dates.size());
  if (OpenTable(s, d, to) != 1 ||
      SetDates(s, d, to, std::min(read.dates.front(), FirstDateTime(s, d, to)),
               std::max(read.dates.back(), LastDateTime(s, d, to)), read.dates.data(), n) <= 0)
    Fail(std::string("cannot write ") + to);
  for (std::size_t j = 0; j < read.columns.size(); ++j)
    if (SetColumn(s, d, to, kColumns[j], read.dates.front(), read.dates.back(), read.columns[j].data(), n) <= 0)
      Fail(std::string("cannot write ") + to);
  if (CloseTable(s, d, to) != 1) Fail(std::string("cannot save ") + to);
}

void Copy(const char* s, const char* d, const std::string& from, const std::string& to) {
  if (NvCopyTable(s, d, from.c_str(), s, d, to.c_str()) != 1) Fail("cannot copy " + from + " to " + to);
}

void Report(const char* what, const Times& times) {
  std::printf("%-10s NvCopyTable %.3f s, plain calls %.3f s, ratio %.2f\n", what, times.copy, times.plain,
              times.copy / times.plain);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work("bench_copy", argc, argv);
  const fs::path& folder = work.Path();
  for (const char* driver : {"Access", "MetaStockDrv"})
    if (OpenModule(bench::ProgramFile(std::string("DataDrv/") + driver + ".so").c_str()) != 1)
      Fail(std::string("cannot load ") + driver);

  // Access: each source over a destination of other dates and values, in a round of all, on a
  // fresh copy of the file each round.
  const char* access = "MS Access";
  const std::string pristine = (folder / "pristine.mdb").string(), file = (folder / "copy.mdb").string();
  if (OpenServer(access) != 1 || CreateDatabase(access, pristine.c_str()) != 1) Fail("cannot create " + pristine);
  for (int t = 0; t < 2 * kAccessTables; ++t) {
    std::vector<double> block(std::size_t(kRecords) * 6);
    for (int i = 0; i < kRecords; ++i) {
      block[std::size_t(i)] = 30000 + i + (t % 2) * 100;
      for (int c = 1; c < 6; ++c) block[std::size_t(i + kRecords * c)] = t + c + i * 0.01;
    }
    const std::string name = (t % 2 ? "D" : "S") + std::to_string(t / 2);
    if (CreateTable(access, pristine.c_str(), name.c_str()) != 1 ||
        SetData(access, pristine.c_str(), name.c_str(), "Date,Open,High,Low,Close,Volume", kNo, kNo, block.data(),
                int(block.size())) != 1)
      Fail("cannot write " + name);
  }
  CloseTable(access, pristine.c_str(), nullptr);  // the file leaves the server
  const auto freshFile = [&] {
    CloseTable(access, file.c_str(), nullptr);
    fs::copy_file(pristine, file, fs::copy_options::overwrite_existing);
    if (OpenDatabase(access, file.c_str()) != 1) Fail("cannot open " + file);
  };
  const auto accessRound = [&](bool plain) {
    for (int t = 0; t < kAccessTables; ++t) {
      const std::string from = "S" + std::to_string(t), to = "D" + std::to_string(t);
      plain ? PlainAccessCopy(access, file.c_str(), from.c_str(), to.c_str()) : Copy(access, file.c_str(), from, to);
    }
  };
  const Times accessTimes = Best(freshFile, accessRound);

  // MetaStock: the sample folder's securities, each copied over destinations that hold another
  // one's quotes, on a fresh copy of the folder each round.
  const char* metastock = "MetaStock";
  const std::string quotes = (folder / "quotes").string() + "/", model = (folder / "model").string() + "/";
  fs::create_directories(model);
  fs::copy(SAMPLE_FOLDER, model);
  if (OpenServer(metastock) != 1 || OpenDatabase(metastock, model.c_str()) != 1) Fail("cannot open " + model);
  const std::vector<std::string> securities = Tables(metastock, model.c_str());
  for (int k = 0; k < kMetaStockCopies; ++k) {
    const std::string to = "D" + std::to_string(k);
    if (CreateTable(metastock, model.c_str(), to.c_str()) != 1) Fail("cannot create " + to);
    Copy(metastock, model.c_str(), securities[std::size_t(k + 1) % securities.size()], to);
  }
  CloseDatabase(metastock, model.c_str());
  const auto freshFolder = [&] {
    CloseDatabase(metastock, quotes.c_str());
    fs::remove_all(quotes);
    fs::create_directories(quotes);
    fs::copy(model, quotes);
    if (OpenDatabase(metastock, quotes.c_str()) != 1) Fail("cannot open " + quotes);
  };
  const auto metastockRound = [&](bool plain) {
    for (int k = 0; k < kMetaStockCopies; ++k) {
      const std::string& from = securities[std::size_t(k) % securities.size()];
      const std::string to = "D" + std::to_string(k);
      plain ? PlainMetaStockCopy(metastock, quotes.c_str(), from.c_str(), to.c_str())
            : Copy(metastock, quotes.c_str(), from, to);
    }
  };
  const Times metastockTimes = Best(freshFolder, metastockRound);
  CloseServer(metastock);
  CloseServer(access);
  CloseModule(nullptr);

  std::printf("best of %d: %d Access tables of %d records, %d MetaStock securities of the sample's, 5 columns each\n",
              kRounds, kAccessTables, kRecords, kMetaStockCopies);
  Report("Access", accessTimes);
  Report("MetaStock", metastockTimes);
  std::printf("aim: within 1.5x\n");
  return 0;
}
