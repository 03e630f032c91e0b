// KestrixCOM as a script drives it: register, create "Kestrix.Model", fill, fit, read forecasts,
// save and load, and the model's errors; then registration itself.
#include "automation/test/KestrixTestScript.h"

#include "platform/com/Guid.h"
#include "tests/support/ClassesRootValues.h"
#include "tests/support/NvTestSupport.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace kestrix::test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFirstDay = 45292;  // 2024-01-01

// Gives count consecutive serial days, for example Days(3) yields first, first+1 and first+2.
std::vector<double> Days(int count, double first = kFirstDay) {
  std::vector<double> dates(count);
  for (int i = 0; i < count; ++i) dates[i] = first + i;
  return dates;
}

// Each value is the level plus a 0.3 rise per day plus a sine wobble, so the data is not a
// straight line. At i = 0 the value is exactly level, which the later checks for 100 and 500 rely
// on.
std::vector<double> Trend(int count, double level) {
  std::vector<double> values(count);
  for (int i = 0; i < count; ++i) values[i] = level + 0.3 * i + std::sin(i * 1.7);
  return values;
}

// Adds the series name to model and fills it with count daily points of a trend.
ScriptObject AddFilledSeries(ScriptObject& model, const char* name, int count, double level) {
  ScriptObject pool = model.Child("Series");
  pool.Call("Add", name);
  ScriptObject series = pool.Child("Item", name);
  ScriptObject points = series.Child("Points");
  // Dates go in before Values, because Values only overwrites the points that Dates created.
  points.Put("Dates", ArrayOf(VT_DATE, 0, Days(count)));
  points.Put("Values", ArrayOf(VT_R8, 0, Trend(count, level)));
  return series;
}

std::string FileIn(const std::string& folder, const char* name) { return folder + "/" + name; }

using KestrixScriptRun = KestrixScript;

// A script host outside the programs' folder reads the pages too: the templates lie beside the
// engine library. A series' Report describes the model that forecasts it: the yearly sunspot
// numbers leave no orders with white residuals, and their ARIMA page says so.
TEST_F(KestrixScriptRun, AClientInAnotherFolderReadsTheModelPage) {
  // The client's arguments are the series file, the series name, the first year and the count. The
  // page echoes the count as "279 observations". Single quotes keep paths with spaces whole for
  // the shell.
  const std::string command = std::string("'" REPORT_CLIENT "' '" CLASSIC_SERIES "' sunspot.year.values 1700 279");
  const nvtest::CommandResult run = nvtest::RunCommand(command);
  EXPECT_EQ(run.exitCode, 0) << command;
  const std::string& page = run.output;
  EXPECT_NE(page.find("The ARIMA process of Sunspots (279 observations)"), std::string::npos) << page;
  EXPECT_NE(page.find("<strong>Residuals not white</strong>"), std::string::npos) << page;
  // Absence of this text shows that the templates were found beside the engine library.
  EXPECT_EQ(page.find("File not found"), std::string::npos) << page;
}

