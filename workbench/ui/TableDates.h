#pragma once

// Dates of the table and history grids in the user's locale.

#include <QLocale>
#include <QString>

#include <optional>

// The number format of the grids' date cells: month names of the user's locale.
inline const QString kTableDateFormat = QStringLiteral("d MMM yyyy");

// A date the user typed or pasted: "d MMM yyyy" (with an optional time), the locale's short form,
// then ISO "yyyy-mm-dd[ hh:mm[:ss]]"; nothing for any other text.
std::optional<double> ReadTableDate(const QString& text, const QLocale& locale);

// A date as the exports write it: the locale's short form with a four-digit year, and the time
// of day when there is one; empty for a missing date.
QString ExportDateText(double date, const QLocale& locale);
