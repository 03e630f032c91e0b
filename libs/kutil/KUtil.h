// Calendar grid of the forecasting engine and the place of the model page templates.
//
// Time units: 1 year, 2 month, 3 day, 5 hour, 6 minute, 7 second. A step is a positive count of units.
// Dates are OLE dates; before 30 December 1899 the time fraction counts forward (see OleDate.h), and
// the grid works on the true time line, not on the raw doubles.
//
// The grid of (unit, step) is the set of dates ExactDate can return:
//  - day, hour, minute, second: multiples of step units counted from OLE day 0 (30 December 1899,
//    00:00), so a 7-day grid starts its weeks on Saturdays and a 2-day grid on even OLE days;
//  - month: the first day (00:00) of every month whose count year * 12 + (month - 1) is a multiple of
//    step, so the grid is aligned to January: quarters start in January, April, July and October,
//    half years in January and July;
//  - year: 1 January (00:00) of every year that is a multiple of step.
//
// NextDate moves a date by step units and keeps its time of day. Moving by months or years clamps the
// day to the end of the target month: 31 January plus one month is 28 (or 29) February, 29 February
// plus one year is 28 February. Hence for every date d of the supported range:
//   ExactDate(d) <= d < NextDate(ExactDate(d)).
// The missing date (+infinity) and NaN come back unchanged, and so does any date for an unknown unit,
// a step below 1, or a result outside the OLE date range.
#pragma once

#include <string>

enum KTimeUnit { kUnitYear = 1, kUnitMonth = 2, kUnitDay = 3, kUnitHour = 5, kUnitMinute = 6, kUnitSecond = 7 };

// The date step units after date (see above).
double NextDate(double date, int unit, int step);

// The grid date of the period of (unit, step) that holds date (see above).
double ExactDate(double date, int unit, int step);

// The date as "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when it has a time of day; empty for a missing date.
std::string DateToText(double date);

// The folder of the model page templates, ending in '/': the folder "HTML" beside the program, or
// where the program has none, the one beside the library that holds this code when that exists.
std::string RootHTML();
