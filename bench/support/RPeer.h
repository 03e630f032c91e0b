// R as the peer of the engine's numerical work: bench/numeric/bench_numeric.R fits the ARIMA
// series of one file and scores the lagged correlations of another, and prints its seconds for
// each. The numeric and the pipeline benchmarks write both files with WriteRow.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace bench {

inline bool HasRscript() { return std::system("command -v Rscript >/dev/null 2>&1") == 0; }

// One line of values, each written to full precision.
inline void WriteRow(std::ofstream& out, const std::vector<double>& values) {
  char buffer[32];
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%.17g", values[i]);
    out << (i ? " " : "") << buffer;
  }
  out << '\n';
}

struct RSeconds {
  double arima = 0, correlation = 0;
};

// R's seconds for the ARIMA file ("p d q x..." rows) and the correlation file (the largest lag,
// then one series a row); nothing when R is missing or fails.
inline std::optional<RSeconds> RunRPeer(const std::filesystem::path& arima, const std::filesystem::path& correlation) {
  const std::string command = "Rscript '" BENCH_R_SCRIPT "' '" + arima.string() + "' '" + correlation.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  RSeconds seconds;
  int found = 0;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    found += std::sscanf(line, "arima_seconds %lf", &seconds.arima);
    found += std::sscanf(line, "correlation_seconds %lf", &seconds.correlation);
  }
  if (pclose(pipe) != 0 || found != 2) return std::nullopt;
  return seconds;
}

}  // namespace bench
