// The plain MDI child frame of the tree, table, history, chart and description documents: the shell's
// own sub-window frame, with nothing added.
#pragma once

#include "libs/kshell/VQtFrames.h"

using KChildFrame = VMdiChildFrame;
