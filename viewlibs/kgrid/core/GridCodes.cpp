#include "viewlibs/kgrid/core/GridCodes.h"

#include <array>

namespace kgrid {

namespace {

constexpr std::array kZoomSteps = {25, 50, 75, 100, 150, 200, 400};

int HighByte(Colour c) { return static_cast<int>(c >> 24); }

}  // namespace

std::optional<Colour> ColourFromCode(Colour code) {
  const int kind = HighByte(code);
  if (kind <= 2 || (kind >= 0x41 && kind <= 0xFE)) return code;
  return std::nullopt;
}

bool IsSystemColour(Colour stored) { return HighByte(stored) >= 0x41; }

int SystemColourIndex(Colour stored) { return 254 - HighByte(stored); }

Colour SystemColour(int index) { return static_cast<Colour>(254 - index) << 24; }

std::optional<BorderSide> BorderSideFromCode(int code) {
  switch (code) {
    case 7:
      return BorderSide::Left;
    case 8:
      return BorderSide::Top;
    case 9:
      return BorderSide::Bottom;
    case 10:
      return BorderSide::Right;
    default:
      return std::nullopt;
  }
}

std::optional<Pen> PenFromCodes(int style, int weight) {
  std::optional<Pen> pen;
  switch (style) {
    case 1:
      pen = Pen{PenStyle::Solid, -1};
      break;  // width from the weight
    case -4115:
      pen = Pen{PenStyle::Dash, 1};
      break;
    case -4118:
      pen = Pen{PenStyle::Dot, 1};
      break;
    case 4:
    case 13:
      pen = Pen{PenStyle::DashDot, 1};
      break;
    case 5:
      pen = Pen{PenStyle::DashDotDot, 1};
      break;
    case -4142:
      pen = Pen{PenStyle::None, 0};
      break;
    case -4119:
      pen = Pen{PenStyle::Solid, 3};
      break;  // double: drawn as a thick line
    default:
      return std::nullopt;
  }
  int width = 0;
  switch (weight) {
    case 1:
    case 2:
      width = 1;
      break;
    case -4138:
      width = 2;
      break;
    case 4:
      width = 3;
      break;
    default:
      return std::nullopt;
  }
  if (pen->width < 0) pen->width = width;
  return pen;
}

BorderCodes CodesFromPen(PenStyle style, int width) {
  int styleCode = 1;
  switch (style) {
    case PenStyle::Solid:
      styleCode = 1;
      break;
    case PenStyle::Dash:
      styleCode = -4115;
      break;
    case PenStyle::Dot:
      styleCode = -4118;
      break;
    case PenStyle::DashDot:
      styleCode = 4;
      break;
    case PenStyle::DashDotDot:
      styleCode = 5;
      break;
    case PenStyle::None:
      styleCode = -4142;
      break;
  }
  const int weight = width >= 3 ? 4 : width == 2 ? -4138 : 2;
  return {styleCode, weight};
}

std::optional<HAlign> HAlignFromCode(int code) {
  switch (code) {
    case -4131:
      return HAlign::Left;
    case -4152:
      return HAlign::Right;
    case -4108:
    case -4130:
    case 1:
    case 5:
    case 7:
      return HAlign::Centre;
    default:
      return std::nullopt;
  }
}

std::optional<VAlign> VAlignFromCode(int code) {
  switch (code) {
    case -4160:
      return VAlign::Top;
    case -4108:
      return VAlign::Centre;
    case -4107:
      return VAlign::Bottom;
    default:
      return std::nullopt;
  }
}

int CodeFromHAlign(HAlign align) { return align == HAlign::Left ? -4131 : align == HAlign::Right ? -4152 : -4108; }

int CodeFromVAlign(VAlign align) { return align == VAlign::Top ? -4160 : align == VAlign::Bottom ? -4107 : -4108; }

int ZoomInFrom(int percent) {
  for (int step : kZoomSteps)
    if (step > percent) return step;
  return percent;
}

int ZoomOutFrom(int percent) {
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
    if (*it < percent) return *it;
  return percent;
}

}  // namespace kgrid
