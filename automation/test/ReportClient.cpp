// A script host that lies outside the programs' folder: it creates "Kestrix.Model" from the
// registry store the environment names, fills one yearly series from a fixture row, fits the model
// and writes the series' Report to standard output.
// Usage: kestrix_report_client <fixture file> <row key> <first year> <count>
#include "automation/test/KestrixTestScript.h"
#include "platform/oledate/OleDate.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace nvcom;
using kestrix::test::ArrayOf;
using kestrix::test::ScriptObject;

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  std::ifstream fixture(argv[1]);
  const std::string key = std::string(argv[2]) + " ";
  std::string line;
  while (std::getline(fixture, line) && line.rfind(key, 0) != 0) {
  }
  std::istringstream row(line.substr(std::min(line.size(), key.size())));
  const int firstYear = std::atoi(argv[3]), count = std::atoi(argv[4]);
  std::vector<double> dates, values;
  for (double v = 0; int(values.size()) < count && row >> v;) {
    values.push_back(v);
    dates.push_back(*ole::FromDateTime({firstYear + int(dates.size()), 1, 1}));
  }
  if (int(values.size()) != count) return 2;
  if (CoInitialize(nullptr) != S_OK) return 3;
  int status = 0;
  try {
    ScriptObject model = ScriptObject::Create("Kestrix.Model");
    ScriptObject pool = model.Child("Series");
    pool.Call("Add", "Sunspots");
    ScriptObject series = pool.Child("Item", "Sunspots");
    ScriptObject points = series.Child("Points");
    points.Put("Dates", ArrayOf(VT_DATE, 0, dates));
    points.Put("Values", ArrayOf(VT_R8, 0, values));
    model.Call("Fit");
    std::fputs(series.Get("Report").Text().c_str(), stdout);
  } catch (const COleException& error) {
    std::fprintf(stderr, "failed: 0x%08x\n", unsigned(error.m_sc));
    status = 1;
  } catch (const COleDispatchException& error) {
    std::fprintf(stderr, "failed: 0x%08x\n", unsigned(error.m_scError));
    status = 1;
  }
  CoUninitialize();
  return status;
}
