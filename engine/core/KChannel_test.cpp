#include "engine/core/KChannel.h"

#include "engine/util/EngineValues.h"
#include "tests/support/ModelFileTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using SeriesTest = ModelFileTest;

// A series with observations on the given dates, values = date * 10, limits value -/+ 1.
std::unique_ptr<KChannel> SeriesOf(std::vector<double> dates, const char* name = nullptr) {
  auto series = std::make_unique<KChannel>();
  for (double d : dates) series->InsertPoint(d, d * 10, d * 10 - 1, d * 10 + 1);
  if (name) series->SetName(name);
  return series;
}

std::vector<double> Observations(const KChannel& s) {
  std::vector<double> dates;
  for (int i = 0; i < s.NumObservations(); ++i) dates.push_back(s.GetDate(i));
  return dates;
}

std::vector<double> Forecasts(const KChannel& s) {
  std::vector<double> dates;
  for (int i = 0; i < s.NumForecasts(); ++i) dates.push_back(s.GetForecastDate(i));
  return dates;
}

bool SaveRecord(KChannel& series) {
  char text[kIdTextSize];
  KFolder folder(IdToText(series.GetId(), text));
  return series.Save(&folder) && GetFolderStore()->Save(series.GetId(), &folder);
}

TEST_F(SeriesTest, NewSeriesIsEmptyWithAFreshId) {
  KChannel other;
  ASSERT_TRUE(SaveRecord(other));
  KChannel series;
  EXPECT_NE(series.GetId(), 0u);
  EXPECT_NE(series.GetId(), other.GetId());
  EXPECT_EQ(GetChannelCache()->Find(series.GetId()), &series);
  EXPECT_EQ(series.NumObservations(), 0);
  EXPECT_EQ(series.FirstForecastDate(), NoValue());
  EXPECT_EQ(series.GetValue(0), NoValue());
  EXPECT_TRUE(series.IsChanged());
  EXPECT_FALSE(series.SetId(other.GetId()));  // held by a record
  EXPECT_FALSE(series.SetId(0));
  EXPECT_TRUE(series.SetId(series.GetId()));
  const std::uint64_t id = series.GetId();
  EXPECT_TRUE(series.SetId(id + 1));
  EXPECT_EQ(GetChannelCache()->Find(id), nullptr);
}

TEST_F(SeriesTest, PointsObservationsAndForecasts) {
  auto s = SeriesOf({1, 2, 3, 4});
  EXPECT_FALSE(s->InsertPoint(2, 99, 0, 0));
  EXPECT_EQ(s->GetValueAt(2), 20);
  EXPECT_EQ(s->NumObservations(), 4);
  EXPECT_EQ(s->LastDate(), 4);

  // Forecasts from 3.5 on: observations at or after the first new forecast go.
  const double fd[] = {3.5, 5, 6}, fv[] = {35, 50, 60};
  ASSERT_TRUE(s->SetForecasts(fd, fv, nullptr, nullptr, 3));
  EXPECT_EQ(Observations(*s), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Forecasts(*s), (std::vector<double>{3.5, 5, 6}));
  EXPECT_EQ(s->GetForecastValue(1), 50);
  EXPECT_EQ(s->GetForecastLowerLimit(1), 0);
  EXPECT_EQ(s->LastForecastDate(), 6);
  EXPECT_EQ(s->FindDate(5), -1);  // a forecast date is no observation
  EXPECT_EQ(s->GetValueAt(5), NoValue());
  EXPECT_FALSE(s->SetPoint(3, 0, 0, 0));
  EXPECT_TRUE(s->SetForecast(2, 61, 60, 62));
  EXPECT_EQ(s->GetForecastUpperLimit(2), 62);
  EXPECT_FALSE(s->SetForecast(3, 0, 0, 0));

  // Appending forecasts one by one keeps the first forecast date.
  EXPECT_TRUE(s->AddForecast(7, 70, 69, 71));
  EXPECT_EQ(s->NumForecasts(), 4);
  EXPECT_FALSE(s->AddForecast(NoValue(), 0, 0, 0));

  // Deleting the first forecast row turns the later forecast rows into observations.
  EXPECT_TRUE(s->DeletePoint(3));
  EXPECT_EQ(s->NumForecasts(), 0);
  EXPECT_EQ(Observations(*s), (std::vector<double>{1, 2, 3, 5, 6, 7}));
  EXPECT_FALSE(s->DeletePoint(6));

  // AddForecast drops observations dated after it.
  EXPECT_TRUE(s->AddForecast(4, 40, 39, 41));
  EXPECT_EQ(Observations(*s), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Forecasts(*s), (std::vector<double>{4}));
  s->ClearForecasts();
  EXPECT_EQ(Observations(*s), (std::vector<double>{1, 2, 3}));
  s->ClearValues();
  EXPECT_EQ(s->NumObservations(), 0);
}

