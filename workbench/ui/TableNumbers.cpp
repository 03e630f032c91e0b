/*
 * Reads with the locale's decimal separator but no group separators; text that fails there, or
 * gives an infinity or NaN, is read again by ReadFiniteNumber in the "C" locale.
 */
#include "workbench/ui/TableNumbers.h"

#include "common/FiniteNumber.h"

#include <cmath>

std::optional<double> ReadTableNumber(const QString& text, const QLocale& locale) {
  QLocale strict = locale;
  strict.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = strict.toDouble(text.trimmed(), &ok);
  if (ok && std::isfinite(value)) return value;
  return ReadFiniteNumber(text.toStdString());
}
