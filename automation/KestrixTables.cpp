/*
 * Builds the dispatch table of each KestrixCOM interface and the type library that gathers them.
 * Each table is a function-local static, made on the first call and returned by reference. A
 * Member entry ties an interface method to a DISPID, an invoke kind, a name, parameters, a result
 * VARTYPE and a help string. A property's get and put share one DISPID and name and differ only by
 * kind. The library lists eight coclasses with their flags and default tables, then the same eight
 * tables as its interfaces.
 */
#include "automation/KestrixTables.h"

namespace kestrix {

namespace {

// These are short names for the invoke kinds each Member is tagged with; they tell a property's
// get and put apart under their shared DISPID.
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;

// One help string serves the _NewEnum entry of all three collections, the series pool, the points
// and the forecasts.
constexpr const char* kEnumHelp =
    "Iterator of the collection. Represents all members for use in For Each ... Next constructs. Do not call "
    "directly.";

}  // namespace

// Name takes DISPID 0, the default member, so a client reading the object's value gets the short
// name. The get and put of Visible keep separate help strings, and the test pins the get's wording
// character for character, so neither may be edited freely.
const DispatchTable& EngineTable() {
  using I = IKestrixEngine;
  // Since C++11 the first initialization of a function-local static is thread-safe. Every later
  // call returns the same table.
  static const DispatchTable table(
      I::kIid, "IKestrixEngine", "IKestrixEngine Interface",
      {
          Member<&I::get_Application>(1, kGet, "Application", {}, VT_DISPATCH, "Access the application object."),
          Member<&I::get_FullName>(2, kGet, "FullName", {}, VT_BSTR, "Full name of the application."),
          Member<&I::get_Name>(0, kGet, "Name", {}, VT_BSTR, "Short name of the application."),
          Member<&I::get_Parent>(3, kGet, "Parent", {}, VT_DISPATCH, "Parent object."),
          Member<&I::put_Visible>(4, kPut, "Visible", {{"VisibleFlag", VT_I4}}, VT_EMPTY,
                                  "Main window visible state. Included only for compatibility with the OLE Application "
                                  "object. No actions actually performed."),
          Member<&I::get_Visible>(4, kGet, "Visible", {}, VT_I4,
                                  "Main window visible state. Included only for compatibility.with the OLE Application "
                                  "object. No actions actually performed."),
          Member<&I::Quit>(5, kMethod, "Quit", {}, VT_EMPTY,
                           "Exits the application. Called by COM environment as Visual Basic. Don't call directly."),
          Member<&I::get_MissingValue>(6, kGet, "MissingValue", {}, VT_R8,
                                       "Missing numeric value as returned by several properties in the library."),
          Member<&I::get_MissingDate>(7, kGet, "MissingDate", {}, VT_DATE,
                                      "Missing date as returned by several properties in the library."),
      });
  // Returning a reference to the static keeps the addresses the library stores valid for the life
  // of the process.
  return table;
}

const DispatchTable& ModelTable() {
  using I = IKestrixModel;
  // Shared by Name's get and put under id 1; the model's ids run 1 to 8.
  constexpr const char* nameHelp = "Model name. Used only for reference purpose and in reporting.";
  static const DispatchTable table(
      I::kIid, "IKestrixModel", "IKestrixModel Interface",
      {
          Member<&I::get_Name>(1, kGet, "Name", {}, VT_BSTR, nameHelp),
          Member<&I::put_Name>(1, kPut, "Name", {{"Name", VT_BSTR}}, VT_EMPTY, nameHelp),
          Member<&I::Fit>(2, kMethod, "Fit", {}, VT_EMPTY,
                          "Search for the best forecasting model. This operation can be very time consuming."),
          Member<&I::get_NeedFit>(3, kGet, "NeedFit", {}, VT_I4, "Determine if model needs to be recalculated."),
          Member<&I::Load>(4, kMethod, "Load", {{"FileName", VT_BSTR}}, VT_EMPTY, "Load model from file."),
          Member<&I::Save>(5, kMethod, "Save", {{"FileName", VT_BSTR}}, VT_EMPTY, "Save model to file."),
          Member<&I::get_HasChanges>(6, kGet, "HasChanges", {}, VT_I4,
                                     "Determine if the model changed since last saving."),
          Member<&I::get_Series>(7, kGet, "Series", {}, VT_DISPATCH, "Collection of all time series in the model."),
          Member<&I::get_Report>(8, kGet, "Report", {}, VT_BSTR,
                                 "Report of all forecasts for all time series in a form of decision table. The "
                                 "returned string represents a web page in HTML format."),
      });
  return table;
}

const DispatchTable& SeriesPoolTable() {
  using I = IKestrixSeriesPool;
  // Item holds DISPID 0, so a script's pool(x) reaches it. It takes a VARIANT so one entry serves
  // both a position and a name, which the pool's ResolveName later splits. DISPID_NEWENUM is the
  // id that For Each asks for. Count is at id 2.
  static const DispatchTable table(
      I::kIid, "IKestrixSeriesPool", "IKestrixSeriesPool Interface",
      {
          Member<&I::get_Item>(0, kGet, "Item", {{"index", VT_VARIANT}}, VT_DISPATCH,
                               "Time series object. Index can be either integer or series name."),
          Member<&I::get_Count>(2, kGet, "Count", {}, VT_I4, "Number of time series in the model."),
          Member<&I::Add>(3, kMethod, "Add", {{"SeriesName", VT_BSTR}}, VT_EMPTY, "Adds new time series to the model."),
          Member<&I::Remove>(4, kMethod, "Remove", {{"index", VT_VARIANT}}, VT_EMPTY,
                             "Remove time series from the model. Index can be either integer or series name."),
          Member<&I::get__NewEnum>(DISPID_NEWENUM, kGet, "_NewEnum", {}, VT_UNKNOWN, kEnumHelp),
      });
  return table;
}

const DispatchTable& SeriesTable() {
  using I = IKestrixSeries;
  // The ids mirror the members of KestrixSeries; only Name has a put, sharing id 1 with its get.
  static const DispatchTable table(
      I::kIid, "IKestrixSeries", "IKestrixSeries Interface",
      {
          Member<&I::get_Name>(1, kGet, "Name", {}, VT_BSTR, "Name of time series"),
          Member<&I::put_Name>(1, kPut, "Name", {{"Name", VT_BSTR}}, VT_EMPTY, "Name of time series"),
          Member<&I::get_Report>(2, kGet, "Report", {}, VT_BSTR,
                                 "Description of the forecasting model for this series in HTML format"),
          Member<&I::get_Points>(3, kGet, "Points", {}, VT_DISPATCH, "Collection of all points in the time series."),
          Member<&I::get_Forecasts>(4, kGet, "Forecasts", {}, VT_DISPATCH,
                                    "Collection of all forecasts in the time series."),
      });
  return table;
}

const DispatchTable& PointsTable() {
  using I = IKestrixPoints;
  // Dates and Values each share one help string between their get and their put.
  constexpr const char* datesHelp =
      "Array of dates. Use this property to quickly retrieve or set all the dates of the points in the series. If "
      "set to new array, all previous points in the series are deleted.";
  constexpr const char* valuesHelp =
      "Array of values. Use this property to quickly retrieve or set all the values of the points in the series. If "
      "the seris is longer than the array, only the limited number of poins is set. If longer - exagerate points are "
      "ignored.";
  // Add declares its Value parameter optional with a default of Variant(0.0), so a script may pass
  // a date alone. Item and Remove take a VARIANT so either a position or a date can be given.
  static const DispatchTable table(
      I::kIid, "IKestrixPoints", "IKestrixPoints Interface",
      {
          Member<&I::get_Item>(0, kGet, "Item", {{"index", VT_VARIANT}}, VT_DISPATCH,
                               "Point of the time series. Index is either integer or point date."),
          Member<&I::get_Count>(2, kGet, "Count", {}, VT_I4, "Number of points in series"),
          // Declared IUnknown, which the enumerator is: a client never calls it as an IDispatch.
          Member<&I::get__NewEnum>(DISPID_NEWENUM, kGet, "_NewEnum", {}, VT_UNKNOWN, kEnumHelp),
          Member<&I::Add>(4, kMethod, "Add", {{"Date", VT_DATE}, {"Value", VT_R8, Variant(0.0)}}, VT_EMPTY,
                          "Add new point to the series. Value argument is optional. Default value is zero."),
          Member<&I::Remove>(5, kMethod, "Remove", {{"index", VT_VARIANT}}, VT_EMPTY,
                             "Remove point from the series. Index is either integer or point date."),
          Member<&I::get_Dates>(6, kGet, "Dates", {}, VT_VARIANT, datesHelp),
          Member<&I::put_Dates>(6, kPut, "Dates", {{"Dates", VT_VARIANT}}, VT_EMPTY, datesHelp),
          Member<&I::get_Values>(7, kGet, "Values", {}, VT_VARIANT, valuesHelp),
          Member<&I::put_Values>(7, kPut, "Values", {{"Values", VT_VARIANT}}, VT_EMPTY, valuesHelp),
      });
  return table;
}

const DispatchTable& PointTable() {
  using I = IKestrixPoint;
  // Both Date and Value are read-write: each has a get and a put under one id.
  static const DispatchTable table(
      I::kIid, "IKestrixPoint", "IKestrixPoint Interface",
      {
          Member<&I::get_Date>(1, kGet, "Date", {}, VT_DATE, "Date of observation"),
          Member<&I::put_Date>(1, kPut, "Date", {{"Date", VT_DATE}}, VT_EMPTY, "Date of observation"),
          Member<&I::get_Value>(2, kGet, "Value", {}, VT_R8, "Value of observation"),
          Member<&I::put_Value>(2, kPut, "Value", {{"Value", VT_R8}}, VT_EMPTY, "Value of observation"),
      });
  return table;
}

const DispatchTable& ForecastsTable() {
  using I = IKestrixForecasts;
  // Length and Confidence each share one help string between get and put.
  constexpr const char* lengthHelp = "Length of forecast. Can be set to any value greater than one.";
  constexpr const char* confidenceHelp =
      "Confidence level for forecasts. Influences the model convergence during calculations. The advised range is "
      "0.9 - 0.99";
  // Count sits at id 1 here, while the series pool and the points put theirs at id 2; the test
  // pins 1. Update is a method whose result is VT_I4.
  static const DispatchTable table(
      I::kIid, "IKestrixForecasts", "IKestrixForecasts Interface",
      {
          Member<&I::get_Item>(0, kGet, "Item", {{"index", VT_VARIANT}}, VT_DISPATCH,
                               "Forecast of the time series. Index is either integer or forecast date."),
          Member<&I::get_Count>(1, kGet, "Count", {}, VT_I4,
                                "Number of forecasts. This is the read only analog of Length property. Supplied for "
                                "compatibility with other collections."),
          Member<&I::get__NewEnum>(DISPID_NEWENUM, kGet, "_NewEnum", {}, VT_UNKNOWN, kEnumHelp),
          Member<&I::get_Length>(3, kGet, "Length", {}, VT_I4, lengthHelp),
          Member<&I::put_Length>(3, kPut, "Length", {{"Length", VT_I4}}, VT_EMPTY, lengthHelp),
          Member<&I::get_Confidence>(4, kGet, "Confidence", {}, VT_R8, confidenceHelp),
          Member<&I::put_Confidence>(4, kPut, "Confidence", {{"Confidence", VT_R8}}, VT_EMPTY, confidenceHelp),
          Member<&I::Update>(5, kMethod, "Update", {}, VT_I4, "Update all the forecasts for the given time series."),
      });
  return table;
}

const DispatchTable& ForecastTable() {
  using I = IKestrixForecast;
  // Only gets are declared; the test checks that ids 1 to 4 have no put.
  static const DispatchTable table(
      I::kIid, "IKestrixForecast", "IKestrixForecast Interface",
      {
          Member<&I::get_Date>(1, kGet, "Date", {}, VT_DATE, "Date of forecast."),
          Member<&I::get_Value>(2, kGet, "Value", {}, VT_R8, "Value of forecast."),
          Member<&I::get_Hi>(3, kGet, "Hi", {}, VT_R8, "High confidence limit of forecast."),
          Member<&I::get_Lo>(4, kGet, "Lo", {}, VT_R8, "Low confidence limit of forecast."),
      });
  return table;
}

// Each coclass entry gives CLSID, name, help, flags and default table, and the library version is
// 1.0. Only KestrixEngine and KestrixModel carry TYPEFLAG_FCANCREATE, and the others have flags 0.
// KestrixEngine is also an application object with a predeclared instance and is hidden from
// browsers. The final list names the same eight tables as the library's interfaces, in the same
// order as the coclasses.
const TypeLibrary& KestrixLibrary() {
  // The initializer calls every table function, so building the library also builds any table not
  // made yet. The addresses it keeps point at statics that outlive it.
  static const TypeLibrary library{
      kLibId,
      "Kestrix",
      "Kestrix Forecast Engine",
      1,
      0,
      {
          {CLSID_KestrixEngine, "KestrixEngine",
           "KestrixEngine is the application class. It is never created directly but rather constructed on the "
           "background by the execution environment as, for instance, Visual Basic.",
           TYPEFLAG_FAPPOBJECT | TYPEFLAG_FCANCREATE | TYPEFLAG_FPREDECLID | TYPEFLAG_FHIDDEN, &EngineTable()},
          {CLSID_KestrixModel, "KestrixModel",
           "KestrixModel class represents the forecasting model. It serves to hold all the time series and calculate "
           "forecasts. This is singleton object which means that only one object per application can be constructed.",
           TYPEFLAG_FCANCREATE, &ModelTable()},
          {CLSID_KestrixSeriesPool, "KestrixSeriesPool",
           "This class represents the collection of all series within the model. This class cannot be explicitly "
           "constructed and its instances are only produced by the class KestrixModel",
           0, &SeriesPoolTable()},
          {CLSID_KestrixSeries, "KestrixSeries",
           "This is the class to represent each individual series within the model. The series consists of "
           "observation points and forecasts, has its name and own forecast model, which description is available "
           "for reporting.",
           0, &SeriesTable()},
          {CLSID_KestrixPoints, "KestrixPoints",
           "This class represent the collection of observation points for each time series in the model. It supports "
           "browsing the collection by observation date and by index as well as through the sequential iterator. It "
           "also allows to add and delete points.",
           0, &PointsTable()},
          {CLSID_KestrixPoint, "KestrixPoint",
           "This is the class to represent each individual point of the data series. It gives the access to such "
           "properties of the data point as date of the observation and its value.",
           0, &PointTable()},
          {CLSID_KestrixForecasts, "KestrixForecasts",
           "This class represent the collection of forecast points for each time series in the model. It supports "
           "browsing the collection by forecast date and by index as well as through the sequential iterator.",
           0, &ForecastsTable()},
          {CLSID_KestrixForecast, "KestrixForecast",
           "This is the class to represent each individual point of the forecast. It gives the access to such "
           "properties of the forecast point as date of the forecast, its value as well as the high and low "
           "boundaries of the confidence interval.",
           0, &ForecastTable()},
      },
      {&EngineTable(), &ModelTable(), &SeriesPoolTable(), &SeriesTable(), &PointsTable(), &PointTable(),
       &ForecastsTable(), &ForecastTable()}};
  return library;
}

}  // namespace kestrix
