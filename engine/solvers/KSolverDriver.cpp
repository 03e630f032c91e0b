/*
 * Binds one loaded plug-in to function pointers. Bind tries the single-solver exports first and
 * then the collection exports, leaving at most one of m_single and m_collection set. Every
 * operation dispatches on which one is set, and a single solver answers only to its own name. A
 * call that returns kSolverFailure makes the driver rebind its module from the same path. A
 * missing optional export falls back to a default: calculation fills the output with NoValue,
 * sizes give kDefaultSize, and limits use each kind's defaults.
 */
#include "engine/solvers/KSolverDriver.h"

#include <climits>
#include <cstring>

#include "common/CopyBounded.h"
#include "engine/util/EngineValues.h"

namespace {

// Casts the symbol's address to the function type Fn; null when the export is missing.
template <class Fn>
Fn Proc(const KModuleDLL& module, const char* name) {
  return reinterpret_cast<Fn>(module.GetProc(name));
}

// Indexed by KSolverLimit. A collection's export names are these with "NvSolver" in front, e.g.
// "NvSolverMaxInputLen".
constexpr const char* kLimitNames[kSolverLimitCount] = {"MinInputLen",    "MaxInputLen",  "MinForecastLen",
                                                        "MaxForecastLen", "MinNumInputs", "MaxNumInputs",
                                                        "MinNumOutputs",  "MaxNumOutputs"};
// Indexed by KSolverSize; collections prefix them the same way, e.g. "NvSolverMaxReportLen".
constexpr const char* kSizeNames[kSolverSizeCount] = {"MaxBufferLen", "MaxParamLen", "MaxReportLen", "MaxSettingsLen"};
// What MaxLen returns when the plug-in exports no function for that size.
constexpr int32_t kDefaultSize = 65535;
// A plug-in is trusted no further than a file: the counts and sizes it reports size loops and buffers
// of the host, so larger ones refuse the plug-in.
constexpr int32_t kMaxSolversPerPlugin = 1000;
// Caps both the strnlen of a single solver's name and the maxName a collection reports.
constexpr int32_t kMaxSolverNameSize = 4096;

// Defaults when a plug-in does not state a limit. A collection's defaults differ from a single
// solver's for the forecast length and the maximal counts; plug-ins in the field rely on both.
constexpr int32_t kSingleLimitDefaults[kSolverLimitCount] = {1, INT_MAX, 1, INT_MAX, 1, INT_MAX, 1, INT_MAX};
// In order: input length 1 to INT_MAX, forecast length 0 to 0, and exactly one input and one
// output, unless the collection exports its own limit function.
constexpr int32_t kCollectionLimitDefaults[kSolverLimitCount] = {1, INT_MAX, 0, 0, 1, 1, 1, 1};

// The output holds numSeries * (inputLen + forecastLen) values, e.g. 2 * (2 + 1) = 6. The product
// is taken in long long so large int arguments do not overflow. Nothing is written for a null
// output, numSeries <= 0 or a non-positive total.
void FillMissing(const KSolverCalcArgs& args) {
  if (!args.output || args.numSeries <= 0) return;
  const long long count =
      static_cast<long long>(args.numSeries) * (static_cast<long long>(args.inputLen) + args.forecastLen);
  for (long long i = 0; i < count; ++i) args.output[i] = NoValue();
}

}  // namespace

// The limits are read once when the plug-in binds; the sizes stay functions that are called on
// each query.
struct KSingleSolver {
  std::string name;
  CalculateForecastsFn calculate = nullptr;
  CalculateForecastsFn update = nullptr;
  ModelReportFn report = nullptr;
  SettingsFormFn settings = nullptr;
  MaxLenFn sizes[kSolverSizeCount] = {};
  int32_t limits[kSolverLimitCount] = {};
};

// count and maxName are range-checked at bind time. The limits stay functions that are called for
// each solver name.
class KSolverCollection {
 public:
  virtual ~KSolverCollection() = default;
  int32_t count = 0;
  int32_t maxName = 0;
  NvGetSolverNameFn getName = nullptr;
  NvSolverCalculateFn calculate = nullptr;
  NvSolverCalculateFn update = nullptr;
  NvSolverReportFn report = nullptr;
  NvSolverSettingsFn settings = nullptr;
  NvSolverMaxLenFn sizes[kSolverSizeCount] = {};
  NvSolverLimitFn limits[kSolverLimitCount] = {};
};

KSolverDriver::KSolverDriver() = default;
KSolverDriver::~KSolverDriver() { Unbind(); }

