#include "SheetDate.h"

#include "OleDate.h"

#include <cstdio>
#include <sstream>
#include <strings.h>

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int MonthNumber(const std::string& name)
{
    for (int m = 0; m < 12; ++m)
        if (strcasecmp(name.c_str(), kMonths[m]) == 0)
            return m + 1;
    return 0;
}

}  // namespace

std::string FormatSheetDate(double date, bool intraday)
{
    const auto fields = ole::ToDateTime(date);
    if (!fields)
        return {};
    char text[48];
    if (intraday)
        std::snprintf(text, sizeof text, "%d %s %04d %d:%02d", fields->day, kMonths[fields->month - 1], fields->year,
                      fields->hour, fields->minute);
    else
        std::snprintf(text, sizeof text, "%d %s %04d", fields->day, kMonths[fields->month - 1], fields->year);
    return text;
}

std::optional<double> ParseSheetDate(const std::string& text)
{
    if (auto iso = ole::FromIsoText(text))
        return iso;
    std::istringstream in(text);
    ole::DateTime fields;
    std::string month, time, rest;
    if (!(in >> fields.day >> month >> fields.year))
        return std::nullopt;
    fields.month = MonthNumber(month);
    if (fields.month == 0)
        return std::nullopt;
    if (in >> time) {
        char end = '\0';
        const int parts = std::sscanf(time.c_str(), "%d:%d:%d%c", &fields.hour, &fields.minute, &fields.second, &end);
        if (parts < 2 || parts > 3)
            return std::nullopt;
    }
    if (in >> rest)
        return std::nullopt;
    return ole::FromDateTime(fields);
}
