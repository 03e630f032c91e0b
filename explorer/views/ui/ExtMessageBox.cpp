/*
 * Shows a message box described by a style word: extbox::ReadStyle turns the bits into a Layout of
 * buttons, default button, escape result, icon, check box and help and beep flags. ExtMessageBox
 * beeps if asked, then either hands the basic bits to a QMessageBox (the plain box) or runs an
 * ExtMessageDialog. The dialog's buttons end it through Finish, and Result adds the check box's
 * checkBit to the id of the pressed button, so the caller reads both from one int.
 */
#include "explorer/views/ui/ExtMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <map>

namespace {

QStyle::StandardPixmap IconPixmap(extbox::Icon icon) {
  switch (icon) {
    case extbox::Icon::Error:
      return QStyle::SP_MessageBoxCritical;
    case extbox::Icon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case extbox::Icon::Warning:
      return QStyle::SP_MessageBoxWarning;
    // Information, and any icon without a case of its own, uses the information pixmap.
    default:
      return QStyle::SP_MessageBoxInformation;
  }
}

QString Caption(const char* caption) {
  // A null or empty caption falls back to the application's display name, or to "Error" when that
  // is empty.
  if (caption && *caption) return QString::fromUtf8(caption);
  const QString name = QApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Error") : name;
}

// The platform's plain message box with the buttons of the style's low bits, the default button and
// the error icon; the extended bits mean nothing to it. Escape gives what it gives in the extended
// box (Cancel when there is one).
int PlainMessageBox(QWidget* owner, const QString& message, const QString& caption, unsigned style) {
  constexpr unsigned extended =
      extbox::kDontAskAgain | extbox::kDontTellAgain | extbox::kYesToAll | extbox::kNoToAll | extbox::kBuiltInTexts;
  // The extended bits are cleared before reading, so this layout holds only the basic buttons, the
  // default button and the escape result.
  const extbox::Layout layout = extbox::ReadStyle(style & ~extended);
  // The icon is always the critical one, whatever the style asks for.
  QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::NoButton, owner);
  box.setObjectName("plainMessageBox");
  box.setWindowModality(Qt::ApplicationModal);  // what a desktop offers for "system-modal"
  std::map<QAbstractButton*, int> results;
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const extbox::Button& b = layout.buttons[i];
    // Cancel gets the reject role and every other button the accept role; the style places buttons
    // by their role.
    const auto role = b.result == extbox::kIdCancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    QPushButton* button = box.addButton(QString::fromStdString(b.text), role);
    results[button] = b.result;
    if (static_cast<int>(i) == layout.defaultButton) box.setDefaultButton(button);
    // The button whose result equals the escape result answers Escape.
    if (layout.escapeResult && *layout.escapeResult == b.result) box.setEscapeButton(button);
  }
  box.exec();
  const auto it = results.find(box.clickedButton());
  // A box closed without a button from the map returns Cancel.
  return it != results.end() ? it->second : extbox::kIdCancel;
}

}  // namespace

