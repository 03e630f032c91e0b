#include "explorer/views/core/ViewTable.h"

#include "libs/dtmgr/NvDtMgr.h"

#include <strings.h>
#include <vector>

bool ReadComment(const ViewTable& t, const char* comment, int size, std::string& text) {
  std::vector<char> buffer(size > 0 ? size : 1, '\0');
  if (GetCommentText(t.server.c_str(), t.database.c_str(), t.table.c_str(), comment, buffer.data(),
                     static_cast<int>(buffer.size())) <= 0)
    return false;
  buffer.back() = '\0';
  text = buffer.data();
  return true;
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
  if (records <= 0) return std::nullopt;
  return TableRange{first, last, records};
}
