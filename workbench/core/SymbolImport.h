#pragma once

#include "common/ScreenInterfaces.h"
#include "workbench/core/StringSelection.h"

class KShellModel;
class NvDataManagerModule;

// What the import shows: message boxes, the progress window and the two-list selection dialog.
struct ImportScreen {
  ScreenPrompts& prompts;
  ProgressDisplay& progress;
  StringSelector& selector;
};

// Imports quote series into the top model: the user picks a server and a database with the data
// manager's dialogs and symbols from the database's tables; each pick becomes a new input series
// filled with the table's dates, its price (the mid of "Open" and "Close", or the one of them the
// table has) and "Low" and "High" as the limits. Cancelling the progress stops the reading but
// keeps what was read. True when the top model changed: its tree and model documents need a
// refresh, with the tree's root expanded.
bool ImportFromDataServers(const NvDataManagerModule& dataManager, KShellModel& topModel, ImportScreen& screen);
