// The members of the eight classes one by one: index rules, cached items, arrays, forecasts, the
// application object, and children that outlive their model.
#include "automation/test/KestrixTestScript.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace kestrix::test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFirstDay = 45292;  // 2024-01-01

// A model with the series "IBM" of the given daily points (value = 10 * position).
class KestrixObjects : public KestrixScript {
 protected:
  // Each test starts from a fresh model that holds one empty series "IBM". The fixture keeps its
  // own reference to the model, the pool, the series and its Points, so none of them goes away
  // before TearDown.
  void SetUp() override {
    KestrixScript::SetUp();
    model_ = ScriptObject::Create("Kestrix.Model");
    pool_ = model_.Child("Series");
    pool_.Call("Add", "IBM");
    series_ = pool_.Child("Item", "IBM");
    points_ = series_.Child("Points");
  }
  // Releases run from the leaf up to the model. Every child is let go before the object that made
  // it.
  void TearDown() override {
    points_.Release();
    series_.Release();
    pool_.Release();
    model_.Release();
    KestrixScript::TearDown();
  }

  // Setting Dates must come first. Putting Dates creates the points. Putting Values only
  // overwrites values of points that already exist, in date order. For example, FillDays(3) gives
  // kFirstDay..kFirstDay+2 with values 0, 10 and 20.
  void FillDays(int count) {
    std::vector<double> dates, values;
    for (int i = 0; i < count; ++i) {
      dates.push_back(kFirstDay + i);
      values.push_back(10.0 * i);
    }
    points_.Put("Dates", ArrayOf(VT_DATE, 0, dates));
    points_.Put("Values", ArrayOf(VT_R8, 0, values));
  }
  // Both read back the zero-based arrays as plain doubles, so tests can compare them with vectors.
  std::vector<double> Dates() { return DoublesOf(points_.Get("Dates")); }
  std::vector<double> Values() { return DoublesOf(points_.Get("Values")); }

  ScriptObject model_, pool_, series_, points_;
};

// Item takes a zero-based position in Add order or a name. The type can be VT_I4, VT_I2 or BSTR,
// directly or by reference, even through a VARIANT by reference. Floating types, an empty name and
// a position outside 0..Count-1 give E_INVALIDARG. An unknown name still yields an object.
TEST_F(KestrixObjects, SeriesIndexRules) {
  pool_.Call("Add", "MSFT");
  IDispatch* ibm = series_.Dispatch();
  Variant byName("IBM");
  LONG zero = 0;
  SHORT one = 1;
  struct Case {
    const char* what;
    Variant index;
    HRESULT expected;
    const char* name;
  } cases[] = {
      {"VT_I4", Variant(LONG{0}), S_OK, "IBM"},
      {"VT_I2", Variant(SHORT{1}), S_OK, "MSFT"},
      {"VT_BSTR", Variant("MSFT"), S_OK, "MSFT"},
      {"VT_I4 by reference", ByRef(zero), S_OK, "IBM"},
      {"VT_I2 by reference", ByRef(one), S_OK, "MSFT"},
      {"a VARIANT by reference", ByRef(byName), S_OK, "IBM"},
      {"an unknown name", Variant("ORCL"), S_OK, "ORCL"},
      {"VT_R8", Variant(0.0), E_INVALIDARG, nullptr},
      {"VT_DATE", Variant::Date(0), E_INVALIDARG, nullptr},
      {"an empty name", Variant(""), E_INVALIDARG, nullptr},
      {"a position past the end", Variant(LONG{2}), E_INVALIDARG, nullptr},
      {"a negative position", Variant(LONG{-1}), E_INVALIDARG, nullptr},
  };
  for (const Case& c : cases) {
    Variant item;
    // Failure gives the HRESULT the call ended with, S_OK when it succeeded, as the S_OK rows rely
    // on. Only successful cases have a name to check.
    EXPECT_EQ(Failure([&] { item = pool_.Get("Item", c.index); }), c.expected) << c.what;
    if (c.name) {
      EXPECT_EQ(ScriptObject::From(item).Get("Name").Text(), c.name) << c.what;
    }
  }
  // One object per name, whichever way it is asked for.
  EXPECT_EQ(pool_.Get("Item", LONG{0}).pdispVal, ibm);
  EXPECT_EQ(pool_.Get("Item", "IBM").pdispVal, ibm);

  // The unknown name's object answers for a series the engine does not have.
  ScriptObject orcl = pool_.Child("Item", "ORCL");
  // Fetching "ORCL" did not add it to the engine. Its Points count 0, its Report fails, and the
  // pool still counts 2.
  EXPECT_EQ(orcl.Child("Points").Get("Count").lVal, 0);
  EXPECT_EQ(Failure([&] { orcl.Get("Report"); }), E_FAIL);
  EXPECT_EQ(pool_.Get("Count").lVal, 2);

  // Remove refuses a double just as Item does. The VT_I4 position 1 removes "MSFT".
  EXPECT_EQ(Failure([&] { pool_.Call("Remove", 1.0); }), E_INVALIDARG);
  pool_.Call("Remove", LONG{1});
  EXPECT_EQ(pool_.Get("Count").lVal, 1);
  // Neither an unknown name nor a duplicate Add reports an error. The count staying at 1 shows
  // that the second "IBM" was not added.
  pool_.Call("Remove", "nothing");  // S_OK whatever the engine answers
  pool_.Call("Add", "IBM");         // taken: still S_OK
  EXPECT_EQ(pool_.Get("Count").lVal, 1);
}

