#pragma once
// KBaseModel: one node of a model tree. It owns the series of its input and output lists
// and the models of its sub-model list, all held by object id and resolved on every access
// through the engine's caches (which may load them lazily from the open model file).

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class KChannel;
class KFolder;

class KBaseModel {
 public:
  // Takes a fresh id; a new model has nothing to calculate, so it starts fitted and unmodified.
  KBaseModel();
  // Deletes the live series and sub-models it owns (not their records) and leaves the cache.
  virtual ~KBaseModel();
  KBaseModel(const KBaseModel&) = delete;
  KBaseModel& operator=(const KBaseModel&) = delete;

  virtual KBaseModel& Assign(const KBaseModel& other);
  // Takes other's series and sub-models by id (not copies); stops at the first insertion that fails.
  virtual KBaseModel& CopyFrom(const KBaseModel& other);
  virtual void ClearAll();

  virtual KBaseModel* GetParent() const;
  virtual void SetParent(KBaseModel* parent);

  // Inserting needs a series with a non-zero id and 0 <= index <= count; the series is then
  // forecast by this model. Removing deletes the series object and its record.
  virtual KChannel* InsertInput(KChannel* series, int index);
  virtual bool RemoveInput(int index);
  virtual void RemoveAllInputs();
  virtual KChannel* InsertOutput(KChannel* series, int index);
  virtual bool RemoveOutput(int index);
  virtual void RemoveAllOutputs();

  virtual KBaseModel* GetModel(int index) const;
  virtual int NumModels() const;
  virtual KBaseModel* InsertModel(KBaseModel* model, int index);
  virtual bool RemoveModel(int index);
  virtual void RemoveAllModels();

  // Calculation protocol: nothing when fitted; else prepare, sub-models, Fit, Forecast, after-step.
  // Never throws; a failed or throwing step leaves the model not fitted.
  virtual void Calculate();
  virtual bool PrepareCalculation();
  virtual bool Fit();
  virtual bool AfterCalculation();
  virtual bool IsFitted() const;
  virtual void SetFitted(bool fitted);
  virtual void SetFittedAll(bool fitted);

  // Update protocol: prepare, sub-model updates, Forecast, after-step; true when all succeed.
  // Never throws; a failed update leaves the model not fitted.
  virtual bool Update();
  virtual bool PrepareUpdate();
  virtual bool Forecast();
  virtual bool AfterUpdate();

  // The record of a model lives in the folder named by the text of its id.
  virtual bool Load(KFolder* folder);
  virtual bool Save(KFolder* folder);
  // Writes every missing or changed record of the tree below this model into the open file.
  virtual bool SaveAll();

  virtual bool IsModified() const;
  virtual void SetModified(bool modified);
  virtual void SetSeriesModified(bool modified);

  virtual const char* Title() const;

  // Pages of the description view. PageText puts the page of view into page and is false when
  // the view has none (a model without pages has none at all); names in pages are HTML-escaped.
  virtual bool PageText(std::string& page, int view);
  // Takes a settings form's "name=value&..." text; false when refused (no settings here).
  virtual bool AcceptSettings(const char* settings);
  // Bytes a caller reserves for the page of view.
  virtual int PageBufferSize(int view) const;
  virtual int NumViews() const;
  // The page of a view that has none; false when even that template cannot be read.
  virtual bool BasePage(std::string& page);
  // Fills the placeholders every model page shares: title, id, first series, tree links.
  virtual void FillPageLinks(std::string& page) const;
  // Reads the template name and fills its placeholders; false when it cannot be read.
  virtual bool LoadPage(std::string& page, const char* name);

  // Debug print of the model, its series and sub-models to standard output.
  virtual void Dump() const;

  // Non-virtual interface.
  // Empties the lists without deleting what they name: a model refused after its record was read
  // may list objects of the live tree, which must survive its deletion.
  void ForgetContents();
  // Appends the ids of this model, of the live models below it and of the series their lists name;
  // nothing is loaded from the model file.
  void CollectLiveTreeIds(std::vector<uint64_t>& ids) const;
  uint64_t GetId() const { return m_modelId; }
  // Accepts an id that neither a live model nor a stored record holds.
  bool SetId(uint64_t id);
  KChannel* GetInput(int index) const;
  KChannel* GetOutput(int index) const;
  int NumInputs() const { return static_cast<int>(m_inputs.size()); }
  int NumOutputs() const { return static_cast<int>(m_outputs.size()); }
  // Name of input 0 (or null), the series part of this model's log lines.
  const char* InputName() const;
  // Writes an error line of this model into the engine log.
  void LogStepError(const char* line) const;
  // Debug print of the series of the inputs and outputs: a heading, the series, a closing line.
  void DumpSeries() const;

 protected:
  // Marks a walk down the tree through this model for as long as it lives; false when one
  // is under way already, which only a damaged file that nests a model below itself causes.
  class TreeWalk {
   public:
    explicit TreeWalk(const KBaseModel& model) : m_flag(model.m_walking), m_entered(!model.m_walking) { m_flag = true; }
    ~TreeWalk() {
      if (m_entered) m_flag = false;
    }
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;
    explicit operator bool() const { return m_entered; }

   private:
    bool& m_flag;
    bool m_entered;
  };

  // Runs one step of a calculation or update; an escaping exception leaves the model not
  // fitted and writes the step's error line into the log. Returns the step's result.
  template <class Step>
  bool RunStep(const char* errorLine, Step&& step) {
    try {
      return step();
    } catch (...) {
      m_fitted = false;
      LogStepError(errorLine);
      return false;
    }
  }
  // True for the folder named by the text of this model's id: the only one it saves into.
  bool IsOwnFolder(KFolder* folder) const;
  // Checks the folder and writes the class name of a registered class into it.
  bool BeginSave(KFolder* folder, const char* className) const;
  // Writes the common fields (the sub-model list only when asked), then clears the modified flag.
  void SaveBaseFields(KFolder* folder, bool withModels);
  // Lists of ids: an int32 count followed by that many 8-byte ids. Reading fails on a short
  // or negative list; an absent file reads as an empty list.
  static bool ReadIdList(KFolder* folder, const char* name, std::vector<uint64_t>& list);
  static void WriteIdList(KFolder* folder, const char* name, const std::vector<uint64_t>& list);

  bool m_fitted = true;
  bool m_modified = false;

 private:
  void Unregister();
  // visited: the models already collected, which a damaged file may list again below themselves.
  void CollectLiveTreeIds(std::vector<uint64_t>& ids, std::unordered_set<uint64_t>& visited) const;
  static bool InsertId(std::vector<uint64_t>& list, uint64_t id, int index);
  void DeleteListedChannels(std::vector<uint64_t>& list);
  bool SaveChannels(const std::vector<uint64_t>& list);

  std::vector<uint64_t> m_inputs;
  std::vector<uint64_t> m_outputs;
  std::vector<uint64_t> m_models;
  uint64_t m_modelId = 0;
  uint64_t m_parentId = 0;
  mutable bool m_walking = false;
};
