/*
 * Builds a model document's tab window once, in the constructor. It looks the model up by the
 * document's id, adds one tab per view page of the model, and hands each tab view that is a VView
 * to the document so the document lists it. The tab views come from CreateModelTabView by kind.
 * After construction ActivateTab only moves the current index, and only to an index in range.
 */
#include "workbench/ui/documents/KModelFrame.h"

#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"
#include "engine/models/KMInputModel.h"
#include "libs/kshell/VDocument.h"
#include "workbench/shell/KDocument.h"
#include "workbench/ui/icons/WorkbenchIcons.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char* const kTabFace = "Arial";     // string 161
const char* const kGraphLabel = "Graph";  // string 2130
const char* const kTableLabel = "Table";  // string 2129

}  // namespace

KModelFrame::KModelFrame(KDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), tabs_(new QTabWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  tabFont_ = tabs_->tabBar()->font();
  tabFont_.setFamily(QString::fromLatin1(kTabFace));
  tabs_->tabBar()->setFont(tabFont_);

  KBaseModel* model = FindModel(document.GetID());
  if (!model) return;
  const bool statistical = dynamic_cast<KStatModel*>(model) != nullptr;
  // Example: a statistical input model with 4 pages gives description, Graph (chart), Table
  // (table), description. A non-statistical model with 3 pages gives three unlabelled description
  // tabs.
  for (int page = 0; page < model->NumViews(); ++page) {
    if (statistical && page == 1)
      AddTab(ModelTabKind::kChart, QString::fromLatin1(kGraphLabel), WorkbenchIcon("view-chart"));
    else if (statistical && page == 2)
      AddTab(dynamic_cast<KMInputModel*>(model) ? ModelTabKind::kTable : ModelTabKind::kHistory,
             QString::fromLatin1(kTableLabel), WorkbenchIcon("view-table"));
    else
      AddTab(ModelTabKind::kDescription, QString(), QIcon());  // the page names its tab
  }
  // An empty tab window, as for an unknown id, has no index to select.
  if (tabs_->count() > 0) tabs_->setCurrentIndex(0);
}

KModelFrame::~KModelFrame() = default;

bool KModelFrame::ActivateTab(int n) {
  if (n < 0 || n >= tabs_->count()) return false;
  tabs_->setCurrentIndex(n);
  return true;
}

void KModelFrame::AddTab(ModelTabKind kind, const QString& label, const QIcon& icon) {
  QWidget* view = CreateModelTabView(kind, document_, tabs_);
  // A view that is not a VView is still shown in a tab but is not counted among the document's
  // views.
  if (auto* attached = dynamic_cast<VView*>(view)) document_.AddView(attached);
  tabs_->addTab(view, icon, label);
}