// The series object keeps the name it was made for. Renaming through it changes the engine's
// series, but this object still reads "IBM" and its Report fails. A lookup by the new name gives
// another object that sees the same 3 points.
TEST_F(KestrixObjects, RenamedSeriesObjectKeepsItsName) {
  FillDays(3);
  series_.Put("Name", "Société €");
  EXPECT_EQ(series_.Get("Name").Text(), "IBM");
  EXPECT_EQ(pool_.Child("Item", LONG{0}).Get("Name").Text(), "Société €");
  EXPECT_EQ(Failure([&] { series_.Get("Report"); }), E_FAIL);
  EXPECT_EQ(pool_.Child("Item", "Société €").Child("Points").Get("Count").lVal, 3);
  EXPECT_EQ(Failure([&] { series_.Put("Name", "Other"); }), E_FAIL);  // the engine has no "IBM" now
}

TEST_F(KestrixObjects, PointIndexRulesAndCachedItems) {
  FillDays(3);
  const Variant held = points_.Get("Item", LONG{0});  // kept alive: a new object gets another address
  IDispatch* first = held.pdispVal;
  // A VT_DATE index and a VT_I2 position both reach the cached object of position 0.
  EXPECT_EQ(points_.Get("Item", Variant::Date(kFirstDay)).pdispVal, first);
  EXPECT_EQ(points_.Get("Item", SHORT{0}).pdispVal, first);
  EXPECT_EQ(Failure([&] { points_.Get("Item", kFirstDay); }), E_INVALIDARG);  // a double is no date
  // A name-like string holding the serial number is refused as well.
  EXPECT_EQ(Failure([&] { points_.Get("Item", "45292"); }), E_INVALIDARG);
  // Remove needs a VT_DATE, the same as Item does.
  EXPECT_EQ(Failure([&] { points_.Call("Remove", kFirstDay); }), E_INVALIDARG);
  points_.Call("Remove", Variant::Date(std::nan("")));  // no point there: every cached item stays
  EXPECT_EQ(points_.Get("Item", LONG{0}).pdispVal, first);

  // A date half a day off, the position just past the last of 3, and a negative position each give
  // an object, not an error. It reads kInf for both Date and Value, and refuses a write with
  // E_FAIL.
  for (const Variant& index : {Variant::Date(kFirstDay + 0.5), Variant(LONG{3}), Variant(LONG{-1})}) {
    ScriptObject missing = points_.Child("Item", index);
    EXPECT_EQ(missing.Get("Date").date, kInf);
    EXPECT_EQ(missing.Get("Value").dblVal, kInf);
    EXPECT_EQ(Failure([&] { missing.Put("Value", 1.0); }), E_FAIL);
  }

  // Position 1 holds 10 from FillDays. Writing 11 changes only the series' second value.
  ScriptObject second = points_.Child("Item", LONG{1});
  EXPECT_EQ(second.Get("Value").dblVal, 10);
  second.Put("Value", 11.0);
  EXPECT_EQ(Values(), (std::vector<double>{0, 11, 20}));
  // The object survives the removal of its point and then reads kInf. It stands for a date, not
  // for a position.
  points_.Call("Remove", Variant::Date(kFirstDay + 1));
  EXPECT_EQ(second.Get("Value").dblVal, kInf);  // a view of a date without a point
  EXPECT_EQ(Dates(), (std::vector<double>{kFirstDay, kFirstDay + 2}));
}

