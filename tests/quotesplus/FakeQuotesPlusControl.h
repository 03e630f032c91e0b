// What the QuotesPlus tests do to the fake server: register it in the current registry store (as
// an installer would, through the registration program), fill its state, and point the driver at
// a data folder.
#pragma once

#include "tests/quotesplus/FakeQuotesPlus.h"

#include <optional>
#include <string>

namespace fakeqp {

// Registers FakeQuotesPlus.so (in the program folder) in the store NV_REGISTRY_PATH names; an
// error text when that fails.
std::optional<std::string> RegisterFake();

// The fake's state, emptied. The fake stays mapped for the rest of the process, so the state
// outlives the driver's loads and unloads.
State& ResetFake();

// Writes "DataDir" = folder below HKEY_LOCAL_MACHINE "Software\Quotes Plus\Setup".
void SetDataDir(const std::string& folder);

// A security of n daily bars from the OLE date first: Open = base + row, High = Open + 1,
// Low = Open - 1, Close = Open + 0.5, Volume = 1000 + row, OI = 50 + row.
Security MakeSecurity(const std::string& symbol, const std::string& company, int type, int n, double first,
                      double base = 10.0);

}  // namespace fakeqp
