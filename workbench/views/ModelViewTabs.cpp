#include "workbench/views/ModelViewTabs.h"

#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/model/KStatModel.h"
#include "libs/kshell/VDocument.h"
#include "workbench/shell/KDocument.h"
#include "workbench/ui/documents/ModelTabViews.h"
#include "workbench/views/KChartView.h"
#include "workbench/views/KDescriptView.h"

#include <QAction>
#include <QTabWidget>

namespace {

// Hands the view's commands to the shell's command chain: the view's own handler and update rule.
template <class View>
void RouteCommands(VView& target, View& view, std::initializer_list<int> ids) {
  auto* scratch = new QAction(&view);  // the update rules fill a menu entry
  for (int id : ids)
    target.OnCommand(
        id, [&view, id] { view.OnCommand(id); },
        [&view, scratch, id](VCmdUI& ui) {
          scratch->setEnabled(true);
          scratch->setChecked(false);
          view.OnUpdateCommand(id, *scratch);
          ui.enabled = scratch->isEnabled();
          ui.checked = scratch->isChecked();
        });
}

class KChartTab : public KChartView, public VView {
 public:
  KChartTab(KDocument& document, QWidget* parent) : KChartView(*GetCurrentEngineState(), document.GetID(), parent) {
    RouteCommands(*this, *this,
                  {ID_EDIT_COPY, ID_FILE_PRINT, kCommandShowTitle, kCommandShowLegend, ID_ZOOM_IN, ID_ZOOM_OUT,
                   ID_FILE_EXPORT_BITMAP});
  }
  void OnUpdate() override { KChartView::OnUpdate(); }
  bool OnCommand(int id) override {
    if (id == ID_FILE_EXPORT_BITMAP)
      if (VDocument* document = GetDocument()) SetDocumentTitle(QString::fromStdString(document->GetTitle()));
    return KChartView::OnCommand(id);
  }
};

class KDescriptTab : public KDescriptView, public VView {
 public:
  KDescriptTab(KDocument& document, int pageIndex, QWidget* parent)
      : KDescriptView(*GetCurrentEngineState(), document.GetID(), pageIndex, parent) {
    VCmdTarget::OnCommand(ID_FILE_EXPORT_HTML, [this] { KDescriptView::OnCommand(ID_FILE_EXPORT_HTML); });
    // A closed frame's document goes before its views do: the title goes to the document, if any.
    connect(this, &KDescriptView::TitleChanged, this, [this](const QString& title) {
      if (VDocument* document = GetDocument()) document->SetTitle(title.toStdString());
    });
    connect(this, &KDescriptView::TabChanged, this,
            [this](const QString& label, const QIcon& icon) { SetModelTabLabel(this, label, icon); });
  }
  void OnUpdate() override { KDescriptView::OnUpdate(); }
};

int StandalonePage(const KDocument& document) {
  constexpr int kDescriptionPage = 3;
  const KBaseModel* model = FindModel(document.GetID());
  return dynamic_cast<const KStatModel*>(model) && model->NumViews() > kDescriptionPage ? kDescriptionPage : 0;
}

}  // namespace

void RegisterModelViewTabs(ShowModelViewFn showModelView) {
  RegisterModelTabView(ModelTabKind::kChart, [](KDocument& document, QWidget* parent) -> QWidget* {
    auto* view = new KChartTab(document, parent);
    view->OnInitialUpdate();
    return view;
  });
  RegisterModelTabView(ModelTabKind::kDescription, [showModelView](KDocument& document, QWidget* parent) -> QWidget* {
    // The frame adds the tab next: its index is the page the view shows. A description document
    // of its own shows the description page of a statistical model, else the first page.
    auto* tabs = qobject_cast<QTabWidget*>(parent);
    auto* view = new KDescriptTab(document, tabs ? tabs->count() : StandalonePage(document), parent);
    view->SetShowModelView([showModelView](std::uint64_t id, int tab) {
      if (showModelView) showModelView(id, tab);
    });
    // The first page is built once the view sits in its tab, which it names.
    QMetaObject::invokeMethod(
        view, [view] { view->OnUpdate(); }, Qt::QueuedConnection);
    return view;
  });
}
