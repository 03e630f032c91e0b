/*
 * Answers the column names and comments of one table, caching each by index in columns_ and
 * comments_ so that repeated calls skip the module. ReadColumn resolves the column's name first,
 * then reads it from FirstDate to LastDate, both asked of the module on every call. Comment
 * lookups go through FetchComment, which checks the index, fetches the name and then the text
 * stored under that name.
 */
#include "workbench/core/NvTableReader.h"

#include "workbench/core/FetchedName.h"

#include <strings.h>

namespace {

// An empty stored string reads as absent, so a comment whose name or text is empty answers null
// without being fetched again.
const char* NullWhenEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

const char* NvTableReader::ColumnName(int index) {
  if (auto found = columns_.find(index); found != columns_.end()) return found->second.c_str();
  std::optional<std::string> name = FetchName(MaxColumnName(), [&](char* buffer, int size) {
    return module_->GetColumnName(S(), D(), T(), index, buffer, size);
  });
  if (!name) return nullptr;
  return columns_.emplace(index, std::move(*name)).first->second.c_str();
}

int NvTableReader::ReadColumn(int index, double* values, int count) {
  const char* column = ColumnName(index);
  if (!column) return 0;
  return module_->GetColumn(S(), D(), T(), column, FirstDate(), LastDate(), values, count);
}

const NvTableReader::Comment* NvTableReader::FetchComment(int index) {
  // NumComments is asked on every call, before the cache is consulted, so a cached index is
  // checked again against the current count.
  if (index < 0 || index >= NumComments()) return nullptr;
  if (auto found = comments_.find(index); found != comments_.end()) return &found->second;
  const int size = MaxCommentText();
  std::optional<std::string> name = FetchName(
      size, [&](char* buffer, int bytes) { return module_->GetCommentName(S(), D(), T(), index, buffer, bytes); });
  if (!name) return nullptr;
  // A table without a text for the comment answers 0 with an empty text: that is its text.
  std::optional<std::string> text = FetchName(size, [&](char* buffer, int bytes) {
    return module_->GetCommentText(S(), D(), T(), name->c_str(), buffer, bytes);
  });
  // value_or stores a failed text fetch as empty, so it is never retried for that index, unlike a
  // failed name, which caches nothing.
  return &comments_.emplace(index, Comment{std::move(*name), text.value_or("")}).first->second;
}

const char* NvTableReader::CommentName(int index) {
  const Comment* comment = FetchComment(index);
  return comment ? NullWhenEmpty(comment->name) : nullptr;
}

const char* NvTableReader::CommentText(int index) {
  const Comment* comment = FetchComment(index);
  return comment ? NullWhenEmpty(comment->text) : nullptr;
}

int NvTableReader::FindComment(const char* name) {
  if (!name) return -1;
  const int count = NumComments();
  // Each step caches the comment it reads: with three comments and a match at 1, comments 0 and 1
  // are fetched and 2 is not.
  for (int i = 0; i < count; ++i) {
    const char* candidate = CommentName(i);
    if (candidate && strcasecmp(candidate, name) == 0) return i;
  }
  return -1;
}
