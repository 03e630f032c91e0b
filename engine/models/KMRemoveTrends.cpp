#include "KMRemoveTrends.h"

#include <memory>
#include <typeinfo>
#include <vector>

#include "EngineValues.h"
#include "KChannel.h"
#include "KEngineCore.h"
#include "KStatModel.h"
#include "ModelClasses.h"
#include "Statistics.h"

namespace {
// The fewest observations of the linear trend and of the ARIMA model (their MinObservations).
constexpr int kLinearTrendMinObservations = 3;
constexpr int kArimaMinObservations = 30;
// Below this sample variance a series counts as constant: DBL_EPSILON.
constexpr double kConstantVariance = 2.220446049250313e-15;

bool SameClass(const KBaseModel& a, const KBaseModel& b) { return typeid(a) == typeid(b); }

// Fits the trend model of input p; false when the input has to be dropped.
bool FitTrendModel(KMRemoveTrends& container, int p, KChannel* source) {
    std::vector<double> values;
    for (int i = 0; i < source->NumObservations() && source->GetDate(i) != NoValue(); ++i)
        values.push_back(source->GetValue(i));
    if (values.empty()) return false;

    std::unique_ptr<KBaseModel> chosen(
        CreateModelByClassName(ChooseTrendModelClass(values.data(), static_cast<int>(values.size()))));
    if (!chosen) return false;
    KBaseModel* model = container.GetModel(p);
    if (!model || !SameClass(*model, *chosen)) {
        if (model) container.RemoveModel(p);
        model = container.InsertModel(chosen.get(), p);
        if (!model) return false;
        chosen.release();
    }
    KChannel* end = EndSeries(source);
    KChannel* input = model->GetInput(0);
    if (!input) {
        auto mirror = std::make_unique<KChannel>();
        input = model->InsertInput(mirror.get(), 0);
        if (!input) return false;
        mirror.release();
    }
    input->SetReference(end);
    model->Calculate();
    if (!model->IsFitted()) return false;

    KChannel* output = container.GetOutput(p);
    if (!output) {
        auto created = std::make_unique<KChannel>();
        output = container.InsertOutput(created.get(), p);
        if (!output) return false;
        created.release();
    }
    if (KChannel* result = model->GetOutput(0)) output->SetReference(result);
    return true;
}
}  // namespace

const char* ChooseTrendModelClass(const double* values, int count) {
    if (count < kLinearTrendMinObservations || Variance(values, count) < kConstantVariance) return "KMConstForecast";
    if (count < kArimaMinObservations) return "KMSimpleLinearRegression";
    return "KModelARIMA";
}

void KMRemoveTrends::Calculate() {
    RunCalculation([&] {
        const int passes = NumInputs();
        int p = 0;
        for (int pass = 0; pass < passes; ++pass) {
            KChannel* input = GetInput(p);
            KChannel* source = input ? input->GetReference() : nullptr;
            if (!source) return false;
            if (FitTrendModel(*this, p, source)) {
                ++p;
            } else {
                RemoveInput(p);
                RemoveModel(p);
            }
        }
        return true;
    });
}

bool KMRemoveTrends::Save(KFolder* folder) { return BeginSave(folder, "KMRemoveTrends") && KMultiModel::Save(folder); }

NV_REGISTER_MODEL_CLASS(KMRemoveTrends)
