// The Access driver's application object: one per loaded module, holding the only server. It
// sets the driver's profile, trims its log and has the open-table queue close the series it
// evicts; unloading the driver closes the files and lists them.
#pragma once

#include <memory>

#include "drivers/access/NvTimeSeriesDaoServer.h"

class CAccessApp {
 public:
  CAccessApp();
  ~CAccessApp();
  NvTimeSeriesDaoServer& Server() { return *server_; }

 private:
  std::unique_ptr<NvTimeSeriesDaoServer> server_;
};

// The module's server, made with the application object on the first call into the driver.
NvTimeSeriesDaoServer& TheAccessServer();

// The file chooser, which also takes the name of a file yet to be made (File > New); it starts at
// the buffer's path, else at the file chosen last. A name without extension gets ".mdb"; a path
// longer than the buffer or a database name holds is refused (logged and told). 1 with the choice
// in the buffer, which is remembered; 0 when cancelled or refused; 1 without a buffer.
int ChooseAccessDatabase(void* owner, char* database, int size);
