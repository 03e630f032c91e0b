// The state of the test drivers' in-memory servers, which outlives each test in one process.
#pragma once

namespace nvtest {

// Deletes what a test added to the writable test server: every database but "Seeded", and in it
// every table but "Quotes" and "Throwing". Goes through the data manager.
void ResetTestServer(const char* server);

}  // namespace nvtest
