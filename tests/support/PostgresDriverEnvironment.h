// The global test environment of a relational driver tested on the local PostgreSQL cluster.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace nvtest {

// For testing::AddGlobalTestEnvironment. Before the tests: the program ends at once when the cluster
// cannot be reached (the driver would ask for a login nobody answers, and a failed environment only
// marks the tests skipped); then settings () and the driver module (a file of DataDrv below the
// program folder) opened through the data manager. After them: the module closed and the databases
// the tests made on the cluster dropped (odbc::test::DropCreatedDatabases).
testing::Environment* PostgresDriverEnvironment(std::function<void()> settings, std::string module);

}  // namespace nvtest
