// The pages of the shell model: its series, the matrix of their forecasts, its settings form.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/core/ModelPages.h"
#include "engine/html/KStringCGI.h"
#include "engine/html/PageText.h"
#include "engine/model/KForecastMatrix.h"
#include "engine/model/KStatModel.h"
#include "engine/models/KMRemoveTrends.h"
#include "engine/shell/KShellModel.h"
#include "engine/util/EngineValues.h"
#include "libs/kutil/KUtil.h"

namespace {

constexpr char kHeaderRow[] = "<tr bgcolor=\"#CCCCCC\">%s</tr>";
constexpr char kHeaderCell[] = "<td><div align=\"center\"><b>%s</b></div></td>";
constexpr char kNameCell[] = "<td><b><font color=\"#000066\">&nbsp;%s</font></b></td>";
constexpr char kCellTable[] =
    "<table width=\"100%%\" border=\"0\" cellspacing=\"0\">      <tr>         <td>           <div "
    "align=\"right\"><b><font color=\"#0000CC\">%s</font></b></div>         </td>         <td>           <b><font "
    "color=\"#FF0000\" size=\"-2\">%s</font></b><br>           <b><font color=\"#000000\" "
    "size=\"-2\">%s</font></b>         </td>      </tr>    </table>";

// printf into a string; the formats here are the fixed ones above.
template <class... Args>
std::string Format(const char* format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  std::string out(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.pop_back();
  return out;
}

std::string MatrixCell(const KForecastMatrix& matrix, int row, int column) {
  const double value = matrix.Value(row, column);
  const double change = matrix.Change(row, column);
  const double halfWidth = matrix.HalfWidth(row, column);
  const bool hasValue = value != NoValue();
  // The change relative to the value's integer part; a value below 1 in size has no such ratio.
  const double divisor = hasValue ? std::fabs(std::trunc(value)) : 0.0;
  const double ratio = divisor > 0 && change != NoValue() ? change / divisor : 0.0;
  const char* open = ratio > 0.01 ? "<td bgcolor=\"#99FF99\">" : ratio < -0.01 ? "<td bgcolor=\"#FFCCFF\">" : "<td>";
  const std::string shown = hasValue ? Format("%0.2f", value) : "";
  const std::string percent = divisor > 0 ? Format("%0.0f%%", ratio * 100) : "";
  const std::string width = halfWidth != NoValue() ? Format("&plusmn; %0.2f", halfWidth) : "";
  return open + Format(kCellTable, shown.c_str(), percent.c_str(), width.c_str()) + "</td>";
}

// The title of the trend model in the chain of a cumulative output model, empty without one.
std::string TrendModelTitle(const KBaseModel* outputModel) {
  for (int i = 0; outputModel && i < outputModel->NumModels(); ++i) {
    const KBaseModel* model = outputModel->GetModel(i);
    if (model && dynamic_cast<const KMRemoveTrends*>(model->GetParent()) && model->Title()) return model->Title();
  }
  return {};
}

// The name of a series followed by the model that forecast it, when there is one.
std::string NameWithModel(const std::string& name, const std::map<std::string, std::string>& models) {
  const auto model = models.find(name);
  return model == models.end() ? name : name + " - " + model->second;
}

}  // namespace

std::map<std::string, std::string> KShellModel::ForecastModels() const {
  std::map<std::string, std::string> models;
  for (int i = 0; i < NumOutputs(); ++i) {
    const KChannel* output = GetOutput(i);
    const KChannel* source = output ? output->GetReference() : nullptr;
    if (!source || !source->GetName()) continue;
    const std::string title = TrendModelTitle(source->GetForecastsModel());
    if (!title.empty()) models.emplace(source->GetName(), title);
  }
  return models;
}

bool KShellModel::PageText(std::string& page, int view) {
  switch (view) {
    case 0:
      return WelcomePage(page);
    case 1:
      return MatrixPage(page);
    case 2:
      return SettingsPage(page);
    default:
      BasePage(page);
      return false;
  }
}

bool KShellModel::WelcomePage(std::string& page) {
  if (!ReadPageTemplate("shell_model_welcome.html", page)) return false;
  ReplacePlaceholder(page, "%shell_name%", HtmlEscape(GetName() ? GetName() : ""));
  KBaseModel::FillPageLinks(page);
  std::string lines;
  KBaseModel* inputs = InputContainer();
  const auto models = ForecastModels();
  for (int k = 0; inputs && k < inputs->NumModels(); ++k) {
    const KChannel* series = GetInput(k);
    const KBaseModel* inputModel = inputs->GetModel(k);
    if (!inputModel) continue;
    const std::string name = series && series->GetName() ? series->GetName() : "";
    const auto model = models.find(name);
    lines += "<li>" + MakeModelAnchor(name.c_str(), inputModel->GetId(), 1);
    if (model != models.end()) lines += " - " + HtmlEscape(model->second);
    lines += "</li>\n";
  }
  ReplacePlaceholder(page, "<%input_models%>", lines);
  return true;
}

bool KShellModel::MatrixPage(std::string& page) {
  if (!ReadPageTemplate("shell_model_matrix.html", page)) return false;
  ReplacePlaceholder(page, "%shell_name%", HtmlEscape(GetName() ? GetName() : ""));
  KBaseModel::FillPageLinks(page);
  std::string table;
  KForecastMatrix matrix;
  if (InputContainer() && InputContainer()->NumModels() > 0) {
    matrix.Build(InputContainer());
    matrix.SortRows();
  }
  if (matrix.NumColumns() > 0) {
    std::string header = Format(kHeaderCell, "Forecast");
    for (int c = 0; c < matrix.NumColumns(); ++c) header += Format(kHeaderCell, DateToText(matrix.GetDate(c)).c_str());
    table = Format(kHeaderRow, header.c_str());
    const auto models = ForecastModels();
    for (int r = 0; r < matrix.NumRows(); ++r) {
      table += "<tr>" + Format(kNameCell, HtmlEscape(NameWithModel(matrix.RowName(r), models)).c_str());
      for (int c = 0; c < matrix.NumColumns(); ++c) table += MatrixCell(matrix, r, c);
      table += "</tr>";
    }
  }
  ReplacePlaceholder(page, "<%forecast_matrix%>", table);
  return true;
}

bool KShellModel::SettingsPage(std::string& page) {
  if (!ReadPageTemplate("shell_model_settings.html", page)) return false;
  ReplacePlaceholder(page, "%shell_name%", HtmlEscape(GetName() ? GetName() : ""));
  KBaseModel::FillPageLinks(page);
  ReplacePlaceholderInt(page, "<%fore_len%>", "%u", FirstForeLen());
  return true;
}

int KShellModel::FirstForeLen() const {
  KBaseModel* inputs = InputContainer();
  const auto* first = inputs->NumModels() > 0 ? dynamic_cast<const KStatModel*>(inputs->GetModel(0)) : nullptr;
  return first ? first->GetForeLen() : 3;
}

bool KShellModel::AcceptSettings(const char* settings) {
  const int length = KStringCGI(settings ? settings : "").GetInt("ForecastLength");
  if (length < 1 || length > KStatModel::kMaxForecastLength) return false;
  if (length == FirstForeLen()) return true;
  KBaseModel* inputs = InputContainer();
  for (int k = 0; k < inputs->NumModels(); ++k)
    if (auto* model = dynamic_cast<KStatModel*>(inputs->GetModel(k))) model->SetForeLen(length);
  return true;
}

int KShellModel::PageBufferSize(int view) const {
  const int base = static_cast<int>(std::strlen(Title())) + 105560;
  if (view == 0) return base + 2600 * InputContainer()->NumModels() + 2700;
  if (view != 1) return base;
  KForecastMatrix matrix;
  matrix.Build(InputContainer());
  const int rows = matrix.NumRows(), columns = matrix.NumColumns();
  return base + columns * (static_cast<int>(sizeof kHeaderCell - 1) + 100) +
         rows * (static_cast<int>(sizeof kNameCell - 1) + 260) +
         columns * rows * (static_cast<int>(sizeof kCellTable - 1) + 150);
}
