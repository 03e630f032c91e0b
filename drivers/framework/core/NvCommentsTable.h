// The comments table of a relational database: the catalog of its series and the store of their
// comments. It is never a series.
#pragma once

#include <strings.h>

inline constexpr const char* kNvCommentsTable = "TimeSeriesComments";

// True for the comments table's name in any letter case. No series takes such a name: a server that
// keeps the letter case would hold two tables that a reader cannot tell apart.
inline bool NvIsCommentsTableName(const char* name) { return name && strcasecmp(name, kNvCommentsTable) == 0; }