TEST_F(KestrixObjects, AddTakesAnOptionalValueAndIgnoresTakenDates) {
  points_.Call("Add", Variant::Date(kFirstDay));
  // Without a value the new point gets 0, as the first entry of the Values check below shows.
  points_.Call("Add", Variant::Date(kFirstDay + 1), 5.0);
  points_.Call("Add", Variant::Date(kFirstDay + 1), 7.0);  // taken: S_OK, the value stays
  EXPECT_EQ(Values(), (std::vector<double>{0, 5}));
  EXPECT_EQ(points_.Get("Count").lVal, 2);
}

// Out-of-range dates, infinity and NaN are refused by Add, by a point's Date, and by Dates whether
// it comes as VT_DATE or VT_R8. After each refusal the two filled dates are untouched.
TEST_F(KestrixObjects, DatesOutsideTheCalendarAreRefused) {
  FillDays(2);
  ScriptObject point = points_.Child("Item", LONG{1});
  for (double outside : {1e9, 1e300, -1e7, 365000.0, -365000.0, kInf, std::nan("")}) {
    EXPECT_EQ(Failure([&] { points_.Call("Add", Variant::Date(outside), 1.0); }), E_INVALIDARG) << outside;
    EXPECT_EQ(Failure([&] { point.Put("Date", Variant::Date(outside)); }), E_INVALIDARG) << outside;
    EXPECT_EQ(Failure([&] {
                points_.Put("Dates", ArrayOf(VT_DATE, 0, std::vector<double>{kFirstDay, outside}));
              }),
              E_INVALIDARG)
        << outside;
    EXPECT_EQ(Failure([&] { points_.Put("Dates", ArrayOf(VT_R8, 0, std::vector<double>{outside})); }), E_INVALIDARG)
        << outside;
  }
  EXPECT_EQ(Dates(), (std::vector<double>{kFirstDay, kFirstDay + 1}));
  points_.Call("Add", Variant::Date(-364999.5), 1.0);  // the calendar's first and last days are taken
  points_.Call("Add", Variant::Date(364999.5), 2.0);
  // Dates stay sorted. The two extremes land on either side of the filled days.
  EXPECT_EQ(Dates(), (std::vector<double>{-364999.5, kFirstDay, kFirstDay + 1, 364999.5}));
}

TEST_F(KestrixObjects, MovingAPointKeepsItsValueAndNeverLosesIt) {
  FillDays(3);
  ScriptObject point = points_.Child("Item", LONG{2});
  EXPECT_EQ(Failure([&] { point.Put("Date", Variant::Date(kFirstDay)); }), E_FAIL);  // taken
  EXPECT_EQ(Dates(), (std::vector<double>{kFirstDay, kFirstDay + 1, kFirstDay + 2}));

  // The move goes to a free date, and the value 20 goes with it.
  point.Put("Date", Variant::Date(kFirstDay + 10));
  EXPECT_EQ(Dates(), (std::vector<double>{kFirstDay, kFirstDay + 1, kFirstDay + 10}));
  EXPECT_EQ(points_.Child("Item", Variant::Date(kFirstDay + 10)).Get("Value").dblVal, 20);
  // The object still stands for the old date, where no point is now.
  EXPECT_EQ(point.Get("Date").date, kFirstDay + 2);
  // The object's own date now has no point, so a second move fails.
  EXPECT_EQ(Failure([&] { point.Put("Date", Variant::Date(kFirstDay + 20)); }), E_FAIL);
}

