/*
 * Adapts a VSpreadView grid to the TableCells interface, so that the table sheet's logic reads
 * cell texts and typed flags from the grid. It parses dates and numbers with a QLocale. Strings
 * cross as UTF-8 in both directions. The locale is the application's default at the moment the
 * object is built, and the grid is held by reference. KTableView builds a short-lived GridCells on
 * the stack for each call.
 */
#pragma once

// The grid's cells as the table sheet reads them: texts as shown, typed dates and numbers in the
// user's locale.

#include "viewlibs/kgrid/VSpreadView.h"
#include "workbench/core/TableSheet.h"
#include "workbench/ui/TableDates.h"
#include "workbench/ui/TableNumbers.h"

#include <QLocale>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class GridCells : public TableCells {
 public:
  explicit GridCells(const VSpreadView& grid) : grid_(grid) {}
  std::string Text(int row, int col) const override { return grid_.GetText(row, col).toStdString(); }
  void VisitTexts(int col, int first, int last,
                  const std::function<bool(int row, std::string_view text)>& visit) const override {
    grid_.VisitTexts(col, first, last, visit);
  }
  std::string TrimUnicode(std::string_view text) const override { return FromUtf8(text).trimmed().toStdString(); }
  std::optional<double> ReadTypedDate(std::string_view text) const override {
    return ReadTableDate(FromUtf8(text), locale_);
  }
  std::optional<double> ReadTypedNumber(std::string_view text) const override {
    return ReadTableNumber(FromUtf8(text), locale_);
  }
  std::optional<double> ReadLocaleNumber(std::string_view text) const override {
    bool isNumber = false;
    // The ok flag separates a parsed zero from text that is not a number.
    const double number = locale_.toDouble(FromUtf8(text), &isNumber);
    return isNumber ? std::optional<double>(number) : std::nullopt;
  }
  // True when the locale's decimal separator is a point, as in en_US. False where it is a comma,
  // for example.
  bool PointIsDecimal() const override { return locale_.decimalPoint() == "."; }
  bool IsTyped(int row, int col) const override { return grid_.IsTyped(row, col); }

 private:
  static QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }

  const VSpreadView& grid_;
  const QLocale locale_;
};
