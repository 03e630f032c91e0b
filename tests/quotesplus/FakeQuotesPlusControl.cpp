/*
 * Helpers the QuotesPlus tests use on the fake: registering it, emptying the State that lives
 * inside the loaded library, writing the data folder setting, and building securities with
 * predictable bars.
 */
#include "tests/quotesplus/FakeQuotesPlusControl.h"

#include "platform/registry/RegistryStore.h"
#include "tests/support/FakeComServer.h"

#include <stdexcept>

namespace fakeqp {

std::optional<std::string> RegisterFake() { return nvtest::RegisterFakeServer("FakeQuotesPlus.so"); }

State& ResetFake() {
  using Get = State* (*)();
  // The function is looked up once. Assigning State() also restores recordCalls = true and
  // failEnumerationAfter = -1.
  static State* state = reinterpret_cast<Get>(nvtest::FakeServerFunction("FakeQuotesPlus.so", "FakeQuotesPlusState"))();
  *state = State();
  return *state;
}

void SetDataDir(const std::string& folder) {
  nvreg::HKEY key = nullptr;
  if (nvreg::RegCreateKeyEx(nvreg::HKEY_LOCAL_MACHINE, "Software\\Quotes Plus\\Setup", 0, nullptr, 0,
                            nvreg::KEY_ALL_ACCESS, nullptr, &key, nullptr) != nvreg::ERROR_SUCCESS)
    throw std::runtime_error("cannot write the QuotesPlus setup key");
  // The byte count includes the terminating NUL.
  nvreg::RegSetValueEx(key, "DataDir", 0, nvreg::REG_SZ, folder.c_str(), nvreg::DWORD(folder.size() + 1));
  nvreg::RegCloseKey(key);
}

Security MakeSecurity(const std::string& symbol, const std::string& company, int type, int n, double first,
                      double base) {
  Security s{symbol, company, "NYSE", type, false, false, {}};
  for (int row = 0; row < n; ++row) {
    const double open = base + row;
    // Example with base 10, row 2: Open 12, High 13, Low 11, Close 12.5, Volume 1002, OI 52, dated
    // first + 2.
    s.bars.push_back({first + row, {open, open + 1, open - 1, open + 0.5, 1000.0 + row, 50.0 + row}});
  }
  return s;
}

}  // namespace fakeqp
