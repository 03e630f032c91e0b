#pragma once

#include "common/FrameworkCommands.h"

// Menu command ids of the explorer, beside the framework's own; other parts of the program find
// their commands by them.
enum CommandId {
  ID_DATABASE_CLOSE = 32771,
  ID_VIEW_TABLE = 32772,
  ID_DATABASE_OPEN = 32774,
  ID_DATABASE_NEW = 32775,
  ID_DATABASE_DELETE = 32777,
  ID_INSERT_TABLE = 32799,
  ID_INSERT_COLUMN = 32800,
  ID_INSERT_RECORD = 32801,
  ID_DELETE_TABLE = 32802,
  ID_DELETE_COLUMN = 32803,
  ID_DELETE_RECORD = 32804,
  ID_DATABASE_UPDATE = 32815,
  ID_EDIT_UNLINK = 32916,
  ID_VIEW_ZOOM_IN = 32919,
  ID_VIEW_ZOOM_OUT = 32920,
  ID_EDIT_FIND_NEXT = 32922,
  ID_EDIT_PASTE_SELECT = ID_EDIT_PASTE_SPECIAL,  // the framework's paste-special entry
};
