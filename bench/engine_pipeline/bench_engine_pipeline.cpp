// Times Calculate, SaveFile and LoadFile of a shell model over S generated daily series of N points
// (seeded random walk with a weekly season, each series following the one before at lag 2, weekends
// left out), for 5x250, 20x2500 and 50x5000. Beside the times it prints callgrind's instruction
// counts of each phase (when valgrind is installed) and R's time for the numerical work of the same
// calculation on the same data (ARIMA fits and lagged-correlation scoring) over ours. Then it times the
// calculation of 5x5000 and 5x40000 (best of three each) and prints the ratio of their costs per
// point: near 1 while the work grows with the length, 8 if it grew with its square.
//
// Usage: bench_engine_pipeline            all sizes, with R and callgrind
//        bench_engine_pipeline --per-point     only the cost per point of long series
//        bench_engine_pipeline S N --counted   one size, phases marked for callgrind (used internally)
#include <valgrind/callgrind.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/RPeer.h"
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"

namespace {

struct Times {
  double calculate = 0, save = 0, load = 0;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::filesystem::path WorkFolder() {
  auto folder = std::filesystem::temp_directory_path() / ("bench_engine_pipeline." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

// The input series as the R peer reads them: ARIMA rows "p d q x..." and the correlation file.
void WritePeerFiles(const KShellModel& model, const std::filesystem::path& arima, const std::filesystem::path& lags) {
  std::ofstream arimaOut(arima), lagsOut(lags);
  lagsOut << 10 << '\n';
  for (int k = 0; k < model.NumInputs(); ++k) {
    const KChannel* series = model.GetInput(k);
    std::vector<double> values(series->GetValues(), series->GetValues() + series->NumObservations());
    std::vector<double> row{1, 1, 0};
    row.insert(row.end(), values.begin(), values.end());
    bench::WriteRow(arimaOut, row);
    bench::WriteRow(lagsOut, values);
  }
}

// R's seconds for the numerical work; negative when Rscript is missing or fails.
double RunPeer(const std::filesystem::path& arima, const std::filesystem::path& lags) {
  if (!bench::HasRscript()) return -1;
  const auto r = bench::RunRPeer(arima, lags);
  return r ? r->arima + r->correlation : -1;
}

// One size: builds, calculates, saves and loads; callgrind collects each phase into its own dump.
Times RunSize(int seriesCount, int length, const std::filesystem::path& folder, double* peerSeconds) {
  Times times;
  const std::string path = (folder / ("model_" + std::to_string(seriesCount) + ".kmf")).string();
  std::filesystem::remove(path);
  std::vector<double> forecasts;
  {
    auto* model = new KShellModel();
    if (!AddGeneratedSeries(*model, seriesCount, length)) std::fprintf(stderr, "series refused\n");
    if (peerSeconds) {
      WritePeerFiles(*model, folder / "arima.txt", folder / "lags.txt");
      *peerSeconds = RunPeer(folder / "arima.txt", folder / "lags.txt");
    }
    auto start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    model->Calculate();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("calculate");
    times.calculate = Seconds(start);
    if (!model->IsFitted()) std::fprintf(stderr, "calculation did not fit\n");
    forecasts = AllForecasts(*model);

    start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    const bool saved = model->SaveFile(path.c_str());
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("save");
    times.save = Seconds(start);
    if (!saved) std::fprintf(stderr, "save failed\n");
    ClearObjects();
  }
  // Loading the whole file: the top model, then every record its forecasts reach.
  auto start = std::chrono::steady_clock::now();
  CALLGRIND_TOGGLE_COLLECT;
  auto* loaded = new KShellModel();
  const bool ok = loaded->LoadFile(path.c_str()) && AllForecasts(*loaded) == forecasts;
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("load");
  times.load = Seconds(start);
  if (!ok) std::fprintf(stderr, "load did not give the same forecasts\n");
  ClearObjects();
  return times;
}

// Instruction counts of the three phases from a callgrind run of this program on one size; empty
// when valgrind is missing or fails.
std::vector<long long> CallgrindCounts(const char* self, int seriesCount, int length,
                                       const std::filesystem::path& folder) {
  if (std::system("command -v valgrind >/dev/null 2>&1") != 0) return {};
  const std::string out = (folder / "callgrind.out").string();
  const std::string command = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + out + " '" +
                              self + "' " + std::to_string(seriesCount) + " " + std::to_string(length) +
                              " --counted >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<long long> counts;
  for (int dump = 1; dump <= 3; ++dump) {
    std::ifstream in(out + "." + std::to_string(dump));
    std::string line;
    long long total = -1;
    while (std::getline(in, line))
      if (line.rfind("totals:", 0) == 0) total = std::atoll(line.c_str() + 7);
    counts.push_back(total);
  }
  return counts;
}

// Best-of-three calculation times of 5x5000 and 5x40000 and the ratio of their costs per point.
void PrintCostPerPoint(const std::filesystem::path& folder) {
  const int shortLength = 5000, longLength = 40000, seriesCount = 5;
  double best[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    for (int run = 0; run < 3; ++run) {
      const double seconds = RunSize(seriesCount, k ? longLength : shortLength, folder, nullptr).calculate;
      if (run == 0 || seconds < best[k]) best[k] = seconds;
    }
  const double shortPerPoint = best[0] / (seriesCount * shortLength),
               longPerPoint = best[1] / (seriesCount * longLength);
  std::printf("\ncalc s, best of 3: %dx%d %.3f, %dx%d %.3f; cost per point %dx%d / %dx%d: %.2f (at most 3 wanted)\n",
              seriesCount, shortLength, best[0], seriesCount, longLength, best[1], seriesCount, longLength, seriesCount,
              shortLength, longPerPoint / shortPerPoint);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = WorkFolder();
  if (argc == 4 && std::string(argv[3]) == "--counted") {
    RunSize(std::atoi(argv[1]), std::atoi(argv[2]), folder, nullptr);
    std::filesystem::remove_all(folder);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--per-point") {
    PrintCostPerPoint(folder);
    std::filesystem::remove_all(folder);
    return 0;
  }
  const int sizes[][2] = {{5, 250}, {20, 2500}, {50, 5000}};
  std::printf("%-9s %12s %10s %10s %10s %16s %16s %16s\n", "series", "R numeric s", "calc s", "save s", "load s",
              "calc instr", "save instr", "load instr");
  for (const auto& size : sizes) {
    double peer = -1;
    const Times times = RunSize(size[0], size[1], folder, &peer);
    const std::vector<long long> counts = CallgrindCounts(argv[0], size[0], size[1], folder);
    char label[32];
    std::snprintf(label, sizeof label, "%dx%d", size[0], size[1]);
    std::printf("%-9s %12.3f %10.3f %10.3f %10.3f", label, peer, times.calculate, times.save, times.load);
    for (std::size_t i = 0; i < 3; ++i) std::printf(" %16lld", i < counts.size() ? counts[i] : -1LL);
    if (peer > 0) std::printf("   ratio R / ours (numerical part): %.2f", peer / times.calculate);
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf(
      "(above 1: ours is faster; -1: R or valgrind missing; the calculation also fits time steps and\n"
      " trends, so the ratio understates the numerical part)\n");
  PrintCostPerPoint(folder);
  std::filesystem::remove_all(folder);
  return 0;
}
