#pragma once

// The spreadsheet-style codes the grid speaks at its interface, and their stored forms. Every
// decoder refuses a code outside its list (empty result) so that callers change nothing then.

#include <compare>
#include <cstdint>
#include <optional>

namespace kgrid {

// Colours are COLORREF values (0x00BBGGRR) whose high byte names the kind: 0 plain, 1 and 2 the
// palette forms, 0x41..0xFE colour number (254 - high byte) of the system-colour set, kept in that
// symbolic form and resolved when read.
using Colour = std::uint32_t;
std::optional<Colour> ColourFromCode(Colour code);
bool IsSystemColour(Colour stored);
int SystemColourIndex(Colour stored);
Colour SystemColour(int index);
// Windows' system-colour numbers the grid uses itself.
constexpr int kSysWindow = 5;
constexpr int kSysWindowText = 8;
constexpr int kSysButtonFace = 15;

enum class PenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, None };
struct Border {
  PenStyle pen = PenStyle::None;
  int width = 0;
  Colour colour = 0;
  auto operator<=>(const Border&) const = default;
};

enum class BorderSide : std::uint8_t { Left, Top, Bottom, Right };
// 7 left, 8 top, 9 bottom, 10 right.
std::optional<BorderSide> BorderSideFromCode(int code);

struct Pen {
  PenStyle style;
  int width;
};
// The pen for a line-style and weight code pair; the style's own width wins over the weight's.
std::optional<Pen> PenFromCodes(int style, int weight);
struct BorderCodes {
  int style;
  int weight;
};
BorderCodes CodesFromPen(PenStyle style, int width);

enum class HAlign : std::uint8_t { Left, Centre, Right };
enum class VAlign : std::uint8_t { Top, Centre, Bottom };
std::optional<HAlign> HAlignFromCode(int code);
std::optional<VAlign> VAlignFromCode(int code);
int CodeFromHAlign(HAlign align);
int CodeFromVAlign(VAlign align);

// The zoom ladder 25, 50, 75, 100, 150, 200, 400 percent: the first step above the current zoom,
// the last step below it; the current zoom when there is none.
int ZoomInFrom(int percent);
int ZoomOutFrom(int percent);
constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 400;

}  // namespace kgrid

namespace kgrid {

// Column widths in characters of the grid's average character width (integer division).
inline int CharsToPixels(int chars, int averageCharWidth) { return chars * averageCharWidth; }
inline int PixelsToChars(int pixels, int averageCharWidth) {
  return averageCharWidth > 0 ? pixels / averageCharWidth : 0;
}

}  // namespace kgrid
