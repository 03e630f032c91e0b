// A script's bulk load through KestrixCOM: 100,000 late-bound Points.Add calls (IDispatch::Invoke by
// DISPID) followed by reading Values, against the same work through the engine facade KCEngine in
// the same run. The server is created by ProgID from a registry store of its own. Prints the best of
// three rounds and the ratio (aim: within 2x).
//
// Usage: bench_kestrixcom   (KestrixCOM.so lies beside it)
#include "automation/KestrixCOM.h"
#include "engine/kengine/KEngine.h"

#include "platform/com/Client.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrix;

namespace {

constexpr int kCalls = 100000;
constexpr int kRounds = 3;
constexpr DISPID kAddId = 4, kValuesId = 7;  // IKestrixPoints

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

[[noreturn]] void Fail(const char* what, HRESULT hr) {
  std::fprintf(stderr, "bench_kestrixcom: %s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
  std::exit(1);
}

void Check(const char* what, HRESULT hr) {
  if (FAILED(hr)) Fail(what, hr);
}

// The points of a new model's series "IBM", with the model that keeps them alive.
ComPtr<IDispatch> NewPoints(ComPtr<IKestrixModel>* model) {
  CLSID clsid;
  Check("CLSIDFromProgID", CLSIDFromProgID("Kestrix.Model", &clsid));
  Check("CoCreateInstance",
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IKestrixModel::kIid, model->PutVoid()));
  ComPtr<IDispatch> pool, series, points;
  Check("Series", (*model)->get_Series(pool.Put()));
  ComPtr<IKestrixSeriesPool> seriesPool;
  Check("the pool", pool.As(&seriesPool));
  Check("Add", seriesPool->Add(Bstr("IBM").get()));
  Check("Item", seriesPool->get_Item(Variant("IBM"), series.Put()));
  ComPtr<IKestrixSeries> ibm;
  Check("the series", series.As(&ibm));
  Check("Points", ibm->get_Points(points.Put()));
  return points;
}

double InvokeRound() {
  ComPtr<IKestrixModel> model;
  ComPtr<IDispatch> points = NewPoints(&model);
  VARIANT args[2];  // reversed: the value, then the date
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_R8;
  args[1].vt = VT_DATE;
  DISPPARAMS params{args, nullptr, 2, 0};
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) {
    args[1].date = 30000.0 + i;
    args[0].dblVal = i * 0.5;
    Check("Invoke Add",
          points->Invoke(kAddId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
  }
  Variant values;
  Check("Invoke Values", points->Invoke(kValuesId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &values,
                                        nullptr, nullptr));
  const double seconds = Seconds(start);
  LONG upper = -1;
  if (!(values.vt & VT_ARRAY) || FAILED(SafeArrayGetUBound(values.parray, 1, &upper)) || upper != kCalls - 1)
    Fail("reading the values", E_FAIL);
  return seconds;
}

double FacadeRound() {
  KCEngine engine;
  if (!engine.AddSeries("IBM")) Fail("AddSeries", E_FAIL);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) {
    if (!engine.AddPoint("IBM", 30000.0 + i, i * 0.5)) Fail("AddPoint", E_FAIL);
  }
  const double* column = engine.Values("IBM");
  const std::vector<double> values(column, column + engine.PointsCount("IBM"));
  const double seconds = Seconds(start);
  if (values.size() != static_cast<size_t>(kCalls)) Fail("reading the values", E_FAIL);
  return seconds;
}

// Registers KestrixCOM.so beside this program into a registry store below /tmp.
std::string RegisterServer() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) Fail("finding the program", E_FAIL);
  self[n] = '\0';
  const std::string server = std::filesystem::path(self).parent_path() / "KestrixCOM.so";
  char folder[] = "/tmp/bench_kestrixcom_XXXXXX";
  if (!mkdtemp(folder)) Fail("making a folder", E_FAIL);
  setenv("NV_REGISTRY_PATH", (std::string(folder) + "/registry.db").c_str(), 1);
  void* module = dlopen(server.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) Fail(dlerror(), E_FAIL);
  auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
  Check("DllRegisterServer", registerServer ? registerServer() : E_FAIL);
  dlclose(module);
  return folder;
}

}  // namespace

int main() {
  const std::string folder = RegisterServer();
  CoInitialize(nullptr);
  double facade = 1e9, invoke = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    facade = std::min(facade, FacadeRound());
    invoke = std::min(invoke, InvokeRound());
  }
  CoUninitialize();
  std::filesystem::remove_all(folder);
  std::printf("%d Points.Add calls, then Values, best of %d rounds\n", kCalls, kRounds);
  std::printf("  KCEngine directly  %8.3f s  %6.1f ns/point\n", facade, facade * 1e9 / kCalls);
  std::printf("  Invoke by DISPID   %8.3f s  %6.1f ns/point\n", invoke, invoke * 1e9 / kCalls);
  std::printf("ratio Invoke / KCEngine: %.2f (aim: within 2x)\n", invoke / facade);
  return 0;
}
