// The type library as clients see it: the coclasses and their flags, and members whose ids, kinds
// and help strings scripts and object browsers rely on.
#include "automation/KestrixTables.h"

#include <gtest/gtest.h>

namespace kestrix {
namespace {

TEST(KestrixTypeLibrary, LibraryAndCoclasses) {
  const TypeLibrary& library = KestrixLibrary();
  EXPECT_EQ(library.name, "Kestrix");
  EXPECT_EQ(library.help, "Kestrix Forecast Engine");
  EXPECT_EQ(library.major, 1);
  EXPECT_EQ(library.minor, 0);
  // ASSERT rather than EXPECT: the loop below checks little if the library lost a coclass or an
  // interface.
  ASSERT_EQ(library.coclasses.size(), 8u);
  ASSERT_EQ(library.interfaces.size(), 8u);
  for (const CoclassInfo& coclass : library.coclasses) {
    // The nested conditional picks the expected flags by coclass name, and any other name falls
    // through to 0.
    const WORD creatable = coclass.name == "KestrixEngine"
                               ? TYPEFLAG_FAPPOBJECT | TYPEFLAG_FCANCREATE | TYPEFLAG_FPREDECLID | TYPEFLAG_FHIDDEN
                           : coclass.name == "KestrixModel" ? TYPEFLAG_FCANCREATE
                                                            : 0;
    // Streaming the name tells which coclass failed.
    EXPECT_EQ(coclass.flags, creatable) << coclass.name;
    EXPECT_EQ(coclass.defaultInterface->Name(), "I" + coclass.name);
    EXPECT_EQ(coclass.defaultInterface->Help(), "I" + coclass.name + " Interface");
    EXPECT_FALSE(coclass.help.empty()) << coclass.name;
  }
}

// Each case looks a member up by DISPID and invoke kind, as a dispatch call would, then checks its
// name, result type and help. The names are compared but never used to search.
TEST(KestrixTypeLibrary, MembersKeepTheirIdsKindsAndHelp) {
  struct Case {
    // Binding a reference is sound here because each table function returns a function-local
    // static.
    const DispatchTable& table;
    const char* name;
    DISPID id;
    WORD kind;
    VARTYPE result;
    const char* help;
  } cases[] = {
      {EngineTable(), "Name", 0, DISPATCH_PROPERTYGET, VT_BSTR, "Short name of the application."},
      {EngineTable(), "Visible", 4, DISPATCH_PROPERTYGET, VT_I4,
       "Main window visible state. Included only for compatibility.with the OLE Application object. No actions "
       "actually performed."},
      {EngineTable(), "MissingDate", 7, DISPATCH_PROPERTYGET, VT_DATE,
       "Missing date as returned by several properties in the library."},
      {ModelTable(), "Fit", 2, DISPATCH_METHOD, VT_EMPTY,
       "Search for the best forecasting model. This operation can be very time consuming."},
      {ModelTable(), "Report", 8, DISPATCH_PROPERTYGET, VT_BSTR,
       "Report of all forecasts for all time series in a form of decision table. The returned string represents a "
       "web page in HTML format."},
      {SeriesPoolTable(), "Item", 0, DISPATCH_PROPERTYGET, VT_DISPATCH,
       "Time series object. Index can be either integer or series name."},
      {SeriesPoolTable(), "_NewEnum", DISPID_NEWENUM, DISPATCH_PROPERTYGET, VT_UNKNOWN,
       "Iterator of the collection. Represents all members for use in For Each ... Next constructs. Do not call "
       "directly."},
      {SeriesTable(), "Name", 1, DISPATCH_PROPERTYGET, VT_BSTR, "Name of time series"},
      {PointsTable(), "Values", 7, DISPATCH_PROPERTYGET, VT_VARIANT,
       "Array of values. Use this property to quickly retrieve or set all the values of the points in the series. If "
       "the seris is longer than the array, only the limited number of poins is set. If longer - exagerate points are "
       "ignored."},
      {PointsTable(), "Add", 4, DISPATCH_METHOD, VT_EMPTY,
       "Add new point to the series. Value argument is optional. Default value is zero."},
      {PointTable(), "Date", 1, DISPATCH_PROPERTYGET, VT_DATE, "Date of observation"},
      {ForecastsTable(), "Count", 1, DISPATCH_PROPERTYGET, VT_I4,
       "Number of forecasts. This is the read only analog of Length property. Supplied for compatibility with other "
       "collections."},
      {ForecastsTable(), "Update", 5, DISPATCH_METHOD, VT_I4, "Update all the forecasts for the given time series."},
      {ForecastTable(), "Lo", 4, DISPATCH_PROPERTYGET, VT_R8, "Low confidence limit of forecast."},
  };
  for (const Case& c : cases) {
    const MemberInfo* member = c.table.Find(c.id, c.kind);
    // Stops the test at the first missing member, naming table and member, so the dereferences
    // below never see null.
    ASSERT_NE(member, nullptr) << c.table.Name() << "." << c.name;
    EXPECT_EQ(member->name, c.name);
    EXPECT_EQ(member->result, c.result) << c.name;
    EXPECT_EQ(member->help, c.help) << c.name;
  }
  // The put of Visible has its own wording; Add's value defaults to zero.
  EXPECT_NE(EngineTable().Find(4, DISPATCH_PROPERTYPUT)->help, EngineTable().Find(4, DISPATCH_PROPERTYGET)->help);
  // Add is found as a method at id 4. Its second parameter, Value, must be optional with a double
  // default of 0.0, read through dblVal.
  const MemberInfo* add = PointsTable().Find(4, DISPATCH_METHOD);
  ASSERT_EQ(add->params.size(), 2u);
  EXPECT_TRUE(add->params[1].optional);
  EXPECT_EQ(add->params[1].defaultValue.dblVal, 0.0);
  // Read-only forecasts: no puts.
  for (DISPID id : {1, 2, 3, 4}) EXPECT_EQ(ForecastTable().Find(id, DISPATCH_PROPERTYPUT), nullptr);
}

}  // namespace
}  // namespace kestrix
