/*
 * Wraps the data manager's C calls for the table a page shows. Each function passes the
 * ViewTable's three names as C strings and turns the driver's integer results into a bool, a
 * string or an optional. ReadComment and IsIntradayTable read comments, CanStoreComment tests
 * whether a comment name is accepted, SaveTable closes the table, and OpenTableRange opens it and
 * reads its date span and record count.
 */
#include "explorer/views/core/ViewTable.h"

#include "libs/dtmgr/NvDtMgr.h"

#include <strings.h>
#include <vector>

namespace {

constexpr int kCommentNameSize = 261;  // comment names are short words; a longer one is no match

}  // namespace

bool ReadComment(const ViewTable& t, const char* comment, int size, std::string& text) {
  // A size of zero or less still gets one character, so data() points at a buffer and the
  // terminator below has a place.
  std::vector<char> buffer(size > 0 ? size : 1, '\0');
  if (GetCommentText(t.server.c_str(), t.database.c_str(), t.table.c_str(), comment, buffer.data(),
                     static_cast<int>(buffer.size())) <= 0)
    return false;
  // The text is terminated even when the driver filled the whole buffer.
  buffer.back() = '\0';
  text = buffer.data();
  return true;
}

bool CanStoreComment(const ViewTable& t, const char* comment) {
  const char* s = t.server.c_str();
  const char* d = t.database.c_str();
  const char* n = t.table.c_str();
  std::vector<char> name(kCommentNameSize, '\0');
  const int count = NumComments(s, d, n);
  // The match is exact and case-sensitive; the first listed name that equals comment ends the
  // search.
  for (int i = 0; i < count; ++i)
    if (GetCommentName(s, d, n, i, name.data(), kCommentNameSize) > 0 && std::string(name.data()) == comment)
      return true;
  // Neither held nor listed: removing it stores nothing, and tells whether the name is taken.
  return SetCommentText(s, d, n, comment, nullptr, 0) > 0;
}

bool SaveTable(const ViewTable& t) { return CloseTable(t.server.c_str(), t.database.c_str(), t.table.c_str()) > 0; }

std::string NotSavedText(const ViewTable& t) {
  return "The changes to the table \"" + t.table + "\" could not be saved.";
}

bool IsIntradayTable(const ViewTable& t) {
  std::string frame;
  return ReadComment(t, "Frame", 260, frame) && strcasecmp(frame.c_str(), "Intraday") == 0;
}

std::optional<TableRange> OpenTableRange(const ViewTable& t) {
  if (!t.Selected()) return std::nullopt;
  const char* s = t.server.c_str();
  const char* d = t.database.c_str();
  const char* n = t.table.c_str();
  if (OpenTable(s, d, n) <= 0) return std::nullopt;
  const double first = FirstDateTime(s, d, n), last = LastDateTime(s, d, n);
  const int records = NumRecords(s, d, n, first, last);
  // A table without records and a negative count from the driver both give nothing, the same as a
  // failed open.
  if (records <= 0) return std::nullopt;
  return TableRange{first, last, records};
}
