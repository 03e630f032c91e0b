/*
 * Builds the explorer's main area: a caption bar with an icon, a centred bold caption and two
 * buttons that start hidden, above a horizontal splitter. The splitter holds the databases pane
 * and a vertical splitter with the tables list over the tab view. Closing the databases pane shows
 * the drop-down and pin buttons. The drop-down moves the pane's tree into a popup, an event filter
 * returns the tree when the popup hides, and pin brings the pane back.
 */
#include "explorer/ui/ContainerView.h"

#include "explorer/core/PelorinApp.h"
#include "explorer/ui/DatabasesView.h"
#include "explorer/ui/TabView.h"
#include "explorer/ui/TablesView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

CContainerView::CContainerView(CPelorinApp& app, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QFrame(this);
  bar->setObjectName("captionBar");
  bar->setFixedHeight(31);
  bar->setAutoFillBackground(true);
  bar->setBackgroundRole(QPalette::Button);
  bar->setFrameShape(QFrame::StyledPanel);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(6, 0, 4, 0);
  icon_ = new QLabel(bar);
  dropDown_ = new QToolButton(bar);
  dropDown_->setObjectName("dropDownTree");
  dropDown_->setArrowType(Qt::DownArrow);
  dropDown_->setAutoRaise(true);
  dropDown_->setToolTip(tr("Data Sources"));
  caption_ = new QLabel(bar);
  caption_->setObjectName("caption");
  caption_->setAlignment(Qt::AlignCenter);
  QFont bold("Arial");
  bold.setPixelSize(20);
  bold.setBold(true);
  caption_->setFont(bold);
  caption_->setTextFormat(Qt::PlainText);
  pin_ = new QToolButton(bar);
  pin_->setObjectName("pinDataSources");
  pin_->setAutoRaise(true);
  pin_->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
  pin_->setToolTip(tr("Show the data sources"));
  barLayout->addWidget(icon_);
  barLayout->addWidget(dropDown_);
  barLayout->addWidget(caption_, 1);
  barLayout->addWidget(pin_);
  // Both buttons appear only while the databases pane is hidden.
  dropDown_->hide();
  pin_->hide();
  layout->addWidget(bar);

  outer_ = new QSplitter(Qt::Horizontal, this);
  databases_ = new CDatabasesView(outer_);
  inner_ = new QSplitter(Qt::Vertical, outer_);
  tables_ = new CTablesView(app, inner_);
  tabs_ = new CTabView(inner_);
  // Captures app by reference, so app must outlive the tab view. The selection is read on each
  // call, with null names turned into empty strings.
  tabs_->SetTableSource([&app] {
    auto text = [](const char* name) { return std::string(name ? name : ""); };
    return ViewTable{text(app.GetSelectedServer()), text(app.GetSelectedDatabase()), text(app.GetSelectedTable())};
  });
  outer_->addWidget(databases_);
  outer_->addWidget(inner_);
  outer_->setStretchFactor(1, 1);
  // Starting widths are 175 and 600; the stretch factor gives any extra width to the inner
  // splitter.
  outer_->setSizes({175, 600});
  layout->addWidget(outer_, 1);

  connect(databases_, &CDatabasesView::closeRequested, this, &CContainerView::HideDatabasesPane);
  connect(pin_, &QToolButton::clicked, this, &CContainerView::ShowDatabasesPane);
  connect(dropDown_, &QToolButton::clicked, this, &CContainerView::DropDownTree);
}

void CContainerView::SetCaption(const QString& text, const QIcon& icon) {
  caption_->setText(text);
  icon_->setPixmap(icon.pixmap(QSize(16, 16), devicePixelRatioF()));
  repaint();
}

QString CContainerView::Caption() const { return caption_->text(); }

bool CContainerView::DatabasesPaneShown() const { return !databases_->isHidden(); }

void CContainerView::HideDatabasesPane() {
  databases_->hide();
  dropDown_->show();
  pin_->show();
}

void CContainerView::ShowDatabasesPane() {
  // The tree may still sit in a drop-down popup, where DropDownTree puts it, so it is taken back
  // before the pane shows.
  databases_->TakeBackTree();
  databases_->show();
  dropDown_->hide();
  pin_->hide();
}

void CContainerView::DropDownTree() {
  auto* popup = new QFrame(this, Qt::Popup);
  popup->setObjectName("treeDropDown");
  // The popup is deleted on close, which is why the tree must leave it first (see eventFilter).
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(popup);
  layout->setContentsMargins(1, 1, 1, 1);
  CDatabasesTree* tree = databases_->Tree();
  layout->addWidget(tree);
  tree->show();
  popup->installEventFilter(this);  // the tree goes home when the drop-down hides
  // Picking a tree item closes the popup.
  connect(tree, &QTreeWidget::itemClicked, popup, &QWidget::close);
  // 31 matches the caption bar's fixed height, so the popup opens just below the bar: 220 wide and
  // at least 160 high, or half the view's height if that is more.
  const QPoint below = mapToGlobal(QPoint(0, 31));
  popup->setGeometry(below.x(), below.y(), 220, std::max(160, height() / 2));
  popup->show();
}

bool CContainerView::eventFilter(QObject* watched, QEvent* event) {
  // Before the closed drop-down deletes its children, the tree returns to its pane.
  if (event->type() == QEvent::Hide && watched->objectName() == "treeDropDown") databases_->TakeBackTree();
  return QWidget::eventFilter(watched, event);
}

void CContainerView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The tables list keeps one third of the height; the tab view takes the rest.
  const int total = inner_->height();
  // The third is taken of the whole view's height. For example, a 600-pixel view gives the tables
  // list 200 and the tab view the splitter's remaining height. Nothing is set until both heights
  // are positive.
  if (height() > 0 && total > 0) inner_->setSizes({height() / 3, std::max(0, total - height() / 3)});
}
