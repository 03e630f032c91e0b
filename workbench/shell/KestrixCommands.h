// Command ids of the workbench's menus, toolbars and views, beside the framework's own.
#pragma once

#include "common/FrameworkCommands.h"

enum KestrixCommand {
  // File
  ID_FILE_IMPORT_CSV = 32950,
  ID_FILE_EXPORT_CSV = 32951,
  ID_FILE_IMPORT = 32952,
  ID_FILE_EXPORT_TEXT = 32955,
  ID_FILE_EXPORT_HTML = 32956,
  ID_FILE_EXPORT_BITMAP = 32957,
  // Format: the table's rows, headers and zoom
  ID_FORMAT_SCROLL_HEAD = 32803,
  ID_FORMAT_NEW_OBSERVATION = 32806,
  ID_FORMAT_DELETE_OBSERVATION = 32807,
  ID_ZOOM_IN = 49000,
  ID_ZOOM_OUT = 49001,
  ID_FORMAT_ROW_NUMBERS = 49002,
  ID_FORMAT_COLUMN_HEADERS = 49003,
  // Model and series
  ID_MODEL_NAME = 32772,
  ID_MODEL_NEW_SERIES = 32774,
  ID_MODEL_DELETE_SERIES = 32776,
  ID_SERIES_NAME = 32779,
  ID_MODEL_TUNE = 32808,
  ID_MODEL_CALCULATE = 32809,
  ID_MODEL_UPDATE = 32850,
  // View
  ID_VIEW_MODEL_TREE = 32782,
  ID_VIEW_CHART = 32817,
  ID_VIEW_TABLE = 32820,
  ID_VIEW_DESCRIPTION = 32822,
  ID_VIEW_SUMMARY = 32945,
  ID_VIEW_MAIN_MODEL = 32954,
  ID_VIEW_CHART_TITLE = 48000,
  ID_VIEW_CHART_LEGEND = 48001,
  // Help
  ID_TIP_OF_THE_DAY = 105,
};

// Menu resource ids: one menu set per document type, and the set without a document.
enum KestrixMenu {
  IDR_MAINFRAME = 128,
  IDR_TABLE = 129,
  IDR_HISTORY = 131,
  IDR_CHART = 132,
  IDR_DESCRIPTION = 133,
  IDR_MODEL = 134,
  IDR_MODELTREE = 135,
};
