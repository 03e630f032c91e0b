// The type library of KestrixCOM: the dispatch table of each interface and the library with its
// coclasses.
#pragma once

#include "automation/KestrixCOM.h"

#include "platform/com/DispatchTable.h"
#include "platform/com/TypeLibrary.h"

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