TEST_F(KestrixObjects, ArraysGoOutFromZeroAndComeInWithAnyLowerBound) {
  // VT_R8 dates with lower bound 5 and out of order are accepted. They come back sorted, starting
  // at index 0.
  points_.Put("Dates", ArrayOf(VT_R8, 5, std::vector<double>{kFirstDay + 2, kFirstDay, kFirstDay + 1}));
  LONG lower = -1;
  EXPECT_EQ(DoublesOf(points_.Get("Dates"), &lower), (std::vector<double>{kFirstDay, kFirstDay + 1, kFirstDay + 2}));
  EXPECT_EQ(lower, 0);
  // Whatever type comes in, Dates leave as VT_DATE arrays and Values as VT_R8 arrays.
  EXPECT_EQ(points_.Get("Dates").vt, VT_ARRAY | VT_DATE);
  EXPECT_EQ(points_.Get("Values").vt, VT_ARRAY | VT_R8);

  // The cases run in sequence, each on the values the previous one left. The array is read from
  // its own first element whatever its lower bound, and VT_R4, VT_I4 and VT_DATE are converted.
  // The first case starts from zeros: {1} gives {1,0,0}. The last case, {4,5} over {7,8,9}, gives
  // {4,5,9}.
  struct Case {
    const char* what;
    Variant values;
    std::vector<double> expected;
  } cases[] = {
      {"fewer: the rest keep theirs", ArrayOf(VT_R8, -3, std::vector<double>{1}), {1, 0, 0}},
      {"as many", ArrayOf(VT_R4, 1, std::vector<float>{1.5f, 2.5f, 3.5f}), {1.5, 2.5, 3.5}},
      {"more: the first ones", ArrayOf(VT_I4, 0, std::vector<LONG>{7, 8, 9, 10}), {7, 8, 9}},
      {"dates as values", ArrayOf(VT_DATE, 0, std::vector<double>{4, 5}), {4, 5, 9}},
  };
  for (const Case& c : cases) {
    points_.Put("Values", c.values);
    EXPECT_EQ(Values(), c.expected) << c.what;
  }
  // An array passed by reference is read the same way. Owner keeps the array.
  Variant owner = ArrayOf(VT_R8, 0, std::vector<double>{6, 6, 6});  // an array passed by reference
  points_.Put("Values", ByRef(owner.parray, VT_R8));
  EXPECT_EQ(Values(), (std::vector<double>{6, 6, 6}));

  Variant strings;
  strings.vt = VT_ARRAY | VT_BSTR;
  strings.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  // A BSTR array is refused for both. A scalar double is refused for Values. VT_I4 is accepted for
  // Values above but refused here for Dates.
  EXPECT_EQ(Failure([&] { points_.Put("Dates", strings); }), E_INVALIDARG);
  EXPECT_EQ(Failure([&] { points_.Put("Values", strings); }), E_INVALIDARG);
  EXPECT_EQ(Failure([&] { points_.Put("Values", 1.0); }), E_INVALIDARG);
  EXPECT_EQ(Failure([&] { points_.Put("Dates", ArrayOf(VT_I4, 0, std::vector<LONG>{1, 2})); }), E_INVALIDARG);
  // Repeated or non-finite dates are refused and change nothing.
  EXPECT_EQ(Failure([&] { points_.Put("Dates", ArrayOf(VT_DATE, 0, std::vector<double>{1, 2, 1})); }), E_INVALIDARG);
  EXPECT_EQ(Failure([&] { points_.Put("Dates", ArrayOf(VT_DATE, 0, std::vector<double>{1, kInf})); }), E_INVALIDARG);
  // Both refused puts left dates and values exactly as they were.
  EXPECT_EQ(Dates(), (std::vector<double>{kFirstDay, kFirstDay + 1, kFirstDay + 2}));
  EXPECT_EQ(Values(), (std::vector<double>{6, 6, 6}));

  // An empty date array clears every point.
  points_.Put("Dates", ArrayOf(VT_DATE, 0, std::vector<double>{}));
  EXPECT_EQ(points_.Get("Count").lVal, 0);
  EXPECT_EQ(Dates(), std::vector<double>{});
}

