// The save dialog of the shell and the views' exports.
#pragma once

#include "libs/kshell/KShellApi.h"

#include <QString>

class QWidget;

// Asks for the path to save to. A name typed without an extension gets suffix (without the dot)
// before the dialog asks whether to replace an existing file, so that the question names the file
// that will be written. Empty when cancelled.
KSHELL_API QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& proposed,
                                   const QString& filter, const QString& suffix);