// Unbind comes first so no pointer into an older module survives. A failed bind unbinds again,
// leaving the driver empty with GetPath null.
int KSolverDriver::Bind(const char* path) {
  Unbind();
  m_module = std::make_unique<KModuleDLL>();
  if (m_module->Load(path) && (BindSingle() || BindCollection())) return 1;
  Unbind();
  return 0;
}

// Only AlgorithmName is required. A null name gives an empty string, and every other export is
// optional.
bool KSolverDriver::BindSingle() {
  auto name = Proc<AlgorithmNameFn>(*m_module, "AlgorithmName");
  if (!name) return false;
  auto single = std::make_unique<KSingleSolver>();
  const char* text = name();
  const std::size_t length = text ? strnlen(text, kMaxSolverNameSize) : 0;
  // No terminator within kMaxSolverNameSize bytes refuses the plug-in.
  if (length == kMaxSolverNameSize) return false;
  single->name.assign(text ? text : "", length);
  single->calculate = Proc<CalculateForecastsFn>(*m_module, "CalculateForecasts");
  single->update = Proc<CalculateForecastsFn>(*m_module, "UpdateForecasts");
  single->report = Proc<ModelReportFn>(*m_module, "ModelReport");
  single->settings = Proc<SettingsFormFn>(*m_module, "SettingsForm");
  for (int i = 0; i < kSolverSizeCount; ++i) single->sizes[i] = Proc<MaxLenFn>(*m_module, kSizeNames[i]);
  for (int i = 0; i < kSolverLimitCount; ++i) {
    auto limit = Proc<LimitFn>(*m_module, kLimitNames[i]);
    single->limits[i] = limit ? limit() : kSingleLimitDefaults[i];
  }
  m_single = std::move(single);
  return true;
}

// Both NvNumSolvers and NvMaxSolverName must be exported. A count of 0 is accepted and binds a
// collection that offers no solver.
bool KSolverDriver::BindCollection() {
  auto count = Proc<NvNumSolversFn>(*m_module, "NvNumSolvers");
  auto maxName = Proc<NvMaxSolverNameFn>(*m_module, "NvMaxSolverName");
  if (!count || !maxName) return false;
  auto collection = std::make_unique<KSolverCollection>();
  collection->count = count();
  collection->maxName = maxName();
  if (collection->count < 0 || collection->count > kMaxSolversPerPlugin || collection->maxName < 1 ||
      collection->maxName > kMaxSolverNameSize)
    return false;
  collection->getName = Proc<NvGetSolverNameFn>(*m_module, "NvGetSolverName");
  collection->calculate = Proc<NvSolverCalculateFn>(*m_module, "NvSolverCalculateForecasts");
  collection->update = Proc<NvSolverCalculateFn>(*m_module, "NvSolverUpdateForecasts");
  collection->report = Proc<NvSolverReportFn>(*m_module, "NvSolverModelReport");
  collection->settings = Proc<NvSolverSettingsFn>(*m_module, "NvSolverSettingsForm");
  for (int i = 0; i < kSolverSizeCount; ++i)
    collection->sizes[i] = Proc<NvSolverMaxLenFn>(*m_module, (std::string("NvSolver") + kSizeNames[i]).c_str());
  for (int i = 0; i < kSolverLimitCount; ++i)
    collection->limits[i] = Proc<NvSolverLimitFn>(*m_module, (std::string("NvSolver") + kLimitNames[i]).c_str());
  m_collection = std::move(collection);
  return true;
}

// The function pointers are dropped before the module is reset, because they point into the code
// that the module's destructor frees.
void KSolverDriver::Unbind() {
  m_single.reset();
  m_collection.reset();
  m_module.reset();
}

// Returns Bind's result; a failed rebind leaves the driver empty.
int KSolverDriver::Reload() {
  if (!GetPath()) return 0;
  const std::string path = GetPath();  // Bind frees the module that holds the text
  return Bind(path.c_str());
}

int KSolverDriver::NumSolvers() const {
  if (m_collection) return m_collection->count;
  return m_single ? 1 : 0;
}

// A single solver's name plus its terminator, e.g. "Mean" gives 5.
int KSolverDriver::MaxSolverName() const {
  if (m_collection) return m_collection->maxName;
  return m_single ? static_cast<int>(m_single->name.size()) + 1 : 0;
}

