/*
 * Builds the tip-of-the-day dialog: a white page holding a painted heading frame and the tip
 * label, above a row with the start-up check box, Next and Close. The TipOfTheDay member supplies
 * the tips and the start-up flag. Next advances it, refreshes the label and disables itself once
 * HasTips() is false; Close goes through accept(), which stores the check box. On show the dialog
 * centres itself on its parent's top-level window, then re-centres on that window's moves and
 * resizes only while it still sits where it last put itself.
 */
#include "workbench/ui/KTipDlg.h"

#include "workbench/core/WorkbenchStrings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to be used outside any namespace, so it lives in this file-level helper; it
// registers the resources that hold ":/workbench/tip.svg".
static void InitWorkbenchResources() { Q_INIT_RESOURCE(workbench_ui); }

namespace {

constexpr int kPictureSize = 48;

// The white frame with the picture and "Did you know..." beside it, centred on the picture's height.
class TipFrame : public QWidget {
 public:
  explicit TipFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("tipFrame");
    // Eight pixels of slack over the 48-pixel picture keep the layout from squeezing the painted
    // frame below the icon.
    setMinimumHeight(kPictureSize + 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect picture(0, 0, kPictureSize, kPictureSize);
    // Asking for the pixmap at devicePixelRatioF() keeps the icon sharp on high-density screens.
    painter.drawPixmap(picture, QIcon(":/workbench/tip.svg").pixmap(picture.size(), devicePixelRatioF()));
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text box starts 10 pixels right of the picture, takes the rest of the width and has the
    // picture's height, so AlignVCenter centres the heading on the picture.
    painter.drawText(QRect(picture.right() + 10, 0, width() - picture.width() - 10, kPictureSize),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, WorkbenchString(kStringDidYouKnow));
  }
};

}  // namespace

// tips_ is declared before tip_ in the class, so it is built first and tips_.Tip() is ready when
// the label is made.
KTipDlg::KTipDlg(QWidget* parent, const std::string& path)
    : QDialog(parent),
      tips_(path.empty() ? FindTipsFile() : path),
      tip_(new QLabel(QString::fromStdString(tips_.Tip()))),
      startup_(new QCheckBox(tr("&Show tips on startup"))),
      next_(new QPushButton(tr("&Next"))) {
  InitWorkbenchResources();
  setWindowTitle(tr("Tip of the day"));
  setObjectName("tipDialog");
  tip_->setObjectName("tipText");
  tip_->setTextFormat(Qt::PlainText);  // a tip is shown as it is written
  tip_->setWordWrap(true);
  tip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  tip_->setMinimumSize(360, 110);
  tip_->setAutoFillBackground(true);
  QPalette white = tip_->palette();
  white.setColor(QPalette::Window, Qt::white);
  tip_->setPalette(white);
  tip_->setContentsMargins(4, 4, 4, 4);
  startup_->setObjectName("showAtStartup");
  startup_->setChecked(TipOfTheDay::ShowAtStartup());
  next_->setObjectName("next");
  // With no tips at all, Next starts disabled.
  next_->setEnabled(tips_.HasTips());
  auto* close = new QPushButton(tr("&Close"));
  close->setObjectName("close");
  // As the default button, Close answers Return, which goes through accept() and so saves the
  // check box.
  close->setDefault(true);

  auto* page = new QWidget;
  page->setAutoFillBackground(true);
  page->setPalette(white);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(8, 8, 8, 8);
  pageLayout->addWidget(new TipFrame(page));
  pageLayout->addWidget(tip_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(startup_);
  buttons->addStretch(1);
  buttons->addWidget(next_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(page, 1);
  layout->addLayout(buttons);

  connect(next_, &QPushButton::clicked, this, &KTipDlg::OnNextTip);
  connect(close, &QPushButton::clicked, this, &KTipDlg::accept);
}

void KTipDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnParentWindow();
  // The filter goes on the parent's top-level window, the same window CentreOnParentWindow()
  // centres on.
  if (parentWidget()) parentWidget()->window()->installEventFilter(this);
}

bool KTipDlg::eventFilter(QObject* watched, QEvent* event) {
  const bool settled = event->type() == QEvent::Move || event->type() == QEvent::Resize;
  // Only moves and resizes of that window count, and only while pos() still equals placed_; once
  // the user drags the dialog elsewhere, the two differ and the dialog stays where the user put
  // it.
  if (settled && isVisible() && parentWidget() && watched == parentWidget()->window() && pos() == placed_)
    CentreOnParentWindow();
  return QDialog::eventFilter(watched, event);
}

void KTipDlg::CentreOnParentWindow() {
  if (!parentWidget()) return;
  // The window manager's frames aside: the dialog's client area centred on the window's.
  const QPoint frame = geometry().topLeft() - frameGeometry().topLeft();
  move(parentWidget()->window()->geometry().center() - rect().center() - frame);
  // placed_ is the frame position just set; eventFilter compares pos() with it to tell
  // self-placement from a user's move.
  placed_ = pos();
}

int KTipDlg::exec() {
  // The warning comes before the dialog's own loop, as a separate modal box over the parent.
  if (tips_.Corrupted()) QMessageBox::warning(parentWidget(), windowTitle(), WorkbenchString(kStringTipsCorrupted));
  return QDialog::exec();
}

void KTipDlg::accept() {
  TipOfTheDay::SetShowAtStartup(startup_->isChecked());
  QDialog::accept();
}

void KTipDlg::OnNextTip() {
  tips_.NextTip();
  tip_->setText(QString::fromStdString(tips_.Tip()));
  next_->setEnabled(tips_.HasTips());
}

void RunTipOfTheDay(QWidget* parent, bool atStartup) {
  // At start-up, when the profile says no, the dialog is not even built.
  if (atStartup && !TipOfTheDay::ShowAtStartup()) return;
  KTipDlg dialog(parent);
  dialog.exec();
}
