// Saves 50 series of 5000 points into a model file (a whole-file save: new file beside the target,
// reachable records, atomic rename) and loads them back lazily after the caches are cleared; compares
// that with plain Berkeley DB puts and gets of the same record bytes into a database of the same
// settings. Prints the best of several rounds and the ratios (aims: save within 2x, load within 1.5x), and
// how much of the load is opening the file: a file this program saved and nobody changed since is only
// compared with its digest, any other file is checked whole.
//
// Usage: bench_engine_store [folder]   (default: a fresh folder below /tmp, removed afterwards)
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"
#include "engine/store/KRecordFormat.h"
#include "engine/store/RecordLinks.h"

#include <db_cxx.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSeries = 50;
constexpr int kPoints = 5000;
constexpr int kRounds = 5;
constexpr std::uint64_t kTopModelId = 2;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::vector<KChannel*> MakeSeries() {
  std::vector<KChannel*> all;
  std::vector<double> dates(kPoints), values(kPoints), lower(kPoints), upper(kPoints);
  for (int s = 0; s < kSeries; ++s) {
    for (int i = 0; i < kPoints; ++i) {
      dates[i] = 30000 + i;
      values[i] = 100 + s + i * 0.01;
      lower[i] = values[i] - 1;
      upper[i] = values[i] + 1;
    }
    auto* series = new KChannel;
    series->SetObservations(dates.data(), values.data(), lower.data(), upper.data(), kPoints);
    series->SetName(("Series " + std::to_string(s)).c_str());
    all.push_back(series);
  }
  return all;
}

// The header names a top model whose inputs are the series, so every record is reachable.
void SaveHeaderAndTop(KFolderStore& store, const std::vector<std::uint64_t>& ids) {
  KFolder header("1");
  GetNameMap()->Save(header.GetFolder("ChannelNames"));
  header.GetFile("ShellModelID")->WriteId(kTopModelId);
  store.Save(kHeaderRecordId, &header);
  KFolder top("2");
  KFile* inputs = top.GetFile("Inputs");
  inputs->WriteInt(static_cast<std::int32_t>(ids.size()));
  for (auto id : ids) inputs->WriteId(id);
  store.Save(kTopModelId, &top);
}

struct Times {
  double save = 1e9, load = 1e9;
  double check = 1e9, records = 1e9;  // the load's two parts: opening (with the file check) and reading
};

Times EngineRound(const std::string& path, std::vector<std::string>& recordBytes, std::vector<std::uint64_t>& ids) {
  Times t;
  std::vector<KChannel*> series = MakeSeries();
  ids.clear();
  for (auto* s : series) ids.push_back(s->GetId());
  fs::remove(path);

  auto start = std::chrono::steady_clock::now();
  KFolderStore& store = *GetFolderStore();
  if (!store.BeginSave(path.c_str())) std::exit((std::fprintf(stderr, "cannot save %s\n", path.c_str()), 1));
  SaveHeaderAndTop(store, ids);
  char text[kIdTextSize];
  for (auto* s : series) {
    KFolder folder(IdToText(s->GetId(), text));
    s->Save(&folder);
    store.Save(s->GetId(), &folder);
  }
  if (!store.CommitSave()) std::exit((std::fprintf(stderr, "commit failed\n"), 1));
  t.save = Seconds(start);
  recordBytes.clear();
  for (auto* s : series) {  // the same bytes for the plain run, outside the timing
    KFolder folder(IdToText(s->GetId(), text));
    s->Save(&folder);
    recordBytes.push_back(SerializeRecord(folder));
  }

  KFolder header;
  store.Load(kHeaderRecordId, &header);
  ClearObjects();
  start = std::chrono::steady_clock::now();
  store.Open(path.c_str());
  t.check = Seconds(start);
  GetNameMap()->Load(header.GetFolder("ChannelNames"));
  double sum = 0;
  for (auto id : ids) {
    KChannel* s = FindChannel(id);
    if (!s || s->NumObservations() != kPoints)
      std::exit((std::fprintf(stderr, "lost series %llu\n", (unsigned long long)id), 1));
    sum += s->GetValues()[kPoints - 1];
  }
  t.load = Seconds(start);
  t.records = t.load - t.check;
  if (sum <= 0) std::puts("");
  ClearObjects();
  return t;
}

std::unique_ptr<Db> OpenPlain(const std::string& path, u_int32_t flags) {
  auto db = std::make_unique<Db>(nullptr, 0);
  db->set_pagesize(1024);
  db->set_cachesize(0, 32768, 0);
  db->open(nullptr, path.c_str(), nullptr, DB_HASH, flags, 0664);
  return db;
}

Times PlainRound(const std::string& path, const std::vector<std::string>& recordBytes,
                 const std::vector<std::uint64_t>& ids) {
  Times t;
  fs::remove(path);
  auto start = std::chrono::steady_clock::now();
  {
    auto db = OpenPlain(path, DB_CREATE);
    char text[kIdTextSize];
    for (std::size_t i = 0; i < ids.size(); ++i) {
      IdToText(ids[i], text);
      Dbt key(text, static_cast<u_int32_t>(std::strlen(text) + 1));
      Dbt data(const_cast<char*>(recordBytes[i].data()), static_cast<u_int32_t>(recordBytes[i].size()));
      db->put(nullptr, &key, &data, 0);
    }
    db->close(0);
  }
  t.save = Seconds(start);
  start = std::chrono::steady_clock::now();
  {
    auto db = OpenPlain(path, 0);
    char text[kIdTextSize];
    std::size_t total = 0;
    for (auto id : ids) {
      IdToText(id, text);
      Dbt key(text, static_cast<u_int32_t>(std::strlen(text) + 1));
      Dbt data;
      data.set_flags(DB_DBT_MALLOC);
      db->get(nullptr, &key, &data, 0);
      total += data.get_size();
      std::free(data.get_data());
    }
    db->close(0);
    if (total == 0) std::puts("");
  }
  t.load = Seconds(start);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const bool own = argc < 2;
  const fs::path folder =
      own ? fs::temp_directory_path() / ("bench_engine_store_" + std::to_string(getpid())) : fs::path(argv[1]);
  fs::create_directories(folder);
  const std::string modelPath = (folder / "bench.kmf").string(), plainPath = (folder / "plain.db").string();

  Times engine, plain;
  std::vector<std::string> bytes;
  std::vector<std::uint64_t> ids;
  for (int round = 0; round < kRounds; ++round) {
    const Times e = EngineRound(modelPath, bytes, ids);
    const Times p = PlainRound(plainPath, bytes, ids);
    engine.save = std::min(engine.save, e.save);
    if (e.load < engine.load) {
      engine.load = e.load;
      engine.check = e.check;
      engine.records = e.records;
    }
    plain.save = std::min(plain.save, p.save);
    plain.load = std::min(plain.load, p.load);
  }
  std::printf("model file, %d series x %d points (best of %d)\n", kSeries, kPoints, kRounds);
  std::printf("  save: engine %.4f s, plain Berkeley DB %.4f s, ratio %.2f\n", engine.save, plain.save,
              engine.save / plain.save);
  std::printf("  load: engine %.4f s, plain Berkeley DB %.4f s, ratio %.2f\n", engine.load, plain.load,
              engine.load / plain.load);
  std::printf("  of the load, opening with the digest check: %.4f s; the rest: ratio %.2f\n", engine.check,
              engine.records / plain.load);
  if (own) fs::remove_all(folder);
  return 0;
}
