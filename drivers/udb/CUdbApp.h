// The Universal Database driver's application object: one per loaded module. It sets the driver's
// profile, trims the log of the calling program and owns the one server "Udb".
#pragma once

#include "NvUdbServer.h"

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
