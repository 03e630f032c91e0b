/*
 * Converts between the grids' date numbers and text in a locale. ReadTableDate tries "d MMM yyyy",
 * the short form with a full year, then the locale's own short form. It tries each with no time,
 * with hours and minutes, and with seconds, and falls back to ISO text. ExportDateText goes the
 * other way.
 */
#include "workbench/ui/TableDates.h"

#include "platform/oledate/OleDate.h"

#include <QDateTime>

namespace {

std::optional<double> ToOle(const QDateTime& when) {
  if (!when.isValid()) return std::nullopt;
  const QDate d = when.date();
  const QTime t = when.time();
  return ole::FromDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

// The locale's short date form with the year written in full: two-digit years lose the century.
QString ShortDateFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // "M/d/yy" becomes "M/d/yyyy", so a year such as 1925 is not read as 2025; a form that already
  // has "yyyy" is left alone.
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return format;
}

}  // namespace

std::optional<double> ReadTableDate(const QString& typed, const QLocale& locale) {
  const QString text = typed.simplified();
  if (text.isEmpty()) return std::nullopt;
  const QString dateForms[] = {kTableDateFormat, ShortDateFormat(locale), locale.dateFormat(QLocale::ShortFormat)};
  for (const QString& form : dateForms) {
    for (const QString& time : {QString(), QStringLiteral(" h:mm"), QStringLiteral(" h:mm:ss")}) {
      const QDateTime when = locale.toDateTime(text, form + time);
      if (when.isValid()) return ToOle(when);
    }
  }
  return ole::FromIsoText(text.toStdString());
}

QString ExportDateText(double date, const QLocale& locale) {
  const auto f = ole::ToDateTime(date);
  if (!f) return QString();
  const QDateTime when(QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second));
  QString text = locale.toString(when.date(), ShortDateFormat(locale));
  // A point at midnight is written with its date alone.
  if (when.time() != QTime(0, 0)) text += " " + locale.toString(when.time(), QLocale::ShortFormat);
  return text;
}