TEST_F(KestrixScriptRun, FitSaveLoadAndUnload) {
  const std::string file = FileIn(folder_, "ibm.kmf");
  {
    ScriptObject model = ScriptObject::Create("Kestrix.Model");
    ScriptObject ibm = AddFilledSeries(model, "IBM", 60, 100);
    // Filling a series marks the model as needing a fit, and Fit clears the mark.
    EXPECT_EQ(model.Get("NeedFit").lVal, 1);
    model.Call("Fit");
    EXPECT_EQ(model.Get("NeedFit").lVal, 0);

    ScriptObject forecasts = ibm.Child("Forecasts");
    const LONG count = forecasts.Get("Count").lVal;
    EXPECT_GT(count, 0);
    // After a fit, one forecast exists per step of Length, each after the 60th day and inside its
    // Lo..Hi band.
    EXPECT_EQ(count, forecasts.Get("Length").lVal);
    const std::vector<Variant> items = forecasts.Items();
    ASSERT_EQ(static_cast<LONG>(items.size()), count);
    for (const Variant& item : items) {
      ScriptObject forecast = ScriptObject::From(item);
      const double value = forecast.Get("Value").dblVal;
      EXPECT_GT(forecast.Get("Date").date, kFirstDay + 59);
      EXPECT_LE(forecast.Get("Lo").dblVal, value);
      EXPECT_LE(value, forecast.Get("Hi").dblVal);
    }
    EXPECT_NE(model.Get("Report").Text().find("IBM"), std::string::npos);
    EXPECT_FALSE(ibm.Get("Report").Text().empty());

    // Save clears HasChanges.
    EXPECT_EQ(model.Get("HasChanges").lVal, 1);
    model.Call("Save", file);
    EXPECT_EQ(model.Get("HasChanges").lVal, 0);

    // A second model loads the file and gets the same dates, the same values, and exactly one
    // series.
    ScriptObject copy = ScriptObject::Create("Kestrix.Model");
    copy.Call("Load", file);
    ScriptObject loaded = copy.Child("Series").Child("Item", "IBM").Child("Points");
    ScriptObject saved = ibm.Child("Points");
    EXPECT_EQ(DoublesOf(loaded.Get("Dates")), DoublesOf(saved.Get("Dates")));
    EXPECT_EQ(DoublesOf(loaded.Get("Values")), DoublesOf(saved.Get("Values")));
    EXPECT_EQ(copy.Child("Series").Get("Count").lVal, 1);
  }
  // Everything released: the server may go.
  auto canUnload = reinterpret_cast<HRESULT (*)()>(nvtest::FakeServerFunction("KestrixCOM.so", "DllCanUnloadNow"));
  EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(KestrixScriptRun, AModelEditedAfterItsFitStillNeedsFittingWhenReloaded) {
  const std::string file = FileIn(folder_, "edited.kmf");
  double expected = 0;
  {
    ScriptObject model = ScriptObject::Create("Kestrix.Model");
    ScriptObject points = AddFilledSeries(model, "IBM", 60, 100).Child("Points");
    model.Call("Fit");
    // Replacing the values after Fit marks the model as needing a fit again, and the file is saved
    // in that state.
    points.Put("Values", ArrayOf(VT_R8, 0, Trend(60, 1100)));
    EXPECT_EQ(model.Get("NeedFit").lVal, 1);
    model.Call("Save", file);
    model.Call("Fit");
    // The value the reloaded model must reach is taken from a fit of the same saved data.
    expected = model.Child("Series").Child("Item", "IBM").Child("Forecasts").Child("Item", LONG{0}).Get("Value").dblVal;
  }
  ScriptObject model = ScriptObject::Create("Kestrix.Model");
  model.Call("Load", file);
  EXPECT_EQ(model.Get("NeedFit").lVal, 1);
  ScriptObject forecasts = model.Child("Series").Child("Item", "IBM").Child("Forecasts");
  // Update on the reloaded series' forecasts performs the missing fit, clearing NeedFit and giving
  // the same first value.
  forecasts.Call("Update");
  EXPECT_EQ(model.Get("NeedFit").lVal, 0);
  EXPECT_DOUBLE_EQ(forecasts.Child("Item", LONG{0}).Get("Value").dblVal, expected);
}

TEST_F(KestrixScriptRun, FitSucceedsWhenOneSeriesGetsNoForecast) {
  ScriptObject model = ScriptObject::Create("Kestrix.Model");
  ScriptObject ibm = AddFilledSeries(model, "IBM", 60, 100);
  ScriptObject gaps = AddFilledSeries(model, "Gaps", 60, 100);
  // Every value is kInf, the missing marker. The model still fits, and this series' first forecast
  // reads kInf while IBM gets a real one.
  gaps.Child("Points").Put("Values", ArrayOf(VT_R8, 0, std::vector<double>(60, kInf)));  // every value missing
  model.Call("Fit");
  EXPECT_GT(ibm.Child("Forecasts").Child("Item", LONG{0}).Get("Value").dblVal, 100);
  EXPECT_EQ(gaps.Child("Forecasts").Child("Item", LONG{0}).Get("Value").dblVal, kInf);
}

TEST_F(KestrixScriptRun, TwoModelsWithTheSameSeriesNameStayIndependent) {
  const std::string first = FileIn(folder_, "first.kmf"), second = FileIn(folder_, "second.kmf");
  {
    ScriptObject one = ScriptObject::Create("Kestrix.Model"), two = ScriptObject::Create("Kestrix.Model");
    AddFilledSeries(one, "IBM", 10, 100);
    AddFilledSeries(two, "IBM", 20, 500);
    one.Call("Save", first);
    two.Call("Save", second);
    // Removing "IBM" from one model leaves the other model's series with its 20 points.
    one.Child("Series").Call("Remove", "IBM");
    EXPECT_EQ(two.Child("Series").Child("Item", "IBM").Child("Points").Get("Count").lVal, 20);
  }
  ScriptObject one = ScriptObject::Create("Kestrix.Model"), two = ScriptObject::Create("Kestrix.Model");
  one.Call("Load", first);
  two.Call("Load", second);
  ScriptObject a = one.Child("Series").Child("Item", "IBM").Child("Points");
  ScriptObject b = two.Child("Series").Child("Item", "IBM").Child("Points");
  EXPECT_EQ(a.Get("Count").lVal, 10);
  EXPECT_EQ(b.Get("Count").lVal, 20);
  // The first Trend value equals its level, so each loaded file shows its own 100 or 500.
  EXPECT_EQ(a.Child("Item", LONG{0}).Get("Value").dblVal, 100);
  EXPECT_EQ(b.Child("Item", LONG{0}).Get("Value").dblVal, 500);
}

TEST_F(KestrixScriptRun, ModelErrorsArriveWithTheirSourceAndText) {
  ScriptObject model = ScriptObject::Create("Kestrix.Model");
  const std::string lost = FileIn(folder_, "no/such/folder/x.kmf");
  const std::string readOnly = FileIn(folder_, "read-only.kmf");
  // Saving the empty model creates the file, which is then made read-only for the last case.
  model.Call("Save", readOnly);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  struct Case {
    std::string description;
    std::function<void()> call;
  } cases[] = {
      {"Model name cannot be empty", [&] { model.Put("Name", ""); }},
      {"Optimaal forecast model not found", [&] { model.Call("Fit"); }},
      {"Error loading model", [&] { model.Call("Load", FileIn(folder_, "missing/none.kmf")); }},
      // A failed save says why, as the engine tells it (also to root, whom access() lets write).
      {"Error saving model: Cannot create a file beside \"" + lost + "\": No such file or directory",
       [&] { model.Call("Save", lost); }},
      {"Error saving model: Cannot save \"" + readOnly + "\": the file is read-only. Save it under another name.",
       [&] { model.Call("Save", readOnly); }},
  };
  // A call that returns normally is itself a failure. Every error must arrive as DISP_E_EXCEPTION,
  // with the model's ProgID as source and the engine's text as description.
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.description << ": no error";
    } catch (const COleDispatchException& error) {
      EXPECT_EQ(error.m_scError, DISP_E_EXCEPTION) << c.description;
      EXPECT_EQ(error.m_strSource, "Kestrix.Model.1");
      EXPECT_EQ(error.m_strDescription, c.description.c_str());
    }
  }
  // A failed load or save loses nothing.
  EXPECT_EQ(model.Get("Name").Text(), "Model");

  // Only IKestrixModel reports rich error info. Series and plain IDispatch answer S_FALSE.
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(model.Dispatch()->QueryInterface(IID_ISupportErrorInfo, support.PutVoid()), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IKestrixModel::kIid), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IKestrixSeries::kIid), S_FALSE);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(KestrixScriptRun, ForEachVisitsSeriesPointsAndForecasts) {
  ScriptObject model = ScriptObject::Create("Kestrix.Model");
  AddFilledSeries(model, "IBM", 40, 100);
  AddFilledSeries(model, "MSFT", 40, 200);
  std::vector<std::string> names;
  // For Each over the pool yields the series in Add order, and over Points yields the points in
  // date order.
  for (const Variant& item : model.Child("Series").Items())
    names.push_back(ScriptObject::From(item).Get("Name").Text());
  EXPECT_EQ(names, (std::vector<std::string>{"IBM", "MSFT"}));

  ScriptObject points = model.Child("Series").Child("Item", "MSFT").Child("Points");
  std::vector<double> dates;
  for (const Variant& item : points.Items()) dates.push_back(ScriptObject::From(item).Get("Date").date);
  EXPECT_EQ(dates, Days(40));
  // Items come from the cache: For Each and Item give the same objects.
  EXPECT_EQ(points.Items()[3].pdispVal, points.Get("Item", LONG{3}).pdispVal);
}

