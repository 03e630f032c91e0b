// The exports of the read-only QuotesPlus driver, over the QuotesPlus quote program reached through
// its automation objects. One server, "QuotesPlus"; its databases are symbol lists, its tables the
// securities, read live from QuotesPlus on every call.
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvSingleServerExports.h"
#include "drivers/quotesplus/NvQuotesPlusServer.h"

#include <optional>

using namespace nvcom;

namespace {

// Called only after FindTable has found a table, so the driver server it dereferences exists.
COleDispatchDriver& Price() { return GetDriverServer()->Price(); }

// The struct passes itself as the base's template argument, the pattern that lets a base call
// static members of the derived type; FindDatabase, called below, is not defined here and so comes
// from the base.
struct QuotesPlusExports : NvSingleServerExports<QuotesPlusExports> {
  static constexpr const char* kServerName = "QuotesPlus";
  static NvQuotesPlusServer* TheServer() { return GetDriverServer(); }
  // The server name is ignored since there is only one server; null when there is no server at
  // all.
  static NvQuotesPlusTable* FindTable(const char*, const char* database, const char* table) {
    NvQuotesPlusServer* server = GetDriverServer();
    return server ? server->FindTable(database, table) : nullptr;
  }

  // A null list name answers 0 without reaching the server.
  static int OpenDatabase(const char*, const char* database) {
    NvQuotesPlusServer* server = GetDriverServer();
    return server && database ? server->OpenList(database) : 0;
  }
  // Nothing is released on closing: any name answers 1.
  static int CloseDatabase(const char*, const char*) { return 1; }

  static int GetTableName(const char* s, const char* database, int index, char* name, int size) {
    NvQuotesPlusDB* list = FindDatabase(s, database);
    const std::string* text = list ? list->TableName(index) : nullptr;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }
  // Securities are read live, so opening and closing only check that the table is known.
  static int OpenTable(const char* s, const char* d, const char* t) { return FindTable(s, d, t) ? 1 : -1; }
  static int CloseTable(const char* s, const char* d, const char* t) { return FindTable(s, d, t) ? 1 : -1; }

  static double FirstDateTime(const char* s, const char* d, const char* t) {
    NvQuotesPlusTable* table = FindTable(s, d, t);
    // kNvNoDate covers only an unknown table; a known table with no bars answers with its own
    // missing value.
    return table ? table->FirstDate(Price()) : kNvNoDate;
  }
  static double LastDateTime(const char* s, const char* d, const char* t) {
    NvQuotesPlusTable* table = FindTable(s, d, t);
    return table ? table->LastDate(Price()) : kNvNoDate;
  }
  // Answers 1 once the table and the buffer exist, however many rows the range holds.
  static int GetDates(const char* s, const char* d, const char* t, double from, double to, double* dates, int count) {
    NvQuotesPlusTable* table = FindTable(s, d, t);
    if (!table || !dates) return 0;
    table->GetDates(Price(), from, to, dates, count);
    return 1;
  }

  // For counts, -1 marks an unknown table; the reads answer 0 instead.
  static int NumColumns(const char* s, const char* d, const char* t) {
    return FindTable(s, d, t) ? NvQuotesPlusTable::kNumColumns : -1;
  }
  static int GetColumnName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    return NvCopyName(name, size, FindTable(s, d, t) ? NvQuotesPlusTable::ColumnName(index) : nullptr);
  }
  static int GetColumn(const char* s, const char* d, const char* t, const char* column, double from, double to,
                       double* values, int count) {
    NvQuotesPlusTable* table = FindTable(s, d, t);
    // ColumnId matches exact case and gives 0 for an unknown name, which makes the call answer 0.
    const DISPID id = NvQuotesPlusTable::ColumnId(column);
    if (!table || !id || !values) return 0;
    table->GetColumn(Price(), id, from, to, values, count);
    return 1;
  }

  static int NumRecords(const char* s, const char* d, const char* t, double from, double to) {
    NvQuotesPlusTable* table = FindTable(s, d, t);
    return table ? table->NumRecords(Price(), from, to) : -1;
  }
  static double GetRecordDate(const char* s, const char* d, const char* t, int index) {
    NvQuotesPlusTable* table = FindTable(s, d, t);
    return table ? table->GetRecordDate(Price(), index) : kNvNoDate;
  }
  // Answers 0 both when the table or the buffer is missing and when no bar has that date.
  static int GetRecord(const char* s, const char* d, const char* t, double date, double* values, int count) {
    NvQuotesPlusTable* table = FindTable(s, d, t);
    return table && values ? table->GetRecord(Price(), date, values, count) : 0;
  }

  // The comment list belongs to the server, so every security has the same comment names.
  static int NumComments(const char* s, const char* d, const char* t) {
    return FindTable(s, d, t) ? NvQuotesPlusServer::kNumComments : 0;
  }
  static int GetCommentName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    return NvCopyName(name, size, FindTable(s, d, t) ? NvQuotesPlusServer::CommentName(index) : nullptr);
  }
  static int GetCommentText(const char* s, const char* d, const char* t, const char* comment, char* text, int size) {
    NvQuotesPlusTable* table = FindTable(s, d, t);
    // An empty optional reaches NvCopyName as a null text, whether it comes from a missing table,
    // a null comment name or CommentText itself.
    const auto value = table && comment ? GetDriverServer()->CommentText(*table, comment) : std::nullopt;
    return NvCopyName(text, size, value ? value->c_str() : nullptr);
  }
};

}  // namespace

NV_EXPORT_READ_INTERFACE(QuotesPlusExports)
