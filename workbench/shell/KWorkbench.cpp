/*
 * Keeps the one registered workbench; null until SetTheWorkbench sets one.
 */
#include "workbench/shell/KWorkbench.h"

namespace {
KWorkbench* theWorkbench = nullptr;
}  // namespace

KWorkbench* TheWorkbench() { return theWorkbench; }

void SetTheWorkbench(KWorkbench* workbench) { theWorkbench = workbench; }