TEST_F(KestrixScriptRun, RegistrationWritesBothClassesAndTheTypeLibrary) {
  // Both ProgIDs, the version-independent CurVer links, the model's CLSID keys with apartment
  // threading, and the type library must all be written.
  const std::string model = "CLSID\\" + GuidToText(CLSID_KestrixModel);
  EXPECT_EQ(nvtest::ReadClassesRoot("Kestrix.Model.1"), "KestrixModel Class");
  EXPECT_EQ(nvtest::ReadClassesRoot("Kestrix.Model\\CurVer"), "Kestrix.Model.1");
  EXPECT_EQ(nvtest::ReadClassesRoot("Kestrix.Engine\\CurVer"), "Kestrix.Engine.1");
  EXPECT_EQ(nvtest::ReadClassesRoot(model + "\\ProgID"), "Kestrix.Model.1");
  EXPECT_EQ(nvtest::ReadClassesRoot(model + "\\VersionIndependentProgID"), "Kestrix.Model");
  EXPECT_TRUE(nvtest::ExistsInClassesRoot(model + "\\Programmable"));
  EXPECT_EQ(nvtest::ReadClassesRoot(model + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(nvtest::ReadClassesRoot(model + "\\TypeLib"), GuidToText(kLibId));
  EXPECT_EQ(nvtest::ReadClassesRoot("CLSID\\" + GuidToText(CLSID_KestrixEngine)), "KestrixEngine Class");
  EXPECT_EQ(nvtest::ReadClassesRoot("TypeLib\\" + GuidToText(kLibId) + "\\1.0"), "Kestrix Forecast Engine");
  // Only the two creatable classes are registered.
  EXPECT_FALSE(nvtest::ExistsInClassesRoot("CLSID\\" + GuidToText(CLSID_KestrixSeries)));
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID("Kestrix.Model", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_KestrixModel);
}

TEST_F(KestrixScriptRun, UnregistrationKeepsTheWorkbenchKeys) {
  // These two keys are written beside the ProgID but not by the server itself.
  nvtest::WriteClassesRoot("Kestrix.Model\\DefaultIcon", "", "Kestrix,1");
  nvtest::WriteClassesRoot("Kestrix.Model\\shell\\open\\command", "", "Kestrix \"%1\"");
  const std::string command = "'" + (nvtest::ProgramFolder() / "NvRegSvr").string() + "' -u -s '" +
                              (nvtest::ProgramFolder() / "KestrixCOM.so").string() + "'";
  // NvRegSvr -u -s unregisters quietly. A zero exit means success.
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The foreign keys survive, while every key the registration wrote is gone.
  EXPECT_EQ(nvtest::ReadClassesRoot("Kestrix.Model\\DefaultIcon"), "Kestrix,1");
  EXPECT_EQ(nvtest::ReadClassesRoot("Kestrix.Model\\shell\\open\\command"), "Kestrix \"%1\"");
  EXPECT_FALSE(nvtest::ExistsInClassesRoot("Kestrix.Model\\CurVer"));
  EXPECT_FALSE(nvtest::ExistsInClassesRoot("Kestrix.Model.1"));
  EXPECT_FALSE(nvtest::ExistsInClassesRoot("Kestrix.Engine"));
  EXPECT_FALSE(nvtest::ExistsInClassesRoot("CLSID\\" + GuidToText(CLSID_KestrixModel)));
  EXPECT_FALSE(nvtest::ExistsInClassesRoot("TypeLib\\" + GuidToText(kLibId)));
}

}  // namespace
}  // namespace kestrix::test
