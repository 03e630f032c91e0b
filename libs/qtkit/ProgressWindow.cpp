/*
 * A progress dialog with a message, a bar and an optional cancel button. Create builds it and
 * DestroyWindow tears it down, after which Create can run again. BeginModal disables the owner
 * window until DestroyWindow enables it again and gives back its focus. PumpMessages runs pending
 * events while an application-wide filter turns Escape into a cancel. The window position can be
 * kept in the profile section "Settings".
 */
#include "libs/qtkit/ProgressWindow.h"

#include "platform/registry/Profile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
constexpr int kWidth = 390;
constexpr int kMargin = 10;
constexpr char kSection[] = "Settings";
}  // namespace

// This gives the first visible QMainWindow among the top-level widgets; it serves both as the
// default owner and as the window raised after a cancel.
QWidget* MainApplicationWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

CProgressWindow::CProgressWindow() : QWidget(nullptr, Qt::Dialog) {
  // The window shows without taking activation from the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);  // button-face background
}

CProgressWindow::~CProgressWindow() {
  if (created_) DestroyWindow();
}

bool CProgressWindow::Create(QWidget* parent, const char* title, bool withCancel, bool smooth) {
  // A second Create fails while a window is built; DestroyWindow must run first.
  if (created_) return false;
  owner_ = parent ? parent : MainApplicationWindow();
  if (owner_) {
    // Reparenting with Qt::Dialog keeps it a separate dialog window owned by the owner, not an
    // embedded child.
    setParent(owner_, Qt::Dialog);
  }
  // A null or empty title keeps the earlier caption, which SetPos also uses for its percent title.
  if (title && *title) caption_ = QString::fromUtf8(title);
  setWindowTitle(caption_);
  setCursor(Qt::BusyCursor);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setHorizontalSpacing(kMargin);
  text_ = new QLabel(this);
  text_->setObjectName("message");
  text_->setTextFormat(Qt::PlainText);  // no prefix or markup processing
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setWordWrap(false);
  const QFontMetrics metrics(text_->font());
  // The label always has room for textLines_ lines of its font.
  text_->setMinimumHeight(metrics.lineSpacing() * textLines_);
  layout->addWidget(text_, 0, 0, 1, 2);

  bar_ = new QProgressBar(this);
  bar_->setObjectName("bar");
  bar_->setRange(lower_, upper_);
  // A smooth bar shows no percent text on itself.
  bar_->setTextVisible(!smooth);
  bar_->setValue(position_);
  layout->addWidget(bar_, 1, 0);
  if (withCancel) {
    cancel_ = new QPushButton(buttonText_, this);
    cancel_->setObjectName("cancel");
    connect(cancel_, &QPushButton::clicked, this, &CProgressWindow::OnCancel);
    layout->addWidget(cancel_, 1, 1);
  }
  setFixedWidth(kWidth);
  adjustSize();
  created_ = true;
  // Each new window starts uncancelled. RestorePosition runs after adjustSize because centering
  // uses the final size.
  cancelled_ = false;
  RestorePosition();
  Show();
  return true;
}

bool CProgressWindow::BeginModal(const char* title, bool withCancel, bool smooth) {
  // An existing window is reused; otherwise one is created whose owner is the main window.
  if (!created_ && !Create(nullptr, title, withCancel, smooth)) return false;
  if (owner_) {
    // Disabling the window takes the keyboard focus from its child: it comes back at the end.
    focus_ = owner_->focusWidget();
    owner_->setEnabled(false);
  }
  setEnabled(true);
  modal_ = true;
  return true;
}

void CProgressWindow::SetRange(int lower, int upper, int step) {
  // Without a window nothing is stored, not even in the members.
  if (!created_) return;
  bar_->setRange(lower, upper);
  lower_ = lower;
  upper_ = upper;
  step_ = step;
}

