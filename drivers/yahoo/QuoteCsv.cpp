/*
 * Parses the quote service's CSV body into column names and dated rows of numbers. ReadQuoteBody
 * cuts the body into lines at "\n" and drops one trailing "\r" from each, then cuts each line into
 * fields with SplitList. It checks the first non-empty line as the header. For every later line it
 * reads the date with ReadQuoteDate, which runs ReadDay, then ReadTime if there is one, then
 * ole::FromDateTime, and it reads each value with ReadQuoteNumber. A line without a readable date
 * is counted rather than kept, and a value that cannot be read stays at the +infinity marker.
 */
#include "drivers/yahoo/QuoteCsv.h"

#include "drivers/framework/util/StringUtil.h"
#include "platform/oledate/OleDate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace {

// ReadQuoteNumber refuses non-finite results, so no real field can produce this value, and it can
// only mean that a value is missing.
constexpr double kMissing = std::numeric_limits<double>::infinity();
// The bounds are exclusive: a date of exactly 365000 or -365000 is refused.
constexpr double kDateLimit = 365000;  // valid dates lie strictly inside (-limit, limit)

// Only spaces and tabs are stripped; a stray "\r" or other control byte stays and makes the later
// parse fail.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The length bounds are checked before parsing, and the whole view must be consumed, so "1x" fails
// even though from_chars reads the 1.
std::optional<int> ReadInt(std::string_view digits, std::size_t minLength, std::size_t maxLength) {
  if (digits.size() < minLength || digits.size() > maxLength) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string Lower(std::string_view text) {
  std::string lower;
  // The cast to unsigned char keeps bytes above 0x7F from reaching std::tolower as negative
  // values, which is undefined.
  for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "Jan" or "January" (any case).
std::optional<int> MonthOfName(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {"january",   "february", "march",    "april",
                                                               "may",       "june",     "july",     "august",
                                                               "september", "october",  "november", "december"};
  const std::string lower = Lower(name);
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (lower == kMonths[i] || (lower.size() == 3 && lower == kMonths[i].substr(0, 3))) return int(i) + 1;
  return std::nullopt;
}

// Only two-digit years are expanded: 29 becomes 2029, 30 becomes 1930, and 2000 or 99 written with
// three or more digits stays as it is.
int ExpandYear(int year, std::size_t digits) { return digits > 2 ? year : (year < 30 ? 2000 + year : 1900 + year); }

// "HH:MM" or "HH:MM:SS" into the fields.
bool ReadTime(std::string_view text, ole::DateTime& fields) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Running to i == size closes the last part, so "12:00" gives "12" and "00"; a trailing ':'
  // leaves an empty part that ReadInt refuses.
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == ':') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  if (parts.size() < 2 || parts.size() > 3) return false;
  // The hour may have one or two digits, while minutes and seconds need exactly two; no range
  // check on the values happens here.
  const auto hour = ReadInt(parts[0], 1, 2), minute = ReadInt(parts[1], 2, 2);
  const auto second = parts.size() == 3 ? ReadInt(parts[2], 2, 2) : std::optional<int>(0);
  if (!hour || !minute || !second) return false;
  fields.hour = *hour;
  fields.minute = *minute;
  fields.second = *second;
  return true;
}

// The day part split at its one kind of separator into three parts.
std::optional<std::array<std::string_view, 3>> SplitDay(std::string_view day, char separator) {
  const std::size_t first = day.find(separator);
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = day.find(separator, first + 1);
  // More than two separators is refused, so "3-Jan-00-1" and "1-1-1-1" fail here.
  if (second == std::string_view::npos || day.find(separator, second + 1) != std::string_view::npos)
    return std::nullopt;
  return std::array<std::string_view, 3>{day.substr(0, first), day.substr(first + 1, second - first - 1),
                                         day.substr(second + 1)};
}

bool ReadDay(std::string_view day, ole::DateTime& fields) {
  std::optional<int> year, month, date;
  // The year-first forms already force four digits through ReadInt, so 4 keeps ExpandYear from
  // touching them.
  std::size_t yearDigits = 4;
  // Dashes are tried first, and slashes only when the text does not split at exactly two dashes; a
  // text that fits neither leaves all three fields empty.
  if (auto p = SplitDay(day, '-')) {
    // A first part of four characters picks year-month-day; anything else is read as day, month
    // name, year.
    if ((*p)[0].size() == 4) {  // 2000-01-03
      year = ReadInt((*p)[0], 4, 4), month = ReadInt((*p)[1], 1, 2), date = ReadInt((*p)[2], 1, 2);
    } else {  // 3-Jan-00
      date = ReadInt((*p)[0], 1, 2), month = MonthOfName((*p)[1]), year = ReadInt((*p)[2], 2, 4);
      yearDigits = (*p)[2].size();
    }
  } else if (auto q = SplitDay(day, '/')) {
    if ((*q)[0].size() == 4) {  // 2000/01/03
      year = ReadInt((*q)[0], 4, 4), month = ReadInt((*q)[1], 1, 2), date = ReadInt((*q)[2], 1, 2);
    } else {  // 1/3/2000
      month = ReadInt((*q)[0], 1, 2), date = ReadInt((*q)[1], 1, 2), year = ReadInt((*q)[2], 2, 4);
      yearDigits = (*q)[2].size();
    }
  }
  // ReadInt accepts two to four digits, so a three-digit year such as "1/3/200" has to be refused
  // explicitly.
  if (!year || !month || !date || yearDigits == 3) return false;
  fields.year = ExpandYear(*year, yearDigits);
  fields.month = *month;
  fields.day = *date;
  // This rejects a well-formed date that does not exist, such as "2000-02-30" or a 30 February
  // written by name.
  return ole::IsValidCalendarDay(fields.year, fields.month, fields.day);
}

}  // namespace

