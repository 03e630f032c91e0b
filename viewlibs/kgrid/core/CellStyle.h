#pragma once

// A cell's style: only the attributes set on the cell are included; the rest come from the grid's
// standard style when read.

#include "viewlibs/kgrid/core/GridCodes.h"
#include "viewlibs/kgrid/core/NumberFormat.h"

#include <array>
#include <optional>
#include <string>

namespace kgrid {

struct CellStyle {
  std::optional<std::string> face;
  std::optional<int> points;
  std::optional<Colour> textColour;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> strikeout;
  std::optional<Colour> interior;
  std::array<std::optional<Border>, 4> borders;  // by BorderSide
  std::optional<HAlign> horizontal;
  std::optional<VAlign> vertical;
  std::optional<bool> wrap;
  std::optional<int> orientationTenths;
  std::optional<NumberFormat> format;
  std::optional<bool> editable;
  auto operator<=>(const CellStyle&) const = default;
};

// Every attribute of a cell, the standard style filled in.
struct ResolvedStyle {
  std::string face = "Arial";
  int points = 10;
  Colour textColour = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  Colour interior = SystemColour(kSysWindow);
  std::array<Border, 4> borders{};
  HAlign horizontal = HAlign::Left;
  VAlign vertical = VAlign::Top;
  bool wrap = false;
  int orientationTenths = 0;
  NumberFormat format;
  bool editable = true;
};

ResolvedStyle Resolve(const ResolvedStyle& standard, const CellStyle& cell);

}  // namespace kgrid
