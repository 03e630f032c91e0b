// The MetaStock driver's application object: one per loaded module, holding the only server. It
// sets the driver's profile and trims its log; unloading the driver writes changed tables and
// lists the open folders.
#pragma once

#include <memory>

#include "drivers/metastock/NvMetaStockServer.h"

class CMetaStockApp {
 public:
  CMetaStockApp();
  ~CMetaStockApp();
  NvMetaStockServer* Server() { return server_.get(); }

 private:
  std::unique_ptr<NvMetaStockServer> server_;
};

// The module's server, made with the application object on the first call into the driver.
NvMetaStockServer* GetDriverServer();

// Lets the user choose a MetaStock folder, starting at the buffer's path, else at the folder
// chosen last; the buffer receives the choice ending in '/', which is remembered. 1, or 0 when
// cancelled; 1 without a buffer.
int ChooseMetaStockFolder(void* owner, char* database, int size);
