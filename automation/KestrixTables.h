// The type library of KestrixCOM: the dispatch table of each interface and the library with its
// coclasses.
#pragma once

#include "KestrixCOM.h"

#include "DispatchTable.h"
#include "TypeLibrary.h"

namespace kestrix {

const DispatchTable& EngineTable();
const DispatchTable& ModelTable();
const DispatchTable& SeriesPoolTable();
const DispatchTable& SeriesTable();
const DispatchTable& PointsTable();
const DispatchTable& PointTable();
const DispatchTable& ForecastsTable();
const DispatchTable& ForecastTable();

const TypeLibrary& KestrixLibrary();

}  // namespace kestrix
