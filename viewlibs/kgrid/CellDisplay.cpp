/*
 * Turns grid values and styles into what a cell shows: Qt colours from stored colour values, with
 * system colours taken from the application palette, fonts scaled by zoom and screen resolution,
 * and number text chosen by the cell's format kind. DisplayText joins GridStore with FormatNumber.
 * FitNumberText then shortens text that the caller's fits test refuses, first to scientific
 * notation with fewer and fewer decimals, then to a run of '#'.
 */
#include "viewlibs/kgrid/CellDisplay.h"

#include "platform/oledate/OleDate.h"
#include "viewlibs/kgrid/core/CellNumber.h"

#include <QApplication>
#include <QDateTime>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace kgrid {

namespace {

// Each listed system colour index maps to a palette role; any other index gets the palette's mid
// colour.
QColor SystemQColor(int index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 4:
      return palette.color(QPalette::Window);  // menu
    case 5:
      return palette.color(QPalette::Base);  // window
    case 7:
      return palette.color(QPalette::WindowText);  // menu text
    case 8:
      return palette.color(QPalette::Text);  // window text
    case 13:
      return palette.color(QPalette::Highlight);
    case 14:
      return palette.color(QPalette::HighlightedText);
    case 15:
      return palette.color(QPalette::Button);  // button face
    case 16:
      return palette.color(QPalette::Dark);  // button shadow
    case 17:
      return palette.color(QPalette::PlaceholderText);  // grey text
    case 18:
      return palette.color(QPalette::ButtonText);
    case 20:
      return palette.color(QPalette::Light);  // button highlight
    default:
      return palette.color(QPalette::Mid);
  }
}

// None when ole::ToDateTime gives no broken-down time.
std::optional<QDateTime> OleToDateTime(double value) {
  const auto f = ole::ToDateTime(value);
  if (!f) return std::nullopt;
  return QDateTime(QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second));
}

// What a cell shows when its number does not fit its format, as spreadsheets do.
const QString kOverflowMarker = QStringLiteral("########");

// Whether value converts to a 64-bit integer: beyond that range the conversion is undefined.
bool FitsInt64(double value) { return std::isfinite(value) && std::fabs(value) < 9.2e18; }

QString FormatDate(double value, const NumberFormat& format, const QLocale& locale) {
  if (format.kind == ValueFormat::Time) {  // elapsed hours, "[h]:mm:ss"
    if (!FitsInt64(value * 86400.0)) return kOverflowMarker;
    // Days become seconds: 1.5 becomes 129600, shown as "36:00:00"; a negative value shows a minus
    // sign before the hours of its absolute value.
    const long long seconds = std::llround(value * 86400.0);
    const long long s = std::llabs(seconds);
    return QString("%1%2:%3:%4")
        .arg(seconds < 0 ? "-" : "")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
  }
  const auto when = OleToDateTime(value);
  // A value with no date falls back to 13 significant digits.
  if (!when) return locale.toString(value, 'g', 13);
  switch (format.kind) {
    case ValueFormat::DayMonthYear:
      return locale.toString(when->date(), "d MMM yy");
    case ValueFormat::DayMonth:
      return locale.toString(when->date(), "d MMM");
    case ValueFormat::MonthYear:
      return locale.toString(when->date(), "MMM yy");
    case ValueFormat::Date:
      return locale.toString(when->date(), QLocale::ShortFormat);
    case ValueFormat::IntlDate:
      return locale.toString(when->date(), "dd.MM.yyyy");
    case ValueFormat::IsoDate:
      return locale.toString(when->date(), "yyyy-MM-dd");
    case ValueFormat::DateTime:
      return locale.toString(when->date(), QLocale::ShortFormat) + " " + locale.toString(when->time(), "h:mm");
    default:
      // Any other date kind uses format.picture as a Qt date-time format.
      return locale.toString(*when, QString::fromStdString(format.picture));  // a date picture
  }
}

}  // namespace

