// The state of the test drivers' in-memory servers, which outlives each test in one process.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nvtest {

// The test drivers' call log ("<module>\t<what>" a line) written to file while the object lives.
class DriverCallLog {
 public:
  explicit DriverCallLog(std::filesystem::path file);
  ~DriverCallLog();
  DriverCallLog(const DriverCallLog&) = delete;
  DriverCallLog& operator=(const DriverCallLog&) = delete;

  // The calls logged since the last Take (or since the start), which begins the log anew.
  std::vector<std::string> Take();
  // How many of Take's lines end with ending ("\tCloseTable T": the saves of table T).
  int Count(std::string_view ending);

 private:
  std::filesystem::path file_;
};

// The names the data manager lists for server's databases, and for a database's tables.
std::vector<std::string> DatabaseNames(const char* server);
std::vector<std::string> TableNames(const char* server, const char* database);

// Deletes what a test added to the writable test server: every database but "Seeded", in it every
// table but "Quotes" and "Throwing", and every comment of "Quotes" but "Symbol", which gets its
// seeded text again. Goes through the data manager.
void ResetTestServer(const char* server);

}  // namespace nvtest