// A collection returns its plug-in's own result. A single solver has only index 0, and its name is
// copied and cut to length.
int KSolverDriver::GetSolverName(int index, char* buffer, int length) const {
  if (!buffer || length <= 0) return 0;
  if (m_collection) return m_collection->getName ? m_collection->getName(index, buffer, length) : 0;
  if (!m_single || index != 0) return 0;
  CopyBounded(buffer, m_single->name.c_str(), static_cast<std::size_t>(length));
  return 1;
}

// An exact, case-sensitive comparison.
bool KSolverDriver::IsOwnSingle(const char* solver) const { return m_single && solver && m_single->name == solver; }

// The result goes back unchanged, whether or not the reload succeeds.
int32_t KSolverDriver::ReloadOnFailure(int32_t result) {
  if (result == kSolverFailure) Reload();
  return result;
}

int32_t KSolverDriver::Calculate(const char* solver, const KSolverCalcArgs& a) {
  if (m_collection) {
    // The comma operator runs FillMissing and then returns 1, so a missing calculate export counts
    // as success with every value NoValue.
    if (!m_collection->calculate) return FillMissing(a), 1;
    return ReloadOnFailure(m_collection->calculate(solver, a.a1, a.inputLen, a.a3, a.numSeries, a.forecastLen, a.output,
                                                   a.a7, a.a8, a.a9, a.a10, a.a11, a.a12, a.a13));
  }
  // 0 when the name is not the single solver's.
  if (!IsOwnSingle(solver)) return 0;
  if (!m_single->calculate) return FillMissing(a), 1;
  return ReloadOnFailure(m_single->calculate(a.a1, a.inputLen, a.a3, a.numSeries, a.forecastLen, a.output, a.a7, a.a8,
                                             a.a9, a.a10, a.a11, a.a12, a.a13));
}

// Falls back to Calculate when there is no update export or the single solver's name does not
// match. In the mismatch case Calculate then returns 0.
int32_t KSolverDriver::Update(const char* solver, const KSolverCalcArgs& a) {
  if (m_collection && m_collection->update)
    return ReloadOnFailure(m_collection->update(solver, a.a1, a.inputLen, a.a3, a.numSeries, a.forecastLen, a.output,
                                                a.a7, a.a8, a.a9, a.a10, a.a11, a.a12, a.a13));
  if (IsOwnSingle(solver) && m_single->update)
    return ReloadOnFailure(m_single->update(a.a1, a.inputLen, a.a3, a.numSeries, a.forecastLen, a.output, a.a7, a.a8,
                                            a.a9, a.a10, a.a11, a.a12, a.a13));
  return Calculate(solver, a);
}

// The eight intptr_t arguments pass through unchanged; a missing report export gives 0.
int32_t KSolverDriver::ModelReport(const char* solver, const KSolverReportArgs& r) {
  const intptr_t* a = r.a;
  if (m_collection)
    return m_collection->report
               ? ReloadOnFailure(m_collection->report(solver, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]))
               : 0;
  if (!IsOwnSingle(solver) || !m_single->report) return 0;
  return ReloadOnFailure(m_single->report(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]));
}

int32_t KSolverDriver::SettingsForm(const char* solver, const KSolverSettingsArgs& s) {
  const intptr_t* a = s.a;
  if (m_collection)
    return m_collection->settings
               ? ReloadOnFailure(m_collection->settings(solver, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]))
               : 0;
  if (!IsOwnSingle(solver) || !m_single->settings) return 0;
  return ReloadOnFailure(m_single->settings(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]));
}

// 0 for an out-of-range which or a single solver with another name; kDefaultSize when the export
// is missing; otherwise the plug-in's answer.
int32_t KSolverDriver::MaxLen(const char* solver, KSolverSize which, const KSolverSizeArgs& s) const {
  if (which < 0 || which >= kSolverSizeCount) return 0;
  const intptr_t* a = s.a;
  if (m_collection) {
    auto fn = m_collection->sizes[which];
    return fn ? fn(solver, a[0], a[1], a[2], a[3]) : kDefaultSize;
  }
  if (!IsOwnSingle(solver)) return 0;
  auto fn = m_single->sizes[which];
  return fn ? fn(a[0], a[1], a[2], a[3]) : kDefaultSize;
}

// A collection is asked on every call and falls back to kCollectionLimitDefaults. A single solver
// returns the value it stored at bind time.
int32_t KSolverDriver::Limit(const char* solver, KSolverLimit which) const {
  if (which < 0 || which >= kSolverLimitCount) return 0;
  if (m_collection) {
    auto fn = m_collection->limits[which];
    return fn ? fn(solver) : kCollectionLimitDefaults[which];
  }
  return IsOwnSingle(solver) ? m_single->limits[which] : 0;
}