QColor ToQColor(Colour stored) {
  if (IsSystemColour(stored)) return SystemQColor(SystemColourIndex(stored));
  // A plain stored colour is 0x00BBGGRR, red in the low byte.
  return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

Colour ReadableColour(Colour stored) {
  if (!IsSystemColour(stored)) return stored;
  const QColor c = ToQColor(stored);
  // A system colour is resolved through the palette and repacked in the same layout, so callers
  // get a plain colour.
  return static_cast<Colour>(c.red()) | static_cast<Colour>(c.green()) << 8 | static_cast<Colour>(c.blue()) << 16;
}

QFont CellFont(const ResolvedStyle& style, int zoom, int dpi) {
  QFont font(QString::fromStdString(style.face));
  // Pixel size is points times zoom percent times dpi over 72: 10 points at 150% and 96 dpi gives
  // 20 pixels, and never less than 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.points * zoom / 100.0 * dpi / 72.0))));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeout);
  return font;
}

QString FormatNumber(double value, const NumberFormat& format, const QLocale& locale) {
  QLocale plain = locale;
  // Every kind but Currency and Comma drops group separators; Comma clears all number options to
  // show them.
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  const int d = format.decimals;
  switch (format.kind) {
    case ValueFormat::None:
      return plain.toString(value, 'g', 13);
    case ValueFormat::Fixed:
      return plain.toString(value, 'f', d);
    case ValueFormat::Scientific:
      return plain.toString(value, 'e', d);
    case ValueFormat::General:
      // Decimals of 0 or less fall back to 6 significant digits.
      return plain.toString(value, 'g', d > 0 ? d : 6);
    case ValueFormat::Currency:
      return locale.toCurrencyString(value, locale.currencySymbol(), d);
    case ValueFormat::Comma: {
      QLocale grouped = locale;
      grouped.setNumberOptions({});
      return grouped.toString(value, 'f', d);
    }
    case ValueFormat::Percent:
      return plain.toString(value * 100.0, 'f', d) + "%";
    case ValueFormat::Hexadecimal:
      if (!std::isfinite(value)) return plain.toString(value, 'g', 13);
      // The value is truncated to an integer before conversion; beyond the 64-bit range the
      // overflow marker shows instead.
      return FitsInt64(value) ? QString::number(static_cast<qlonglong>(value), 16).toUpper() : kOverflowMarker;
    case ValueFormat::Logical:
      // Any value that does not equal 0, NaN included, shows TRUE.
      return value != 0 ? "TRUE" : "FALSE";
    case ValueFormat::Text:
      return QString::fromStdString(NumberText(value));
    default:
      // Every remaining kind is passed to FormatDate.
      return FormatDate(value, format, locale);
  }
}

QString DisplayText(const GridStore& store, int row, int col, const QLocale& locale) {
  const std::string& text = store.Text(row, col);
  // Only number cells are formatted; their stored text is parsed with ReadNumber, and any other
  // cell shows its text as stored.
  if (store.Type(row, col) != ValueType::Number) return QString::fromStdString(text);
  return FormatNumber(ReadNumber(text), store.StyleAt(row, col).format, locale);
}

QString FitNumberText(const QString& text, double value, const NumberFormat& format, const QLocale& locale,
                      const std::function<bool(const QString&)>& fits) {
  if (fits(text)) return text;
  switch (format.kind) {
    case ValueFormat::None:
    case ValueFormat::General:
    case ValueFormat::Fixed:
    case ValueFormat::Scientific:
    case ValueFormat::Currency:
    case ValueFormat::Comma:
    case ValueFormat::Percent: {
      // A value that is not finite, like any kind not listed, goes straight to the run of '#'.
      if (!std::isfinite(value)) break;
      QLocale plain = locale;
      plain.setNumberOptions(QLocale::OmitGroupSeparator);
      // Decimals are clamped to 0..kMaxDecimals, then tried from the most down to none, taking the
      // first text that fits.
      for (int d = std::clamp(format.decimals, 0, kMaxDecimals); d >= 0; --d) {
        const QString shown = format.kind == ValueFormat::Percent ? plain.toString(value * 100.0, 'e', d) + "%"
                                                                  : plain.toString(value, 'e', d);
        if (fits(shown)) return shown;
      }
      break;
    }
    default:
      break;
  }
  QString marker;
  while (marker.size() < kOverflowMarker.size() && fits(marker + '#')) marker += '#';
  return marker;
}

double ReadTypedNumber(const QString& text, const QLocale& locale) {
  bool ok = false;
  // The trimmed text is read in the user's locale first; only when that fails is the untrimmed
  // text read with ReadNumber.
  const double value = locale.toDouble(text.trimmed(), &ok);
  return ok ? value : ReadNumber(text.toStdString());
}

}  // namespace kgrid