std::optional<double> ReadQuoteDate(std::string_view text) {
  text = Trim(text);
  // The first blank or 'T' separates the day from the time; with neither, substr(0, npos) passes
  // the whole text to ReadDay.
  const std::size_t space = text.find_first_of(" T");
  ole::DateTime fields;
  if (!ReadDay(text.substr(0, space), fields)) return std::nullopt;
  // The time part is trimmed again, so several blanks between the day and the time are accepted.
  if (space != std::string_view::npos && !ReadTime(Trim(text.substr(space + 1)), fields)) return std::nullopt;
  const std::optional<double> date = ole::FromDateTime(fields);
  if (!date || *date <= -kDateLimit || *date >= kDateLimit) return std::nullopt;
  return date;
}

std::optional<double> ReadQuoteNumber(std::string_view text) {
  text = Trim(text);
  // from_chars does not accept a leading '+', so one is dropped here: "+1.5" reads as 1.5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An empty text is refused here. isfinite also refuses "inf" and "nan", which from_chars would
  // otherwise return, so the missing marker stays unambiguous.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<QuoteBody> ReadQuoteBody(std::string_view body, std::string* reason) {
  // The reason is written only when the caller passed a string for it.
  auto refuse = [&](const char* why) {
    if (reason) *reason = why;
    return std::nullopt;
  };
  // These texts are searched for anywhere in the body before any line is parsed, so they refuse
  // even a body whose header is valid.
  if (body.find("No data available") != std::string_view::npos) return refuse("the service has no data");
  if (body.find("No Prices in this date range") != std::string_view::npos)
    return refuse("the service has no prices in the range");
  if (body.find("Date,") == std::string_view::npos) return refuse("the body is not a quote table");

  QuoteBody result;
  bool header = true;
  // Seeding "date" means a later column called "DATE" or "date" counts as a repeat.
  std::set<std::string> seen{"date"};  // names in lower case: the cache's field names ignore case
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    // When the last line has no "\n", start becomes size + 1 and the loop ends.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // Cut at commas as the drivers' tokenizer cuts: a comma inside double quotes does not cut.
    std::vector<std::string> fields;
    // SplitList takes a C string, so the view is copied into a std::string that lives until the
    // call returns.
    SplitList(std::string(line).c_str(), ",", fields);
    if (fields.empty()) continue;
    if (header) {
      header = false;
      // A page that merely mentions "Date," somewhere (an error page sent with status 200) must not
      // lend its first line to the cache as column names.
      std::string_view first = Trim(fields[0]);
      // The byte-order mark is removed only after Trim, so it must sit directly before "Date".
      if (first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);  // a byte-order mark
      // The header must be the first non-empty line, so "junk\nDate,Open" is refused even though a
      // header follows.
      if (Lower(first) != "date") return refuse("the first line is no header starting with \"Date\"");
      for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string_view name = Trim(fields[i]);
        if (name.empty()) return refuse("the header has an empty column name");
        if (name.find('"') != std::string_view::npos) return refuse("the header has a quoted column name");
        if (!seen.insert(Lower(name)).second) return refuse("the header repeats a column or names \"Date\" again");
        result.columns.emplace_back(name);
      }
      // A header with "Date" alone gives no value columns and is refused.
      if (result.columns.empty()) return refuse("the header names no column");
      continue;
    }
    // Lines after the header are never checked again as headers; a line with a bad date is only
    // counted.
    const std::optional<double> date = ReadQuoteDate(fields[0]);
    if (!date) {
      ++result.skippedLines;
      continue;
    }
    // Every row has one slot per column, filled with the missing marker before any field is read.
    QuoteRow row{*date, std::vector<double>(result.columns.size(), kMissing)};
    // fields is never empty here, so fields.size() - 1 cannot wrap. Extra fields are ignored, and
    // columns without a field keep the marker.
    const std::size_t n = std::min(fields.size() - 1, result.columns.size());
    for (std::size_t i = 0; i < n; ++i)
      if (const auto value = ReadQuoteNumber(fields[i + 1])) row.values[i] = *value;
    result.rows.push_back(std::move(row));
  }
  return result;
}
