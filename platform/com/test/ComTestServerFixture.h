// A test fixture with a fresh registry store, the test server registered in it by the registration
// program (another process, as an installer would), and an apartment on the test's thread.
#pragma once

#include "platform/com/Client.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/testserver/TestServer.h"

#include "tests/support/RegistryTestStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

class ComTestServerFixture : public RegistryTestStore {
 protected:
  void SetUp() override {
    RegistryTestStore::SetUp();
    char resolved[PATH_MAX];
    ASSERT_NE(realpath("NvComTestServer.so", resolved), nullptr) << "tests run in the build's bin folder";
    server_ = resolved;
    ASSERT_EQ(RunRegSvr(""), 0);
    ASSERT_EQ(nvcom::CoInitialize(nullptr), nvcom::S_OK);
  }
  void TearDown() override {
    nvcom::CoUninitialize();
    RegistryTestStore::TearDown();
  }

  // Exit status of the registration program with the options given, for the test server.
  int RunRegSvr(const std::string& options) {
    const std::string command = "./NvRegSvr -s " + options + " '" + server_ + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string server_;
};
