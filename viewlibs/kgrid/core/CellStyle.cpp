/*
 * Combines the grid's standard style with one cell's own attributes: each attribute the cell sets
 * replaces the standard value, and each one it leaves empty keeps the standard value.
 */
#include "viewlibs/kgrid/core/CellStyle.h"

namespace kgrid {

ResolvedStyle Resolve(const ResolvedStyle& standard, const CellStyle& cell) {
  ResolvedStyle r = standard;
  r.face = cell.face.value_or(r.face);
  r.points = cell.points.value_or(r.points);
  r.textColour = cell.textColour.value_or(r.textColour);
  r.bold = cell.bold.value_or(r.bold);
  r.italic = cell.italic.value_or(r.italic);
  r.underline = cell.underline.value_or(r.underline);
  r.strikeout = cell.strikeout.value_or(r.strikeout);
  r.interior = cell.interior.value_or(r.interior);
  // Borders are merged side by side, so a cell that sets only its bottom border keeps the
  // standard's other three.
  for (std::size_t i = 0; i < r.borders.size(); ++i) r.borders[i] = cell.borders[i].value_or(r.borders[i]);
  r.horizontal = cell.horizontal.value_or(r.horizontal);
  r.vertical = cell.vertical.value_or(r.vertical);
  r.wrap = cell.wrap.value_or(r.wrap);
  r.orientationTenths = cell.orientationTenths.value_or(r.orientationTenths);
  r.format = cell.format.value_or(r.format);
  r.editable = cell.editable.value_or(r.editable);
  return r;
}

}  // namespace kgrid