TEST_F(KestrixObjects, ForecastsLengthConfidenceAndUpdate) {
  ScriptObject forecasts = series_.Child("Forecasts");
  EXPECT_EQ(Failure([&] { forecasts.Call("Update"); }), E_FAIL);  // no data yet
  FillDays(40);
  forecasts.Put("Length", LONG{0});  // the engine refuses it
  // The refused Length raises no error and leaves the earlier Length, 3, in place.
  EXPECT_EQ(forecasts.Get("Length").lVal, 3);
  forecasts.Put("Length", LONG{4});
  forecasts.Put("Confidence", 0.9);
  EXPECT_EQ(forecasts.Get("Confidence").dblVal, 0.9);
  // An out-of-range Confidence is likewise dropped without error, and 0.9 remains.
  forecasts.Put("Confidence", 1.5);
  EXPECT_EQ(forecasts.Get("Confidence").dblVal, 0.9);

  // Update answers 1 here and produces exactly Length forecasts.
  EXPECT_EQ(forecasts.Call("Update").lVal, 1);
  EXPECT_EQ(forecasts.Get("Count").lVal, 4);
  ScriptObject first = forecasts.Child("Item", LONG{0});
  const double date = first.Get("Date").date;
  // Forecasts begin after the last of the 40 filled days.
  EXPECT_GT(date, kFirstDay + 39);
  // Forecasts are indexed like points. A VT_DATE finds the cached object, and a bare double is
  // refused.
  EXPECT_EQ(forecasts.Get("Item", Variant::Date(date)).pdispVal, first.Dispatch());
  EXPECT_EQ(Failure([&] { forecasts.Get("Item", date); }), E_INVALIDARG);
  EXPECT_LE(first.Get("Lo").dblVal, first.Get("Value").dblVal);
  EXPECT_LE(first.Get("Value").dblVal, first.Get("Hi").dblVal);

  // A date without a forecast gives an object whose Date, Value, Hi and Lo all read kInf.
  ScriptObject none = forecasts.Child("Item", Variant::Date(kFirstDay));
  EXPECT_EQ(none.Get("Date").date, kInf);
  for (const char* member : {"Value", "Hi", "Lo"}) EXPECT_EQ(none.Get(member).dblVal, kInf) << member;
  EXPECT_EQ(forecasts.Items().size(), 4u);
}

TEST_F(KestrixObjects, ChildrenOutliveTheirModelSafely) {
  FillDays(40);
  // Fit runs first so that the forecasts exist before the model goes.
  model_.Call("Fit");
  ScriptObject forecasts = series_.Child("Forecasts");
  ScriptObject forecast = forecasts.Child("Item", LONG{0});
  ScriptObject point = points_.Child("Item", LONG{0});
  model_.Release();  // the pool still holds the series, the client holds the rest
  pool_.Release();

  // The model's FinalRelease deleted the engine. Every collection member now fails with E_FAIL
  // instead of touching it.
  for (const char* member : {"Count", "Dates", "Values", "_NewEnum"})
    EXPECT_EQ(Failure([&] { points_.Get(member); }), E_FAIL) << member;
  EXPECT_EQ(Failure([&] { points_.Call("Add", Variant::Date(1)); }), E_FAIL);
  EXPECT_EQ(Failure([&] { points_.Get("Item", LONG{0}); }), E_FAIL);
  EXPECT_EQ(Failure([&] { forecasts.Get("Length"); }), E_FAIL);
  EXPECT_EQ(Failure([&] { forecasts.Call("Update"); }), E_FAIL);
  EXPECT_EQ(Failure([&] { series_.Get("Report"); }), E_FAIL);
  EXPECT_EQ(Failure([&] { series_.Put("Name", "X"); }), E_FAIL);
  // Name answers from the object's own copy, so it still works without the engine.
  EXPECT_EQ(series_.Get("Name").Text(), "IBM");
  // Held items read kInf like views of absent points, and their writes fail.
  EXPECT_EQ(point.Get("Value").dblVal, kInf);
  EXPECT_EQ(point.Get("Date").date, kInf);
  EXPECT_EQ(Failure([&] { point.Put("Value", 1.0); }), E_FAIL);
  EXPECT_EQ(forecast.Get("Hi").dblVal, kInf);
  EXPECT_EQ(forecast.Get("Date").date, kInf);
}

