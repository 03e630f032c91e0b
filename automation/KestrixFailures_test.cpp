// How members fail: an exception inside a member comes back as an HRESULT whichever way the member
// is called, and a failure never carries the error object of an earlier one.
#include "automation/test/KestrixTestScript.h"

#include <cstdlib>
#include <new>

namespace {

// While set, every allocation of this thread fails: the server's allocations come here too, as a
// shared object's operator new is the program's.
thread_local bool failAllocations = false;

}  // namespace

// Every plain form of new and delete is replaced, so that each pair meets in malloc and free.
void* operator new(std::size_t size) {
  if (failAllocations) throw std::bad_alloc();
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return failAllocations ? nullptr : std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace kestrix::test {
namespace {

class KestrixFailures : public KestrixScript {
 protected:
  void SetUp() override {
    KestrixScript::SetUp();
    model_ = ScriptObject::Create("Kestrix.Model");
    model_.Child("Series").Call("Add", "IBM");
    series_ = model_.Child("Series").Child("Item", "IBM");
    points_ = series_.Child("Points");
    ASSERT_EQ(points_.Dispatch()->QueryInterface(IKestrixPoints::kIid, early_.PutVoid()), S_OK);
    ASSERT_EQ(model_.Dispatch()->QueryInterface(IKestrixModel::kIid, earlyModel_.PutVoid()), S_OK);
  }
  void TearDown() override {
    earlyModel_ = nullptr;
    early_ = nullptr;
    points_.Release();
    series_.Release();
    model_.Release();
    KestrixScript::TearDown();
  }

  // Leaves the model's error object of a failed Fit on the thread, unread.
  void LeaveAnUnreadError() { ASSERT_EQ(earlyModel_->Fit(), DISP_E_EXCEPTION); }

  ScriptObject model_, series_, points_;
  ComPtr<IKestrixPoints> early_;
  ComPtr<IKestrixModel> earlyModel_;
};

TEST_F(KestrixFailures, AnExceptionInsideAMemberComesBackAsAnHResult) {
  Variant dates = ArrayOf(VT_DATE, 0, std::vector<double>{45292, 45293});

  failAllocations = true;
  const HRESULT early = early_->put_Dates(dates);
  failAllocations = false;
  EXPECT_EQ(early, E_OUTOFMEMORY);

  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{&dates, &put, 1, 1};
  EXCEPINFO exception{};
  failAllocations = true;
  const HRESULT late =
      points_.Dispatch()->Invoke(6, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &exception, nullptr);
  failAllocations = false;
  EXPECT_EQ(late, DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_OUTOFMEMORY);

  EXPECT_EQ(points_.Get("Count").lVal, 0);  // nothing was half done
  points_.Put("Dates", dates);
  EXPECT_EQ(points_.Get("Count").lVal, 2);
}

TEST_F(KestrixFailures, AnOlderErrorNeverComesBackWithALaterFailure) {
  // Late bound: members that fail without an error object of their own.
  struct Case {
    const char* what;
    std::function<void()> call;
  } lateCases[] = {
      {"Report of a series the engine does not know",
       [&] { model_.Child("Series").Child("Item", "ORCL").Get("Report"); }},
      {"Dates put with strings", [&] { points_.Put("Dates", ArrayOf(VT_I2, 0, std::vector<SHORT>{1})); }},
      {"Item with a double", [&] { points_.Get("Item", 1.5); }},
  };
  for (const Case& c : lateCases) {
    LeaveAnUnreadError();
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const COleDispatchException& error) {
      EXPECT_EQ(error.m_strSource, "") << c.what;
      EXPECT_EQ(error.m_strDescription, "") << c.what;
    }
  }

  // Early bound: the thread holds no error object after a member that failed without one.
  LeaveAnUnreadError();
  EXPECT_EQ(early_->put_Dates(Variant(1.0)), E_INVALIDARG);
  ComPtr<IErrorInfo> left;
  EXPECT_EQ(GetErrorInfo(0, left.Put()), S_FALSE);

  // A later failure with an error object of its own reports that one.
  LeaveAnUnreadError();
  EXPECT_EQ(earlyModel_->put_Name(Bstr("").get()), DISP_E_EXCEPTION);
  ASSERT_EQ(GetErrorInfo(0, left.Put()), S_OK);
  Bstr description;
  left->GetDescription(description.Out());
  EXPECT_EQ(Utf8FromBstr(description.get()), "Model name cannot be empty");
}

}  // namespace
}  // namespace kestrix::test
