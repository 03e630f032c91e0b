// The main window's toolbars and status bar: the toolbars 163 file, 159 edit, 166 zoom, 164 model,
// 165 window, 167 help and 169 tree, then the standard one (128), each dockable on every side with
// tool tips and status-bar prompts; the status bar's message pane with CAP, NUM and SCRL.
#pragma once

#include <QList>

class QMainWindow;
class QToolBar;
class VQtCommands;

// Adds the toolbars (in the order above) and the status bar to the frame; the buttons are the
// commands' shared actions, which get their icons here.
QList<QToolBar*> AddMainFrameBars(QMainWindow& frame, VQtCommands& commands);
