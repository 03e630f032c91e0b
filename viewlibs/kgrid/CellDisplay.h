#pragma once

// How stored cells look on screen: colours, fonts and the text of a value in its number format,
// through the user's locale.

#include "viewlibs/kgrid/core/GridStore.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QString>

#include <functional>

namespace kgrid {

// The RGB value of a stored colour; system colours come from the application's palette.
QColor ToQColor(Colour stored);
// A stored colour as callers read it: plain and palette colours with their kind, system colours
// resolved to plain RGB.
Colour ReadableColour(Colour stored);

// The cell's font at the given zoom in percent, sized in pixels of a screen with the given dots
// per inch, so that a painter scaled for a printer draws it as on the screen.
QFont CellFont(const ResolvedStyle& style, int zoom, int dpi);

// The text a cell shows: numbers written by SetNumber through the format and the locale, other
// values as stored.
QString DisplayText(const GridStore& store, int row, int col, const QLocale& locale);
QString FormatNumber(double value, const NumberFormat& format, const QLocale& locale);

// What a number cell shows in its width, where fits tells whether a text fits: text (its
// DisplayText) when it fits; else a number of the numeric formats in exponent form with the
// format's decimals or fewer; else as many "#" as fit. Never a part of the digits, which would read
// as another number.
QString FitNumberText(const QString& text, double value, const NumberFormat& format, const QLocale& locale,
                      const std::function<bool(const QString&)>& fits);

// A value the user typed: read in the locale first, then as C-locale text.
double ReadTypedNumber(const QString& text, const QLocale& locale);

}  // namespace kgrid