ExtMessageDialog::ExtMessageDialog(QWidget* owner, const QString& text, const QString& caption, unsigned styleBits,
                                   unsigned helpContext)
    : QDialog(owner), layout_(extbox::ReadStyle(styleBits)), helpContext_(helpContext) {
  setWindowTitle(caption);
  setModal(true);
  // Without an escape result, the title bar shows no close button, so only a button ends the box.
  if (!layout_.escapeResult)
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);

  const int h = fontMetrics().height();
  // All spacing follows the font height: h = 15 gives a margin of 10, a bottom margin of 20 and
  // buttons at least 105 by 30.
  const int margin = 2 * h / 3;
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(margin, margin, margin, 2 * margin);
  grid->setHorizontalSpacing(margin);
  grid->setVerticalSpacing(margin);

  int textColumn = 0;
  if (layout_.icon != extbox::Icon::None) {
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(IconPixmap(layout_.icon)).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    grid->addWidget(icon, 0, 0);
    textColumn = 1;
  }
  auto* label = new QLabel(text, this);
  label->setObjectName("text");
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  // Text wraps at half the screen width plus 100, for example 1060 on a screen 1920 wide, or 612
  // when no screen is found.
  label->setMaximumWidth((screen ? screen->geometry().width() : 1024) / 2 + 100);
  grid->addWidget(label, 0, textColumn);

  auto* row = new QHBoxLayout;
  row->setSpacing(h / 2);
  row->addStretch();
  for (int i = 0; i < static_cast<int>(layout_.buttons.size()); ++i) {
    const extbox::Button& b = layout_.buttons[i];
    auto* button = new QPushButton(QString::fromUtf8(b.text.c_str()), this);
    button->setMinimumSize(7 * h, 2 * h);
    // With autoDefault off, moving the focus over the buttons does not change which one Enter
    // presses.
    button->setAutoDefault(false);
    // Each lambda carries its own button's result.
    connect(button, &QPushButton::clicked, this, [this, result = b.result] { Finish(result); });
    row->addWidget(button);
    buttons_.append(button);
  }
  if (layout_.help) {
    auto* help = new QPushButton(tr("&Help"), this);
    help->setMinimumSize(7 * h, 2 * h);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, &ExtMessageDialog::OpenHelp);
    row->addWidget(help);
    buttons_.append(help);
  }
  row->addStretch();
  // The button row spans both the icon column and the text column.
  grid->addLayout(row, 1, 0, 1, textColumn + 1);
  if (!layout_.checkBox.empty()) {
    checkBox_ = new QCheckBox(QString::fromUtf8(layout_.checkBox.c_str()), this);
    checkBox_->setMinimumHeight(3 * h / 2);
    grid->addWidget(checkBox_, 2, 0, 1, textColumn + 1);
  }
  // defaultButton indexes buttons_, which also holds the Help button at its end.
  QPushButton* preferred = buttons_.value(layout_.defaultButton);
  preferred->setDefault(true);
  preferred->setFocus();
  // The size is fixed to the layout's hint, so the box cannot be resized.
  setFixedSize(sizeHint());
}

int ExtMessageDialog::Result() const {
  const bool ticked = checkBox_ && checkBox_->isChecked();
  // The pressed id, plus checkBit when the box has a check box and it is ticked.
  return pressed_ + (ticked ? static_cast<int>(layout_.checkBit) : 0);
}

void ExtMessageDialog::Finish(int result) {
  pressed_ = result;
  // done receives the combined value, so exec returns it as well.
  done(Result());
}

void ExtMessageDialog::reject() {
  // Escape and the close button only end a box that has Cancel, or a plain OK box.
  if (layout_.escapeResult) Finish(*layout_.escapeResult);
}

void ExtMessageDialog::OpenHelp() {
  // The program's help file: its own name with the extension ".hlp", beside it.
  const QFileInfo program(QApplication::applicationFilePath());
  // For a program at /opt/app/explorer, the file is /opt/app/explorer.hlp.
  const QString file = program.absolutePath() + "/" + program.completeBaseName() + ".hlp";
  QUrl url = QUrl::fromLocalFile(file);
  // A non-zero help context becomes the URL fragment, for example "#42".
  if (helpContext_ != 0) url.setFragment(QString::number(helpContext_));
  QDesktopServices::openUrl(url);
}

int ExtMessageBox(QWidget* owner, const char* text, const char* caption, unsigned style, unsigned helpContext) {
  // A null text shows an empty message.
  const QString message = QString::fromUtf8(text ? text : "");
  const extbox::Layout layout = extbox::ReadStyle(style);
  if (layout.beep) QApplication::beep();
  if (layout.plainBox) return PlainMessageBox(owner, message, Caption(caption), style);
  ExtMessageDialog dialog(owner, message, Caption(caption), style, helpContext);
  // When exec ends with 0 and no button or tick set a result, the caller gets Cancel.
  if (dialog.exec() == 0 && dialog.Result() == 0) return extbox::kIdCancel;
  return dialog.Result();
}