TEST_F(SeriesTest, SetObservationsByColumnsOrByDate) {
  auto s = SeriesOf({1, 2});
  const double fd[] = {10};
  s->SetForecasts(fd, fd, fd, fd, 1);
  const double dates[] = {1, 2, 3}, values[] = {7, 8, 9};
  ASSERT_TRUE(s->SetObservations(dates, values, nullptr, nullptr, 3));  // same count: copied by column
  EXPECT_EQ(Observations(*s), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(s->GetValue(2), 9);
  EXPECT_EQ(s->GetLowerLimit(0), 9);  // lower limits not given: kept
  EXPECT_EQ(s->NumForecasts(), 1);    // forecasts after the last given date stay

  const double late[] = {2, 11}, lateValues[] = {1, 2}, lows[] = {0, 0}, highs[] = {3, 3};
  ASSERT_TRUE(s->SetObservations(late, lateValues, lows, highs, 2));  // overlaps forecasts: they go; by date
  EXPECT_EQ(s->NumForecasts(), 0);
  EXPECT_EQ(Observations(*s), (std::vector<double>{1, 2, 3, 11}));
  EXPECT_EQ(s->GetValueAt(2), 1);
  EXPECT_EQ(s->GetUpperLimitAt(11), 3);
  EXPECT_EQ(s->GetValueAt(1), 7);
  EXPECT_FALSE(s->SetObservations(nullptr, values, nullptr, nullptr, 1));
  EXPECT_FALSE(s->SetObservations(dates, values, nullptr, nullptr, 0));
}

TEST_F(SeriesTest, CopiesAreIndependentAndCopiesOfMirrorsMirrorTheSource) {
  auto source = SeriesOf({1, 2}, "IBM");
  KChannel copy(*source);
  EXPECT_NE(copy.GetId(), source->GetId());
  EXPECT_STREQ(copy.GetName(), "IBM");
  copy.InsertPoint(3, 30, 0, 0);
  source->SetPoint(0, -1, 0, 0);
  EXPECT_EQ(source->NumObservations(), 2);
  EXPECT_EQ(copy.GetValue(0), 10);

  KChannel mirror;
  ASSERT_TRUE(mirror.SetReference(source.get()));
  KChannel mirrorCopy(mirror);
  EXPECT_EQ(mirrorCopy.GetReferenceId(), source->GetId());
  EXPECT_EQ(mirrorCopy.GetValue(0), -1);

  // A copy of a series without points can take points of its own.
  KChannel empty;
  KChannel emptyCopy(empty);
  EXPECT_TRUE(emptyCopy.InsertPoint(1, 1, 1, 1));
  EXPECT_EQ(empty.NumObservations(), 0);
}

TEST_F(SeriesTest, MirrorsActOnTheirSource) {
  auto source = SeriesOf({1, 2, 3}, "Close");
  KChannel mirror;
  EXPECT_FALSE(mirror.SetReference(nullptr));
  ASSERT_TRUE(mirror.SetReference(source.get()));
  KChannel second;
  ASSERT_TRUE(second.SetReference(&mirror));  // resolves to the source
  EXPECT_EQ(second.GetReferenceId(), source->GetId());
  EXPECT_STREQ(second.GetName(), "Close");
  EXPECT_EQ(second.GetNameId(), source->GetNameId());

  EXPECT_TRUE(second.InsertPoint(4, 40, 39, 41));
  EXPECT_EQ(source->NumObservations(), 4);
  EXPECT_EQ(mirror.GetValues()[3], 40);
  // Forecasts appended through a mirror are the source's forecasts, seen from the whole chain.
  EXPECT_TRUE(mirror.AddForecast(5, 50, 49, 51));
  EXPECT_EQ(source->NumForecasts(), 1);
  EXPECT_EQ(second.FirstForecastDate(), 5);
  EXPECT_TRUE(second.DeletePointAt(1));
  EXPECT_EQ(source->GetDate(0), 2);

  // A refused reference (a source without a table, or the series itself through a chain) changes
  // nothing: the series keeps its own points and takes new ones.
  KChannel bare;
  bare.Clear();
  auto own = SeriesOf({1, 2}, "Own");
  EXPECT_FALSE(own->SetReference(&bare));
  KChannel mirrorOfOwn;
  ASSERT_TRUE(mirrorOfOwn.SetReference(own.get()));
  EXPECT_FALSE(own->SetReference(&mirrorOfOwn));
  EXPECT_EQ(own->GetReference(), nullptr);
  EXPECT_EQ(own->NumObservations(), 2);
  EXPECT_STREQ(own->GetName(), "Own");
  EXPECT_TRUE(own->InsertPoint(3, 30, 0, 0));

  // ResetSeries stops mirroring with an empty table of its own.
  ASSERT_TRUE(mirror.ResetSeries());
  EXPECT_EQ(mirror.GetReference(), nullptr);
  EXPECT_EQ(mirror.NumObservations(), 0);
  EXPECT_EQ(source->NumObservations(), 3);
}

TEST_F(SeriesTest, NamesAreSharedByIdAndCaseOnlyRenamesKeepTheText) {
  auto a = SeriesOf({}, "Close");
  auto b = SeriesOf({}, "Close");
  EXPECT_EQ(a->GetNameId(), b->GetNameId());
  a->SetName("Last");
  EXPECT_STREQ(b->GetName(), "Last");
  a->SetName("LAST");
  EXPECT_STREQ(a->GetName(), "Last");
  auto c = SeriesOf({}, "Open");
  a->SetName("Open");  // a known name gives its id
  EXPECT_EQ(a->GetNameId(), c->GetNameId());
  EXPECT_STREQ(b->GetName(), "Last");
  a->SetName(nullptr);
  EXPECT_EQ(a->GetName(), nullptr);
}

TEST_F(SeriesTest, SavesOnlyIntoItsOwnFolderAndLoadsBack) {
  auto s = SeriesOf({1, 2, 3}, "Close");
  const double fd[] = {4};
  s->SetForecasts(fd, fd, fd, fd, 1);
  KFolder wrong("12");
  EXPECT_FALSE(s->Save(&wrong));
  EXPECT_FALSE(s->Save(nullptr));
  ASSERT_TRUE(SaveRecord(*s));
  EXPECT_FALSE(s->IsChanged());

  // A record whose id belongs to another live series is refused.
  KFolder record;
  ASSERT_TRUE(GetFolderStore()->Load(s->GetId(), &record));
  KChannel other;
  EXPECT_FALSE(other.Load(&record));
  EXPECT_EQ(GetChannelCache()->Find(s->GetId()), s.get());
}

// Lazy loading: after the caches are cleared, reaching a series by id loads it and its chain.
TEST_F(SeriesTest, SeriesAndMirrorChainsLoadLazilyAfterClearingTheCaches) {
  auto* source = SeriesOf({1, 2, 3}, "Close").release();
  const double fd[] = {4, 5}, fv[] = {40, 50};
  source->SetForecasts(fd, fv, fv, fv, 2);
  auto* mirror = new KChannel;
  mirror->SetReference(source);
  // A chain of two links, as records from older files can hold: the second mirror names the first.
  auto* chained = new KChannel;
  chained->SetReference(source);
  char text[kIdTextSize];
  KFolder chainRecord(IdToText(chained->GetId(), text));
  chained->Save(&chainRecord);
  KFile* reference = chainRecord.GetFile("ReferenceID");
  reference->Seek(0);
  reference->WriteId(mirror->GetId());
  ASSERT_TRUE(GetFolderStore()->Save(chained->GetId(), &chainRecord));
  ASSERT_TRUE(SaveRecord(*source));
  ASSERT_TRUE(SaveRecord(*mirror));
  const std::uint64_t sourceId = source->GetId(), mirrorId = mirror->GetId(), chainedId = chained->GetId();
  KFolder names("1");
  GetNameMap()->Save(&names);
  CommitFile();

  ClearObjects();
  Reopen();
  GetNameMap()->Load(&names);
  KChannel* loaded = FindChannel(chainedId);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetId(), chainedId);
  EXPECT_EQ(loaded->GetReferenceId(), mirrorId);
  EXPECT_EQ(Observations(*loaded), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Forecasts(*loaded), (std::vector<double>{4, 5}));
  EXPECT_EQ(loaded->GetForecastValue(1), 50);
  EXPECT_STREQ(loaded->GetName(), "Close");
  EXPECT_NE(GetChannelCache()->Find(sourceId), nullptr);
  EXPECT_FALSE(loaded->IsChanged());

  EXPECT_TRUE(DeleteChannel(sourceId));
  EXPECT_FALSE(GetFolderStore()->Exists(sourceId));
  EXPECT_EQ(FindChannel(sourceId), nullptr);
  EXPECT_EQ(loaded->GetValue(0), NoValue());  // the chain ends without points now
}

TEST_F(SeriesTest, ReferenceCyclesFromDamagedFilesEnd) {
  KChannel a, b;
  char text[kIdTextSize];
  for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    KFolder record(IdToText(self->GetId(), text));
    self->Save(&record);
    KFile* reference = record.GetFile("ReferenceID");
    reference->Seek(0);
    reference->WriteId(other->GetId());
    ASSERT_TRUE(self->Load(&record));
  }
  EXPECT_EQ(a.NumObservations(), 0);
  EXPECT_EQ(b.GetValue(0), NoValue());
  EXPECT_FALSE(a.InsertPoint(1, 1, 1, 1));
}

}  // namespace
