/*
 * Builds the four tab pages. Each page wraps one table view in a CTablePage, which reads the
 * current table from the tab view's source on Refresh and hands it to its view. RefreshPages
 * refreshes every page, and TableChanged refreshes only the chart and info pages after the grid's
 * edits. A click on a tab makes that page current and moves the focus into it, so the window's
 * commands act on that page.
 */
#include "explorer/ui/TabView.h"

#include "explorer/ui/ResourceIcons.h"
#include "explorer/views/ui/DataView.h"
#include "explorer/views/ui/GraphView.h"
#include "explorer/views/ui/InfoNoteViews.h"

#include <QVBoxLayout>

namespace {

// A page that shows one of the table views with the table the tab view's source names.
class CTablePage : public CTabPage {
 public:
  using Show = std::function<void(const ViewTable&, bool)>;
  // source is kept by reference to the tab view's own source_ member, so a source set later by
  // SetTableSource also reaches pages built before it. While source_ is still empty, Refresh shows
  // nothing.
  CTablePage(QWidget* view, Show show, const std::function<ViewTable()>& source, QWidget* parent)
      : CTabPage(parent), show_(std::move(show)), source_(source) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
  }
  void Refresh(bool force) override {
    CTabPage::Refresh(force);
    // The base call counts the refresh even when there is no source to read.
    if (source_) show_(source_(), force);
  }

 private:
  Show show_;
  const std::function<ViewTable()>& source_;
};

}  // namespace

CTabView::CTabView(QWidget* parent) : QTabWidget(parent) {
  setObjectName("tabs");
  setDocumentMode(true);
  // Both arrays follow the Page enum order, which is also the order of the tabs.
  const char* icons[PageCount] = {"tab-chart", "tab-data", "tab-info", "tab-notes"};
  const char* captions[PageCount] = {"Chart", "Data", "Info", "Notes"};
  graph_ = new CGraphView;
  data_ = new CDataView;
  auto* info = new CInfoView;
  auto* notes = new CNoteView;
  CTabPage* pages[PageCount] = {
      new CTablePage(
          graph_, [this](const ViewTable& t, bool) { graph_->Refresh(t); }, source_, this),
      new CTablePage(
          data_, [this](const ViewTable& t, bool force) { data_->Refresh(t, force); }, source_, this),
      new CTablePage(
          info, [info](const ViewTable& t, bool) { info->Refresh(t); }, source_, this),
      new CTablePage(
          notes, [notes](const ViewTable& t, bool) { notes->Refresh(t); }, source_, this),
  };
  for (int i = 0; i < PageCount; ++i) addTab(pages[i], ExplorerIcon(icons[i]), tr(captions[i]));
  chartPage_ = pages[Chart];
  infoPage_ = pages[Info];
  connect(this, &QTabWidget::tabBarClicked, this, [this](int i) {
    // A click outside any tab gives index -1, and Page returns null for it.
    if (!Page(i)) return;
    setCurrentIndex(i);
    FocusTarget(Page(i))->setFocus(Qt::MouseFocusReason);
  });
}

QWidget* CTabView::FocusTarget(QWidget* pane) {
  // A pane that takes the focus itself is returned as is; otherwise the first visible, enabled
  // child that accepts Tab focus is used.
  if (pane->focusPolicy() != Qt::NoFocus) return pane;
  for (QWidget* child : pane->findChildren<QWidget*>())
    if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) return child;
  return pane;
}

// Every widget added in the constructor is a CTablePage, which is why the static_cast holds.
CTabPage* CTabView::Page(int i) const { return i >= 0 && i < count() ? static_cast<CTabPage*>(widget(i)) : nullptr; }

void CTabView::TableChanged() {
  chartPage_->Refresh(true);
  infoPage_->Refresh(true);
}

void CTabView::RefreshPages(bool force) {
  for (int i = 0; i < PageCount; ++i)
    if (CTabPage* page = Page(i)) page->Refresh(force);
}
