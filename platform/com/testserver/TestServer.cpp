// NvComTestServer.so: a small in-process server over the runtime, for its tests and benchmark.
#include "platform/com/testserver/TestServer.h"

#include "platform/com/ServerModule.h"

#include <map>
#include <string>
#include <vector>

namespace nvcom::test {

namespace {

// Built once on first call, the table describes every member of ITestSeries for IDispatch: its
// DISPID, its dispatch kind, its parameter names and types, its return type and its help text.
// Name's getter and setter share kName and differ only by DISPATCH_PROPERTYGET or PUT. Add's Value
// defaults to 0.0, and Describe's Format defaults to the missing-argument marker.
const DispatchTable& SeriesTable() {
  static const DispatchTable table(
      ITestSeries::kIid, "ITestSeries", "ITestSeries Interface",
      {
          Member<&ITestSeries::get_Item>(kItem, DISPATCH_PROPERTYGET, "Item", {{"Position", VT_I4}}, VT_R8,
                                         "Value at a position"),
          Member<&ITestSeries::get_Name>(kName, DISPATCH_PROPERTYGET, "Name", {}, VT_BSTR, "Name of the series"),
          Member<&ITestSeries::put_Name>(kName, DISPATCH_PROPERTYPUT, "Name", {{"Name", VT_BSTR}}, VT_EMPTY,
                                         "Name of the series"),
          Member<&ITestSeries::Add>(kAdd, DISPATCH_METHOD, "Add", {{"Date", VT_DATE}, {"Value", VT_R8, Variant(0.0)}},
                                    VT_EMPTY, "Adds or replaces a point; the value defaults to zero"),
          Member<&ITestSeries::get_Count>(kCount, DISPATCH_PROPERTYGET, "Count", {}, VT_I4, "Number of points"),
          Member<&ITestSeries::get_Value>(kValue, DISPATCH_PROPERTYGET, "Value", {{"Date", VT_DATE}}, VT_R8,
                                          "Value at a date"),
          Member<&ITestSeries::Fill>(
              kFill, DISPATCH_METHOD, "Fill",
              {{"Dates", VT_ARRAY | VT_DATE | VT_BYREF}, {"Values", VT_ARRAY | VT_R8 | VT_BYREF}}, VT_I4,
              "Copies the points into the arrays, lower bound 1"),
          Member<&ITestSeries::Bump>(kBump, DISPATCH_METHOD, "Bump",
                                     {{"Counter", VT_I4 | VT_BYREF}, {"Text", VT_BSTR | VT_BYREF}}, VT_EMPTY,
                                     "Adds one to the counter and an exclamation mark to the text"),
          Member<&ITestSeries::Describe>(kDescribe, DISPATCH_METHOD, "Describe",
                                         {{"What", VT_VARIANT}, {"Format", VT_VARIANT, Variant::Missing()}}, VT_BSTR,
                                         "Text of the arguments"),
          Member<&ITestSeries::get__NewEnum>(kNewEnum, DISPATCH_PROPERTYGET, "_NewEnum", {}, VT_UNKNOWN,
                                             "Iterator of the dates"),
      });
  return table;
}

// Engine has one getter and one method, so DISPIDs 1 and 2 are its whole dispatch surface.
const DispatchTable& EngineTable() {
  static const DispatchTable table(
      ITestEngine::kIid, "ITestEngine", "ITestEngine Interface",
      {
          Member<&ITestEngine::get_Version>(kVersion, DISPATCH_PROPERTYGET, "Version", {}, VT_BSTR, "Version"),
          Member<&ITestEngine::NewSeries>(kNewSeries, DISPATCH_METHOD, "NewSeries", {}, VT_DISPATCH, "A new series"),
      });
  return table;
}

// Replaces *array by a vector of the values with lower bound 1.
HRESULT Refill(SAFEARRAY** array, VARTYPE vt, const std::vector<double>& values) {
  // The new vector is complete before the old one is destroyed. If that destroy fails, the new one
  // is freed and *array keeps the caller's array.
  SAFEARRAY* filled = SafeArrayCreateVector(vt, 1, static_cast<ULONG>(values.size()));
  if (!filled) return E_OUTOFMEMORY;
  void* data = nullptr;
  SafeArrayAccessData(filled, &data);
  // DATE is a double, so one double copy serves both the VT_DATE and the VT_R8 arrays.
  std::copy(values.begin(), values.end(), static_cast<double*>(data));
  SafeArrayUnaccessData(filled);
  const HRESULT hr = SafeArrayDestroy(*array);
  if (FAILED(hr)) {
    SafeArrayDestroy(filled);
    return hr;
  }
  *array = filled;
  return S_OK;
}

// Holds points in a std::map keyed by date, so every position-based or enumerated view runs in
// ascending date order.
class Series : public DispatchImpl<ITestSeries, &SeriesTable>, public SupportErrorInfo<ITestSeries> {
 public:
  using Interfaces = InterfaceList<ITestSeries, IDispatch, ISupportErrorInfo>;
  // Series opts into aggregation, and Engine does not.
  static constexpr bool kAggregatable = true;

