#pragma once

// The spreadsheet's own numbers that the grid's interface speaks: the sides, line styles and weights
// of SetBorder and the alignments of SetAlignment. Callers name them here rather than spelling the
// numbers.
namespace kgrid {

// Border sides.
constexpr int kSideLeft = 7, kSideTop = 8, kSideBottom = 9, kSideRight = 10;
// Line styles.
constexpr int kLineContinuous = 1, kLineDash = -4115, kLineDot = -4118, kLineDashDot = 4, kLineSlantDashDot = 13,
              kLineDashDotDot = 5, kLineNone = -4142, kLineDouble = -4119;
// Line weights.
constexpr int kWeightHairline = 1, kWeightThin = 2, kWeightMedium = -4138, kWeightThick = 4;
// Alignments: horizontal (left, centre, right, justify, fill, centre across, distributed) and
// vertical (top, centre, bottom).
constexpr int kAlignLeft = -4131, kAlignCentre = -4108, kAlignRight = -4152, kAlignJustify = -4130, kAlignGeneral = 1,
              kAlignFill = 5, kAlignCentreAcross = 7;
constexpr int kAlignTop = -4160, kAlignBottom = -4107;

}  // namespace kgrid
