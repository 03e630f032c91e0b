// The state of the test drivers' in-memory servers, which outlives each test in one process.
#pragma once

#include <string>
#include <vector>

namespace nvtest {

// The names the data manager lists for server's databases, and for a database's tables.
std::vector<std::string> DatabaseNames(const char* server);
std::vector<std::string> TableNames(const char* server, const char* database);

// Deletes what a test added to the writable test server: every database but "Seeded", in it every
// table but "Quotes" and "Throwing", and every comment of "Quotes" but "Symbol", which gets its
// seeded text again. Goes through the data manager.
void ResetTestServer(const char* server);

}  // namespace nvtest