// The pool alone outlives the model, but the engine went with the model's FinalRelease. Count,
// Item and _NewEnum all fail.
TEST_F(KestrixObjects, PoolOutlivesItsModel) {
  model_.Release();
  EXPECT_EQ(Failure([&] { pool_.Get("Count"); }), E_FAIL);
  EXPECT_EQ(Failure([&] { pool_.Get("Item", "IBM"); }), E_FAIL);
  EXPECT_EQ(Failure([&] { pool_.Get("_NewEnum"); }), E_FAIL);
}

TEST_F(KestrixObjects, ModelMembers) {
  // A new model is called "Model". Report is a BSTR even before any fit, and Series hands back the
  // same pool object every time.
  EXPECT_EQ(model_.Get("Name").Text(), "Model");
  model_.Put("Name", "Portfolio ü");
  EXPECT_EQ(model_.Get("Name").Text(), "Portfolio ü");
  EXPECT_EQ(model_.Get("Report").vt, VT_BSTR);
  EXPECT_EQ(model_.Get("HasChanges").vt, VT_I4);
  EXPECT_EQ(model_.Get("Series").pdispVal, pool_.Dispatch());
}

// Application and Parent both return the engine itself. FullName is the path of the running test
// program. Visible always reads 0 and ignores puts, Quit succeeds, and the missing markers are
// kInf, with MissingDate typed VT_DATE.
TEST_F(KestrixObjects, ApplicationObject) {
  ScriptObject engine = ScriptObject::Create("Kestrix.Engine");
  EXPECT_EQ(engine.Get("Application").pdispVal, engine.Dispatch());
  EXPECT_EQ(engine.Get("Parent").pdispVal, engine.Dispatch());
  EXPECT_EQ(engine.Get("FullName").Text(), std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(engine.Get("Name").Text(), "");
  const Variant visible = engine.Get("Visible");
  EXPECT_EQ(visible.vt, VT_I4);
  EXPECT_EQ(visible.lVal, 0);
  engine.Put("Visible", LONG{1});
  EXPECT_EQ(engine.Get("Visible").lVal, 0);
  engine.Call("Quit");
  EXPECT_EQ(engine.Get("MissingValue").dblVal, kInf);
  EXPECT_EQ(engine.Get("MissingDate").vt, VT_DATE);
  EXPECT_EQ(engine.Get("MissingDate").date, kInf);
}

TEST_F(KestrixObjects, OnlyTheModelMayBeAggregated) {
  // The outer object refuses every interface. AddRef and Release return 1 because it lives on the
  // stack and is never freed.
  struct Outer : IUnknown {
    HRESULT QueryInterface(REFIID, void** object) override {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
  } outer;
  ComPtr<IUnknown> inner;
  // Only the model class sets kAggregatable, so the engine refuses an outer object with
  // CLASS_E_NOAGGREGATION.
  EXPECT_EQ(CoCreateInstance(CLSID_KestrixEngine, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, inner.PutVoid()),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(CoCreateInstance(CLSID_KestrixModel, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, inner.PutVoid()), S_OK);
  ComPtr<IKestrixModel> model;
  ASSERT_EQ(inner.As(&model), S_OK);
  LONG needFit = -1;
  // The aggregated model works through its own interface, and a fresh model has NeedFit 0.
  EXPECT_EQ(model->get_NeedFit(&needFit), S_OK);
  EXPECT_EQ(needFit, 0);
}

}  // namespace
}  // namespace kestrix::test
