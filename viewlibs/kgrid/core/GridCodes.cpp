/*
 * Translates the spreadsheet-style integer codes for colours, border sides, line styles and
 * weights, and alignments into the grid's own enums and back, and walks a fixed zoom ladder.
 * Decoders return an empty optional for any code outside their switch, so a caller can leave its
 * state unchanged. Encoders always give a code, and values with no exact counterpart fold onto a
 * near one. Colours are checked only by their high byte and kept as given, so system colours stay
 * symbolic until read.
 */
#include "viewlibs/kgrid/core/GridCodes.h"

#include "viewlibs/kgrid/KGridCodes.h"

#include <array>

namespace kgrid {

namespace {

// Sorted ascending; ZoomInFrom scans it forwards and ZoomOutFrom backwards, and both rely on that
// order.
constexpr std::array kZoomSteps = {25, 50, 75, 100, 150, 200, 400};

// Colour is a 32-bit unsigned value, so shifting by 24 leaves just the kind byte, 0..255.
int HighByte(Colour c) { return static_cast<int>(c >> 24); }

}  // namespace

std::optional<Colour> ColourFromCode(Colour code) {
  const int kind = HighByte(code);
  // Accepts kinds 0, 1, 2 and 0x41..0xFE; for example 0x03000000 and 0xFF000000 are refused, while
  // 0xF9000000 is returned unchanged.
  if (kind <= 2 || (kind >= 0x41 && kind <= 0xFE)) return code;
  return std::nullopt;
}

// For a value accepted by ColourFromCode, a high byte of 0x41 or more can only be a system colour.
bool IsSystemColour(Colour stored) { return HighByte(stored) >= 0x41; }

// Inverse of SystemColour: 0xF9000000 has high byte 249, which gives 254 - 249 = 5, kSysWindow.
int SystemColourIndex(Colour stored) { return 254 - HighByte(stored); }

// Index 5 gives (254 - 5) << 24 = 0xF9000000; indices 0..189 land in the accepted high bytes
// 0xFE..0x41.
Colour SystemColour(int index) { return static_cast<Colour>(254 - index) << 24; }

std::optional<BorderSide> BorderSideFromCode(int code) {
  switch (code) {
    case kSideLeft:
      return BorderSide::Left;
    case kSideTop:
      return BorderSide::Top;
    case kSideBottom:
      return BorderSide::Bottom;
    case kSideRight:
      return BorderSide::Right;
    default:
      return std::nullopt;
  }
}

std::optional<Pen> PenFromCodes(int style, int weight) {
  std::optional<Pen> pen;
  switch (style) {
    case kLineContinuous:
      // Width -1 marks that the weight decides. Every other style fixes its own width, so a dashed
      // line with a thick weight is still 1 pixel wide.
      pen = Pen{PenStyle::Solid, -1};
      break;  // width from the weight
    case kLineDash:
      pen = Pen{PenStyle::Dash, 1};
      break;
    case kLineDot:
      pen = Pen{PenStyle::Dot, 1};
      break;
    case kLineDashDot:
    case kLineSlantDashDot:
      pen = Pen{PenStyle::DashDot, 1};
      break;
    case kLineDashDotDot:
      pen = Pen{PenStyle::DashDotDot, 1};
      break;
    case kLineNone:
      pen = Pen{PenStyle::None, 0};
      break;
    case kLineDouble:
      pen = Pen{PenStyle::Solid, 3};
      break;  // double: drawn as a thick line
    default:
      return std::nullopt;
  }
  // The weight is checked even for styles whose width is fixed, so an unknown weight rejects the
  // whole pair.
  int width = 0;
  switch (weight) {
    case kWeightHairline:
    case kWeightThin:
      width = 1;
      break;
    case kWeightMedium:
      width = 2;
      break;
    case kWeightThick:
      width = 3;
      break;
    default:
      return std::nullopt;
  }
  // Only the continuous style still holds -1 here; with a medium weight it becomes 2.
  if (pen->width < 0) pen->width = width;
  return pen;
}

BorderCodes CodesFromPen(PenStyle style, int width) {
  int styleCode = kLineContinuous;
  switch (style) {
    case PenStyle::Solid:
      styleCode = kLineContinuous;
      break;
    case PenStyle::Dash:
      styleCode = kLineDash;
      break;
    case PenStyle::Dot:
      styleCode = kLineDot;
      break;
    case PenStyle::DashDot:
      styleCode = kLineDashDot;
      break;
    case PenStyle::DashDotDot:
      styleCode = kLineDashDotDot;
      break;
    case PenStyle::None:
      styleCode = kLineNone;
      break;
  }
  // Widths map back as 3 or more to thick, 2 to medium and anything less to thin, so a hairline
  // weight reads back as thin. A double line, decoded as Solid width 3, reads back as continuous
  // thick.
  const int weight = width >= 3 ? kWeightThick : width == 2 ? kWeightMedium : kWeightThin;
  return {styleCode, weight};
}

std::optional<HAlign> HAlignFromCode(int code) {
  switch (code) {
    case kAlignLeft:
      return HAlign::Left;
    case kAlignRight:
      return HAlign::Right;
    case kAlignCentre:
    case kAlignJustify:
    // The grid has only three horizontal positions, so justify, general, fill and centre-across
    // all display centred and encode back as plain centre.
    case kAlignGeneral:
    case kAlignFill:
    case kAlignCentreAcross:
      return HAlign::Centre;
    default:
      return std::nullopt;
  }
}

std::optional<VAlign> VAlignFromCode(int code) {
  switch (code) {
    case kAlignTop:
      return VAlign::Top;
    // The same centre code serves both directions.
    case kAlignCentre:
      return VAlign::Centre;
    case kAlignBottom:
      return VAlign::Bottom;
    default:
      return std::nullopt;
  }
}

int CodeFromHAlign(HAlign align) {
  return align == HAlign::Left ? kAlignLeft : align == HAlign::Right ? kAlignRight : kAlignCentre;
}

int CodeFromVAlign(VAlign align) {
  return align == VAlign::Top ? kAlignTop : align == VAlign::Bottom ? kAlignBottom : kAlignCentre;
}

int ZoomInFrom(int percent) {
  for (int step : kZoomSteps)
    if (step > percent) return step;
  // Past the top step, for example at 500, there is no larger step, so the zoom stays as it is.
  return percent;
}

int ZoomOutFrom(int percent) {
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
    if (*it < percent) return *it;
  // Below the bottom step, for example at 10, the zoom stays as it is; 120 steps out to 100.
  return percent;
}

}  // namespace kgrid
