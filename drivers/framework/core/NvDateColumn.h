// The date column of a series table: the key of every row, never a value column.
#pragma once

#include <strings.h>

// True for the date column's name "Date" in any letter case. DeleteColumn refuses it: dropping it
// would take every date of the table with it.
inline bool NvIsDateColumn(const char* column) { return column && strcasecmp(column, "Date") == 0; }
