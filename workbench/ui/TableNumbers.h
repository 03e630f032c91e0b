#pragma once

// Numbers that the user types or pastes into the table grid's value cells.

#include <QLocale>
#include <QString>

#include <optional>

// The number that the whole text (blanks around it aside) reads as in locale (its decimal
// separator, no group separators) or else in the "C" locale; none when it is not wholly a finite
// number there ("nan", "-inf", "1e999", "abc", and "12,5" in the "C" locale).
std::optional<double> ReadTableNumber(const QString& text, const QLocale& locale);
