// One million late-bound calls of a member (DATE, double) that inserts into an ordered map:
// IDispatch::Invoke by DISPID, with the arguments checked against the dispatch table, against the
// same calls through the dual interface's vtable in the same run. The server is the test server,
// created by ProgID from a registry store of its own. Prints the best of five rounds and the ratio
// (aim: within 2x).
//
// Usage: bench_com   (NvComTestServer.so lies beside it)
#include "platform/com/Client.h"
#include "platform/com/testserver/TestServer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace nvcom;
using namespace nvcom::test;

namespace {

constexpr int kCalls = 1000000;
constexpr int kRounds = 5;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

[[noreturn]] void Fail(const char* what, HRESULT hr) {
  std::fprintf(stderr, "bench_com: %s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
  std::exit(1);
}

ComPtr<ITestSeries> NewSeries() {
  ComPtr<ITestSeries> series;
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID("NvComTest.Series", &clsid);
  if (FAILED(hr)) Fail("CLSIDFromProgID", hr);
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, ITestSeries::kIid, series.PutVoid());
  if (FAILED(hr)) Fail("CoCreateInstance", hr);
  return series;
}

void CheckCount(ITestSeries* series) {
  LONG count = 0;
  series->get_Count(&count);
  if (count != kCalls) Fail("counting the points", E_FAIL);
}

double VtableRound() {
  ComPtr<ITestSeries> series = NewSeries();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) {
    if (FAILED(series->Add(30000.0 + i, i * 0.5))) Fail("Add", E_FAIL);
  }
  const double seconds = Seconds(start);
  CheckCount(series.get());
  return seconds;
}

double InvokeRound() {
  ComPtr<ITestSeries> series = NewSeries();
  IDispatch* dispatch = series.get();
  VARIANT args[2];  // reversed: the value, then the date
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_R8;
  args[1].vt = VT_DATE;
  DISPPARAMS params{args, nullptr, 2, 0};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) {
    args[1].date = 30000.0 + i;
    args[0].dblVal = i * 0.5;
    const HRESULT hr =
        dispatch->Invoke(kAdd, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    if (FAILED(hr)) Fail("Invoke", hr);
  }
  const double seconds = Seconds(start);
  CheckCount(series.get());
  return seconds;
}

// Registers the test server beside this program into a registry store below /tmp.
std::string RegisterServer() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) Fail("finding the program", E_FAIL);
  self[n] = '\0';
  const std::string server = std::filesystem::path(self).parent_path() / "NvComTestServer.so";
  char folder[] = "/tmp/bench_com_XXXXXX";
  if (!mkdtemp(folder)) Fail("making a folder", E_FAIL);
  setenv("NV_REGISTRY_PATH", (std::string(folder) + "/registry.db").c_str(), 1);
  void* module = dlopen(server.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) Fail(dlerror(), E_FAIL);
  auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
  const HRESULT hr = registerServer ? registerServer() : E_FAIL;
  if (FAILED(hr)) Fail("DllRegisterServer", hr);
  dlclose(module);
  return folder;
}

}  // namespace

int main() {
  const std::string folder = RegisterServer();
  CoInitialize(nullptr);
  double vtable = 1e9, invoke = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    vtable = std::min(vtable, VtableRound());
    invoke = std::min(invoke, InvokeRound());
  }
  CoUninitialize();
  std::filesystem::remove_all(folder);
  std::printf("%d calls of Add (DATE, double), best of %d rounds\n", kCalls, kRounds);
  std::printf("  vtable call        %8.3f s  %6.1f ns/call\n", vtable, vtable * 1e9 / kCalls);
  std::printf("  Invoke by DISPID   %8.3f s  %6.1f ns/call\n", invoke, invoke * 1e9 / kCalls);
  std::printf("ratio Invoke / vtable: %.2f (aim: within 2x)\n", invoke / vtable);
  return 0;
}
