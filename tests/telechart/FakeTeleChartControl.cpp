/*
 * Test-side control of the TeleChart component. It registers the component's module in the current
 * store, deletes its ProgID keys, and reaches its state through the exported FakeTeleChartState.
 * It also builds securities whose bar dates come from OLE dates.
 */
#include "tests/telechart/FakeTeleChartControl.h"

#include "platform/oledate/OleDate.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/FakeComServer.h"

namespace faketc {

std::optional<std::string> RegisterFake() { return nvtest::RegisterFakeServer("FakeTeleChart.so"); }

void RemoveProgIds() {
  for (const std::string progId : {"TC2000Dev.cTC2000", "TC2000Dev.cTC2000.1"}) {
    for (const char* sub : {"\\CLSID", "\\CurVer"})
      nvreg::RegDeleteKey(nvreg::HKEY_CLASSES_ROOT, (progId + sub).c_str());
    nvreg::RegDeleteKey(nvreg::HKEY_CLASSES_ROOT, progId.c_str());
  }
}

State& ResetFake() {
  using Get = State* (*)();
  static State* state = reinterpret_cast<Get>(nvtest::FakeServerFunction("FakeTeleChart.so", "FakeTeleChartState"))();
  *state = State();
  return *state;
}

nvcom::LONG DayNumber(double date) {
  const auto fields = ole::ToDateTime(date);
  // An OLE date that does not convert gives 0.
  return fields ? fields->year * 10000 + fields->month * 100 + fields->day : 0;
}

Security MakeSecurity(nvcom::LONG id, const std::string& symbol, const std::string& name, int n, double last,
                      float base) {
  Security s{id, symbol, name, 1, 1, false, true, {}};
  for (int age = 0; age < n; ++age) {
    const float open = base + float(age);
    // One OLE day per bar. With base 10, age 2 gives open 12, high 13, low 11, close 12.5 and
    // volume 1002.
    s.bars.push_back({DayNumber(last - age), open, open + 1, open - 1, open + 0.5f, 1000 + age});
  }
  return s;
}

}  // namespace faketc
