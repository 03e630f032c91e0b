// A database of ODBC series tables of type T whose comments live in its comments store
// (NvTimeSeriesComments): the comment calls of the driver interface, which belong to the database,
// not to one table. A driver's database derives from it and adds its own connection and tables.
#pragma once

#include "drivers/framework/core/NvTimeSeriesDB.h"
#include "drivers/framework/odbc/NvTimeSeriesComments.h"

#include <functional>
#include <string>

template <class T>
class NvOdbcTimeSeriesDB : public NvTimeSeriesDB<T> {
 public:
  // The comment fields and texts (the table argument is not used: comments belong to the database).
  int NumComments(const char*) { return this->GetCommentsStore().NumComments(); }
  const char* CommentName(const char*, int index) { return this->GetCommentsStore().GetCommentName(index); }
  bool GetCommentText(const char* series, const char* comment, std::string& text) {
    const char* value = this->GetCommentsStore().GetCommentText(series, comment);
    if (!value) return false;
    text = value;
    return true;
  }
  int SetCommentText(const char* series, const char* comment, const char* text) {
    return this->GetCommentsStore().SetCommentText(series, comment, text);
  }

  // The multi-series transfers (NvTimeSeriesComments::GetComments, SetComments), run while the
  // database is connected (see WithConnection); 0 when it cannot be.
  int GetComments(const char* seriesList, const char* commentList, char* buffer, int size) {
    return WithConnection([&] { return this->GetCommentsStore().GetComments(seriesList, commentList, buffer, size); });
  }
  int SetComments(const char* seriesList, const char* commentList, const char* text) {
    return WithConnection([&] { return this->GetCommentsStore().SetComments(seriesList, commentList, text); });
  }

 protected:
  // Runs work on the open comments store and gives its result: opens the database first when it is
  // closed (and leaves it open); 0 when it does not open. A driver that must not prompt here
  // connects its own way.
  virtual int WithConnection(const std::function<int()>& work) { return this->Open() ? work() : 0; }
};
