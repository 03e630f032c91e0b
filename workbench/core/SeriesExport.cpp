/*
 * Turns a series' observations and forecasts, or a history table, into rows of a date plus
 * numbers, formats them as a header line and data lines, and writes the text to disk. ExportNumber
 * formats numbers with std::to_chars, which ignores the process locale. ExportText joins captions
 * and rows with the layout's separator. WriteExportFile writes a hidden temporary file beside the
 * target and renames it over the target.
 */
#include "workbench/core/SeriesExport.h"

#include "engine/core/KChannel.h"
#include "engine/model/KHistoryTable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

std::vector<ExportRow> TableExportRows(const KChannel& input, const KChannel* output) {
  std::vector<ExportRow> rows;
  // Rows keep input order, then output order; nothing sorts them, so the forecasts follow the
  // observations even where their dates overlap.
  for (int i = 0; i < input.NumObservations(); ++i) rows.push_back({input.GetDate(i), {input.GetValue(i), 0}});
  for (int i = 0; output && i < output->NumForecasts(); ++i)
    rows.push_back({output->GetForecastDate(i), {output->GetForecastValue(i), 1}});
  return rows;
}

std::vector<ExportRow> HistoryExportRows(const KHistoryTable& history) {
  std::vector<ExportRow> rows;
  for (int i = 0; i < history.NumRows(); ++i)
    rows.push_back({history.GetDate(i), {history.GetValue(i), history.GetForecast(i), history.GetHalfWidth(i)}});
  return rows;
}

std::string ExportNumber(double value, int width, int precision) {
  // Any non-finite value, the missing value included, becomes width blanks; a width of 0 or less
  // gives an empty field.
  if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
  char buffer[64];
  // General format with precision significant digits, as %g does: 1.0/3.0 at 10 gives
  // "0.3333333333" and 1e21 gives "1e+21".
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision).ptr;
  std::string text(buffer, end);
  // Left-pads to width, so "12.5" at width 10 gains six blanks; a longer text is kept whole.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string ExportText(const ExportLayout& layout, const std::vector<ExportRow>& rows,
                       const std::function<std::string(double)>& dateText) {
  // A fixed-width layout is recognised by width equalling precision, as in the 10/10 text exports.
  const bool fixed = layout.width == layout.precision;
  std::string text;
  for (std::size_t i = 0; i < layout.header.size(); ++i) {
    std::string caption = layout.header[i];
    // With precision 10, "date" gains six blanks to line up over the numbers; the last caption is
    // never padded.
    if (fixed && i + 1 < layout.header.size() && static_cast<int>(caption.size()) < layout.precision)
      caption.append(static_cast<std::size_t>(layout.precision) - caption.size(), ' ');
    if (i > 0) text += layout.separator;
    text += caption;
  }
  text += '\n';
  for (const ExportRow& row : rows) {
    // A non-finite date leaves the field empty without calling dateText.
    text += std::isfinite(row.date) ? dateText(row.date) : std::string();
    for (double number : row.numbers) {
      text += layout.separator;
      text += ExportNumber(number, layout.width, layout.precision);
    }
    text += '\n';
  }
  return text;
}

bool WriteExportFile(const std::string& path, const std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::random_device random;
  // The temporary sits in the target's folder, so the rename replaces the target in one step
  // within that filesystem.
  const fs::path temporary =
      target.parent_path() / ("." + target.filename().string() + "." + std::to_string(random()) + ".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.close();
    if (!out) {
      // errno can be zero after a stream failure; EIO then supplies the message.
      error = std::strerror(errno ? errno : EIO);
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code failure;
  fs::rename(temporary, target, failure);
  if (failure) {
    error = failure.message();
    // The removal reuses failure and its outcome is ignored, because error already holds the
    // rename's message.
    fs::remove(temporary, failure);
    return false;
  }
  return true;
}

std::string CsvSeparator(const std::string& decimalPoint) { return decimalPoint == "," ? ";" : ","; }