  HRESULT get_Item(LONG position, double* value) override {
    // Positions count from 0 in date order; std::next walks the map, so reading position n costs n
    // steps.
    if (position < 0 || static_cast<size_t>(position) >= points_.size()) return E_INVALIDARG;
    *value = std::next(points_.begin(), position)->second;
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override {
    *name = Bstr(name_).Detach();
    return S_OK;
  }
  HRESULT put_Name(BSTR name) override {
    name_ = Utf8FromBstr(name);
    return S_OK;
  }
  HRESULT Add(DATE date, double value) override {
    // A second Add at the same date replaces the value and does not add a point.
    points_.insert_or_assign(date, value);
    return S_OK;
  }
  HRESULT get_Count(LONG* count) override {
    *count = static_cast<LONG>(points_.size());
    return S_OK;
  }
  HRESULT get_Value(DATE date, double* value) override {
    const auto point = points_.find(date);
    // An absent date fails through ReportError with a text for the caller's error object, and
    // *value stays untouched.
    if (point == points_.end()) return ReportError(kSeriesClass, "No point at that date", ITestSeries::kIid);
    *value = point->second;
    return S_OK;
  }
  HRESULT Fill(SAFEARRAY** dates, SAFEARRAY** values, LONG* count) override {
    std::vector<double> d, v;
    for (const auto& [date, value] : points_) {
      d.push_back(date);
      v.push_back(value);
    }
    HRESULT hr = Refill(dates, VT_DATE, d);
    if (SUCCEEDED(hr)) hr = Refill(values, VT_R8, v);
    // The count is set only when both arrays were replaced.
    if (SUCCEEDED(hr)) *count = static_cast<LONG>(points_.size());
    return hr;
  }
  HRESULT Bump(LONG* counter, BSTR* text) override {
    ++*counter;
    // The new text is built from the old one before the old BSTR is freed.
    Bstr bumped(Utf8FromBstr(*text) + "!");
    SysFreeString(*text);
    *text = bumped.Detach();
    return S_OK;
  }
  HRESULT Describe(VARIANT what, VARIANT format, BSTR* text) override {
    std::string out = Variant(what).Text();
    // A Format left out arrives as VT_ERROR with DISP_E_PARAMNOTFOUND and adds nothing. Any other
    // value, even an empty one, adds ":" and its text.
    if (!(format.vt == VT_ERROR && format.scode == DISP_E_PARAMNOTFOUND)) out += ":" + Variant(format).Text();
    *text = Bstr(out).Detach();
    return S_OK;
  }
  HRESULT get__NewEnum(IUnknown** enumerator) override {
    std::vector<Variant> dates;
    for (const auto& point : points_) dates.push_back(Variant::Date(point.first));
    // The enumerator copies the dates into its own shared vector, so this local vector may go.
    // Later Adds do not show in an enumerator already handed out.
    return CreateVariantEnumerator(dates.data(), static_cast<ULONG>(dates.size()), enumerator);
  }

 private:
  std::string name_;
  std::map<double, double> points_;
};

// Engine declares no kAggregatable, unlike Series.
class Engine : public DispatchImpl<ITestEngine, &EngineTable>, public SupportErrorInfo<ITestEngine> {
 public:
  using Interfaces = InterfaceList<ITestEngine, IDispatch, ISupportErrorInfo>;

  HRESULT get_Version(BSTR* version) override {
    *version = Bstr("1.0").Detach();
    return S_OK;
  }
  HRESULT NewSeries(IDispatch** series) override {
    ComPtr<ComObject<Series>> created;
    const HRESULT hr = ComObject<Series>::Create(&created);
    if (FAILED(hr)) return hr;
    *series = static_cast<ITestSeries*>(created.Detach());
    return S_OK;
  }
};

const TypeLibrary& Library() {
  // The library lists both coclasses as creatable, and Engine is also flagged as an application
  // object. Its interface list reuses the same two dispatch tables.
  static const TypeLibrary library{
      kLibId,
      "NvComTest",
      "Test server of the COM layer",
      1,
      0,
      {{kSeriesClass, "TestSeries", "A dated series", TYPEFLAG_FCANCREATE, &SeriesTable()},
       {kEngineClass, "TestEngine", "Makes series", TYPEFLAG_FCANCREATE | TYPEFLAG_FAPPOBJECT, &EngineTable()}},
      {&SeriesTable(), &EngineTable()}};
  return library;
}

// Each class gets its versioned and version-independent ProgID and its display name.
std::vector<ClassEntry> Classes() {
  return {ClassOf<Series>(kSeriesClass, "NvComTest.Series.1", "NvComTest.Series", "TestSeries Class"),
          ClassOf<Engine>(kEngineClass, "NvComTest.Engine.1", "NvComTest.Engine", "TestEngine Class")};
}

}  // namespace

}  // namespace nvcom::test

NV_COM_SERVER_MODULE(nvcom::test::Classes(), &nvcom::test::Library())
