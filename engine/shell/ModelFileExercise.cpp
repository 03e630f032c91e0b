/*
 * Turns a model file into one flat byte string and back, and exercises a model file from end to
 * end. Packing walks every record of the hash store and writes an 8-byte id, a 4-byte length and
 * the data, in native byte order. Unpacking writes those records into a new store at path.
 * ExerciseModelFile loads the top model and renders every page of every model, both before and
 * after a calculation. It then updates the model, checks for changes and saves it back to the open
 * file.
 */
#include "engine/shell/ModelFileExercise.h"

#include <db_cxx.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/KBaseModel.h"
#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"

namespace {

// The sizes of the id and the length in each packed record header.
constexpr std::size_t kIdSize = 8, kLengthSize = 4;
// More views than any model has: the ones beyond its last get the page of views without one.
constexpr int kViewsTried = 6;

// Both packing and unpacking open the store with these settings. Db reports failures as
// DbException, which the callers catch.
std::unique_ptr<Db> OpenRaw(const std::string& path, u_int32_t flags) {
  auto db = std::make_unique<Db>(nullptr, 0);
  db->set_pagesize(1024);
  db->open(nullptr, path.c_str(), nullptr, DB_HASH, flags, 0664);
  return db;
}

// Every model of the tree below top, each once, parents before their sub-models.
std::vector<KBaseModel*> ModelsBelow(KBaseModel* top) {
  // Breadth first: order serves as the queue, and the set of ids keeps a model reached through two
  // parents from being visited twice.
  std::vector<KBaseModel*> order{top};
  std::set<std::uint64_t> seen{top->GetId()};
  for (std::size_t at = 0; at < order.size(); ++at) {
    for (int i = 0; i < order[at]->NumModels(); ++i) {
      KBaseModel* child = order[at]->GetModel(i);
      if (child && seen.insert(child->GetId()).second) order.push_back(child);
    }
  }
  return order;
}

void RenderEveryPage(KBaseModel* top) {
  // The ids are collected before any page is rendered, because rendering may add or replace
  // models.
  std::vector<std::uint64_t> ids;
  for (KBaseModel* model : ModelsBelow(top)) ids.push_back(model->GetId());
  for (const std::uint64_t id : ids) {
    // A page may change the tree (settings, lazy loads): each model is looked up again.
    KBaseModel* model = FindModel(id);
    if (!model) continue;
    for (int view = 0; view < kViewsTried; ++view) {
      std::string page;
      model->PageText(page, view);
      // The size is asked for each view too, so that its calculation also runs on every model.
      model->PageBufferSize(view);
    }
  }
}

}  // namespace

std::string PackModelFile(const std::string& path) {
  std::string packed;
  try {
    auto db = OpenRaw(path, DB_RDONLY);
    Dbc* cursor = nullptr;
    db->cursor(nullptr, &cursor, 0);
    Dbt key, data;
    while (cursor->get(&key, &data, DB_NEXT) == 0) {
      // Keys are stored as id text; TextToId turns each back into the number that heads the packed
      // record.
      const std::uint64_t id = TextToId(static_cast<const char*>(key.get_data()));
      const std::uint32_t length = data.get_size();
      packed.append(reinterpret_cast<const char*>(&id), kIdSize);
      packed.append(reinterpret_cast<const char*>(&length), kLengthSize);
      packed.append(static_cast<const char*>(data.get_data()), length);
    }
    cursor->close();
    db->close(0);
  } catch (const DbException&) {
    // If the store fails partway, nothing is returned rather than part of the records, so an empty
    // result means either no records or a failure.
    packed.clear();
  }
  return packed;
}

bool UnpackModelFile(const std::uint8_t* data, std::size_t size, const std::string& path) {
  std::error_code error;
  // Any old file is removed first, so the new store holds only the unpacked records; an error in
  // removing it is ignored.
  std::filesystem::remove(path, error);
  try {
    auto db = OpenRaw(path, DB_CREATE);
    std::size_t at = 0;
    // At least one full header must remain. The subtraction cannot wrap, because at never passes
    // size.
    while (size - at >= kIdSize + kLengthSize) {
      std::uint64_t id = 0;
      std::uint32_t length = 0;
      std::memcpy(&id, data + at, kIdSize);
      std::memcpy(&length, data + at + kIdSize, kLengthSize);
      at += kIdSize + kLengthSize;
      // A length longer than the bytes left ends the unpacking; the records already written stay,
      // and the result is still true.
      if (length > size - at) break;
      char text[kIdTextSize];
      IdToText(id, text);
      // The key is the id text with its terminator, matching the form that PackModelFile reads
      // back through TextToId.
      Dbt key(text, static_cast<u_int32_t>(std::strlen(text) + 1));
      Dbt value(const_cast<std::uint8_t*>(data + at), length);
      db->put(nullptr, &key, &value, 0);
      at += length;
    }
    db->close(0);
    return true;
  } catch (const DbException&) {
    return false;
  }
}

bool ExerciseModelFile(const std::string& path) {
  auto* top = new KShellModel();
  const bool opened = top->LoadFile(path.c_str());
  if (opened) {
    RenderEveryPage(top);
    top->Calculate();
    RenderEveryPage(top);
    top->Update();
    top->IsModified();
    top->SaveFile(nullptr);
  }
  // Runs even when loading fails, so no models stay in memory for the next call.
  ClearObjects();
  return opened;
}
