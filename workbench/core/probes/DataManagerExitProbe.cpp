// Binds the data manager, lets it load a driver that links the data manager itself, and exits by
// returning from main: the binding's destructor and the clean-up at exit must not crash.
// Usage: DataManagerExitProbe <data manager> <driver>
#include "workbench/core/NvDataManagerModule.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  NvDataManagerModule dataManager;
  if (!dataManager.Open(argv[1]) || dataManager.OpenModule(argv[2]) != 1) return 3;
  return dataManager.NumServers() > 0 ? 0 : 4;
}
