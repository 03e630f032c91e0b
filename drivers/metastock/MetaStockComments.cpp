/*
 * Reads and edits a MetaStock security's comments, finding it by folder and name. A read either
 * computes FirstDateTime, LastDateTime or NumberOfColumns from the table or returns a stored
 * comment. A write must pass WritableDatabase's check and the table's capacity before EditComment.
 */
#include "drivers/metastock/MetaStockComments.h"

#include <locale.h>

#include <clocale>
#include <cstring>
#include <ctime>
#include <string>

#include "common/NvUtil.h"
#include "drivers/framework/util/StringUtil.h"
#include "drivers/metastock/MetaStockEdits.h"
#include "platform/oledate/OleDate.h"

namespace {

// The date in the user's locale: the date alone at midnight, else date and time.
std::string LocalDateText(double date) {
  // A date ToDateTime cannot convert yields empty text, which GetSecurityComment answers as 0.
  const auto fields = ole::ToDateTime(date);
  if (!fields) return {};
  std::tm tm{};
  tm.tm_year = fields->year - 1900;
  tm.tm_mon = fields->month - 1;
  tm.tm_mday = fields->day;
  tm.tm_hour = fields->hour;
  tm.tm_min = fields->minute;
  tm.tm_sec = fields->second;
  const bool midnight = fields->hour == 0 && fields->minute == 0 && fields->second == 0;
  // The empty name takes the environment's locale; the C locale is used when that cannot be made.
  locale_t user = newlocale(LC_TIME_MASK, "", nullptr);
  if (!user) user = newlocale(LC_TIME_MASK, "C", nullptr);
  char text[128] = "";
  strftime_l(text, sizeof text, midnight ? "%x" : "%x %X", &tm, user);
  freelocale(user);
  return text;
}

}  // namespace

int GetSecurityComment(const char* database, const char* table, const char* comment, char* text, int size) {
  NvMetaStockTable* t = FindSecurity(database, table);
  if (!t || !comment || !text || size < 1) return 0;
  text[0] = '\0';
  // The buffer is emptied before this refusal, so the caller never reads stale text.
  if (size < 20) return 0;
  std::string value;
  const bool dateComment = std::strcmp(comment, "FirstDateTime") == 0 || std::strcmp(comment, "LastDateTime") == 0;
  if (dateComment || std::strcmp(comment, "NumberOfColumns") == 0) {
    if (!dateComment) {
      value = std::to_string(unsigned(t->NumColumns()));
    } else {
      // Only the two date comments reach here, so the first letter tells them apart.
      const double date = comment[0] == 'F' ? t->FirstDate() : t->LastDate();
      if (IsValidDate(date)) value = LocalDateText(date);
    }
  } else if (const char* stored = t->GetComment(comment)) {
    value = stored;
  }
  // Text longer than the buffer is cut to size, not refused.
  CopyBounded(text, value.c_str(), unsigned(size));
  return text[0] ? 1 : 0;
}

int SetSecurityComment(const char* database, const char* table, const char* comment, const char* text) {
  NvMetaStockTable* t = FindSecurity(database, table);
  // The folder lookup comes first; WritableDatabase logs its own refusal, and a table over
  // capacity is refused silently.
  if (!t || !WritableDatabase(database, table) || t->OverCapacity()) return 0;
  return t->EditComment(comment, text ? text : "");  // saved with the table, also without data changes
}