int CProgressWindow::SetPos(int pos) {
  if (!created_) return position_;
  Show();
  const int previous = bar_->value();
  position_ = pos;
  // An empty or reversed range gives 0 percent. The title changes only when the whole percent
  // changes: pos 37 in the range 0 to 200 gives 37 * 100 / 200 = 18%.
  const int percent = lower_ < upper_ ? pos * 100 / (upper_ - lower_) : 0;
  if (percent != percent_) {
    percent_ = percent;
    setWindowTitle(QString::asprintf("%s [%d%%]", caption_.toUtf8().constData(), percent));
  }
  bar_->setValue(pos);
  // Returns the bar's value from before the call.
  return previous;
}

void CProgressWindow::SetText(const char* format, ...) {
  if (!created_) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // vsnprintf with no buffer only measures the text; the copy is used because a va_list can be
  // consumed only once.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative length, from a format error, or an empty result leaves the message empty.
  std::vector<char> text(length > 0 ? length + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text_->setText(QString::fromUtf8(text.data()));
}

void CProgressWindow::Show() {
  if (created_ && isHidden()) show();
}

void CProgressWindow::Hide() {
  if (!isHidden()) hide();
}

void CProgressWindow::PumpMessages(bool allowEscape) {
  if (!created_) return;
  // While the window is modal and visible, it takes the keyboard focus if it lacks it.
  if (modal_ && !hasFocus() && isVisible()) setFocus();
  escapeAllowed_ = allowEscape;
  // The filter is installed only for this pass, so Escape cancels only inside PumpMessages, and
  // only when allowEscape is set.
  qApp->installEventFilter(this);
  // Events posted while processing run in this same pass; the loop ends when the queue is empty.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(this);
  escapeAllowed_ = false;
}

bool CProgressWindow::eventFilter(QObject* watched, QEvent* event) {
  if (escapeAllowed_ && !cancelled_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    OnCancel();
    // The Escape press is consumed and reaches no widget.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CProgressWindow::OnCancel() {
  cancelled_ = true;
  // With a cancel notice set, the window stays up showing the notice with its button disabled.
  // Otherwise it hides, a modal window is destroyed, and the main window is brought to the front.
  if (created_ && !cancelNotice_.isEmpty()) {
    if (cancel_) cancel_->setEnabled(false);
    text_->setText(cancelNotice_);
    return;
  }
  Hide();
  if (modal_) DestroyWindow();
  if (QWidget* main = MainApplicationWindow()) {
    main->raise();
    main->activateWindow();
  }
}

void CProgressWindow::DestroyWindow() {
  if (!created_) return;
  // The position is saved before the window is hidden and emptied.
  if (rememberPosition_) SavePosition();
  if (modal_ && owner_) {
    owner_->setEnabled(true);
    owner_->activateWindow();
    if (focus_) focus_->setFocus(Qt::OtherFocusReason);
  }
  modal_ = false;
  hide();
  // Child widgets and the layout are deleted so a later Create can build them anew; the pointers
  // to them are cleared because they now dangle.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  delete layout();
  text_ = nullptr;
  bar_ = nullptr;
  cancel_ = nullptr;
  created_ = false;
}

void CProgressWindow::RestorePosition() {
  const int x = rememberPosition_ ? GetProfileInt(kSection, "X", -1) : -1;
  const int y = rememberPosition_ ? GetProfileInt(kSection, "Y", -1) : -1;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1024x768 area is assumed.
  const QRect available = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  // A stored point that is missing (-1) or off the screen centers the window on its owner, or on
  // the screen when it has no owner.
  if (x < 0 || y < 0 || x > available.width() || y > available.height()) {
    const QRect anchor = owner_ ? owner_->frameGeometry() : available;
    move(anchor.center() - rect().center());
  } else {
    move(x, y);
  }
}

void CProgressWindow::SavePosition() {
  const QPoint at = pos();
  WriteProfileInt(kSection, "X", at.x());
  WriteProfileInt(kSection, "Y", at.y());
}
