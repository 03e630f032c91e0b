#pragma once
// KShellModel: the top model of one model file. Its inputs are the user's series; its sub-models
// carry them through input handling (position 0), time-step fitting (1), trend removal and
// regression (rebuilt by every calculation) and output collection (last); its outputs mirror the
// final forecasts. It also loads and saves the whole file.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/model/KMultiModel.h"

class KShellModel : public KMultiModel {
 public:
  // Empty: the three fixed containers, no series, name "Model".
  KShellModel();
  ~KShellModel() override = default;

  // Adds a copy of series as a new user series at index, with its whole chain; the top model's
  // mirror of it, or null when series is null or a container does not fit.
  KChannel* InsertInput(KChannel* series, int index) override;
  // Deletes user series index and its parts in every container; false when there is none.
  bool RemoveInput(int index) override;
  // The whole pipeline, always; stops at the first container that does not fit. Never throws.
  void Calculate() override;
  bool AfterCalculation() override;
  // Never throws; false when the update fails.
  bool Update() override;
  bool Load(KFolder* folder) override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "ShellModel"; }
  int NumViews() const override { return 3; }

  const char* GetName() const { return m_name ? m_name->c_str() : nullptr; }
  void SetName(const char* name);
  // A new series "Series <n>" with two zero points; null on failure.
  KChannel* AddSeries();
  // A new series of that name without points; null on failure.
  KChannel* AddNamedSeries(const char* name);
  // The chains of the names of text, one per line (empty lines skipped); false for null text or
  // when a container does not fit.
  bool SetSeriesNames(const char* text);

  // Pages of the description view: 0 welcome, 1 forecast matrix, 2 settings; any other view gets
  // the page of views without one, and false. Names in the pages are HTML-escaped.
  bool PageText(std::string& page, int view) override;
  bool WelcomePage(std::string& page);
  bool MatrixPage(std::string& page);
  bool SettingsPage(std::string& page);
  // Takes "ForecastLength" of a settings form for every input model; false when it lies outside
  // 1..KStatModel::kMaxForecastLength.
  bool AcceptSettings(const char* settings) override;
  // Bytes a caller reserves for the text of a view.
  int PageBufferSize(int view) const override;

  // Opens (or creates) path and loads the top model from it; the rest loads when first reached.
  bool LoadFile(const char* path);
  // A record a caller adds to the file beside the model's own, e.g. the program's window layout.
  struct ExtraRecord {
    std::uint64_t id;
    const KFolder* folder;
  };
  // Writes the whole tree and the extra records into path (the open file when null) and replaces the
  // file in one step. When it fails and the store can tell why, the reason is the last-error text.
  bool SaveFile(const char* path, const std::vector<ExtraRecord>& extraRecords = {});

 private:
  KBaseModel* InputContainer() const { return GetModel(0); }
  KBaseModel* TimeStepContainer() const { return GetModel(1); }
  KBaseModel* OutputContainer() const { return GetModel(NumModels() - 1); }
  // ForeLen of the first input model, 3 without one.
  int FirstForeLen() const;
  // Builds the chain of a copy of series at index (see InsertInput), recording in undo how to take
  // each part out again; the shell's mirror of the copy, or null when a container does not fit.
  KChannel* BuildChain(const KChannel& series, int index, std::vector<std::function<void()>>& undo);
  // Whether every user series with observations got a forecast; logs each series without one.
  bool EverySeriesHasForecast() const;
  // The title of the trend model that forecast each user series, by series name.
  std::map<std::string, std::string> ForecastModels() const;
  // Runs a container's calculation from scratch; true when it fits.
  static bool Recalculate(KBaseModel* container);
  void RunPipeline();

  int m_seriesCounter = 1;
  std::optional<std::string> m_name = "Model";
};
