// The Universal Database driver's application object: one per loaded module. It sets the driver's
// profile and owns the one server "Udb". The log of the calling program is trimmed when the module
// is loaded.
#pragma once

#include "drivers/udb/NvUdbServer.h"

class CUdbApp {
 public:
  CUdbApp();
  NvUdbServer& Server() { return server_; }

 private:
  NvUdbServer server_;
};

CUdbApp& TheUdbApp();

// The log of the calling program: "Log/<program file name>.txt" beside the program.
std::string UdbLogFilePath();
