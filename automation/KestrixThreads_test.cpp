// Several threads of one client, each in its own apartment, creating and using models at the same
// time: the class lookups, the server's loading and the error reports of failing calls share the
// process's registry store and COM layer.
#include "automation/test/KestrixTestScript.h"

#include "platform/com/Guid.h"

#include <atomic>
#include <thread>

namespace kestrix::test {
namespace {

constexpr int kThreads = 4;
constexpr int kModelsPerThread = 200;

// One thread's work; the count of calls that did not answer as they should.
int CreateAndFail() {
  int wrong = 0;
  if (CoInitialize(nullptr) != S_OK) return 1;
  for (int i = 0; i < kModelsPerThread; ++i) {
    CLSID clsid{};
    wrong += CLSIDFromProgID("Kestrix.Model", &clsid) != S_OK || clsid != CLSID_KestrixModel;
    ComPtr<IKestrixModel> model;
    wrong += CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IKestrixModel::kIid, model.PutVoid()) != S_OK;
    if (!model) continue;
    // Failing calls of both kinds: through the vtable and by name.
    wrong += model->Fit() != DISP_E_EXCEPTION;
    ComPtr<IErrorInfo> error;
    wrong += GetErrorInfo(0, error.Put()) != S_OK;
    try {
      ScriptObject(model.Detach()).Put("Name", "");
      ++wrong;
    } catch (const COleDispatchException& failure) {
      wrong += failure.m_strSource != "Kestrix.Model.1";
    }
    std::string progId;
    wrong += ProgIDFromCLSID(CLSID_KestrixModel, &progId) != S_OK || progId != "Kestrix.Model.1";
  }
  CoUninitialize();
  return wrong;
}

using KestrixThreads = KestrixScript;

TEST_F(KestrixThreads, ModelsMadeAndFailingOnSeveralThreadsAtOnce) {
  for (int round = 0; round < 2; ++round) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&] { wrong += CreateAndFail(); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0) << "round " << round;
  }
}

}  // namespace
}  // namespace kestrix::test
