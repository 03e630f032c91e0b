#include "libs/qtkit/QtPromptProvider.h"

#include "libs/qtkit/QtLoginDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include <cstring>

namespace {

QWidget* Owner(void* owner) { return static_cast<QWidget*>(owner); }

// Copies the answer into the caller's buffer, cut to size - 1 bytes on a character boundary.
int Answer(const QString& text, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  QByteArray bytes = text.toUtf8();
  int length = std::min<int>(bytes.size(), size - 1);
  while (length > 0 && length < bytes.size() && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
    --length;  // do not split a UTF-8 sequence
  std::memcpy(buffer, bytes.constData(), length);
  buffer[length] = '\0';
  return 1;
}

int ChooseName(void*, void* owner, const char* caption, const char* const* names, int count, char* choice, int size) {
  QStringList items;
  for (int i = 0; i < count; ++i) items << QString::fromUtf8(names[i]);
  const int current = std::max<int>(0, items.indexOf(QString::fromUtf8(choice)));
  QInputDialog dialog(Owner(owner));
  const QString title = QString::fromUtf8(caption);
  dialog.setWindowTitle(title);
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  dialog.setTextValue(items.value(current));
  // The list alone makes a narrow window whose title the window manager cuts. The dialog's layout
  // sets its own minimum size, so the room for the title (in a bold title-bar font, larger than the
  // dialog's) and the title bar's icon and buttons goes to the list.
  QFont titleFont = dialog.font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
  if (auto* list = dialog.findChild<QComboBox*>())
    list->setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(title) + 160);
  if (dialog.exec() != QDialog::Accepted) return 0;
  return Answer(dialog.textValue(), choice, size);
}

// "Description (*.ext)|*.ext||" becomes Qt's "Description (*.ext);;...".
QString QtFilter(const char* filter) {
  if (!filter) return QString();
  const QStringList parts = QString::fromUtf8(filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  return filters.join(";;");
}

// The new-file form accepts a name that does not exist yet, as a save dialog would, but neither
// asks to overwrite an existing file nor writes one: the caller decides what the name means.
int OpenPath(void*, void* owner, const char* caption, const char* filter, int form, char* path, int size) {
  QFileDialog dialog(Owner(owner), QString::fromUtf8(caption));
  dialog.setObjectName("pathPrompt");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(form == NV_PATH_FOLDER     ? QFileDialog::Directory
                     : form == NV_PATH_NEW_FILE ? QFileDialog::AnyFile
                                                : QFileDialog::ExistingFile);
  if (form == NV_PATH_FOLDER)
    dialog.setOption(QFileDialog::ShowDirsOnly);
  else
    dialog.setNameFilter(QtFilter(filter));
  const QFileInfo start(QString::fromUtf8(path));
  if (start.isDir())
    dialog.setDirectory(start.filePath());
  else if (!start.filePath().isEmpty()) {
    dialog.setDirectory(start.path());
    dialog.selectFile(start.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
  return Answer(dialog.selectedFiles().first(), path, size);
}

int GetString(void*, void* owner, const char* caption, const char* prompt, char* text, int size) {
  bool ok = false;
  const QString answer = QInputDialog::getText(Owner(owner), QString::fromUtf8(caption), QString::fromUtf8(prompt),
                                               QLineEdit::Normal, QString::fromUtf8(text), &ok);
  return ok ? Answer(answer, text, size) : 0;
}

int GetLogin(void*, void* owner, const char* caption, const char* prompt, const char* userLabel,
             const char* passwordLabel, char* user, int userSize, char* password, int passwordSize) {
  QtLoginDialog dialog(Owner(owner), QString::fromUtf8(caption), QString::fromUtf8(prompt),
                       QString::fromUtf8(userLabel), QString::fromUtf8(passwordLabel));
  dialog.SetAnswers(QString::fromUtf8(user), QString::fromUtf8(password));
  if (dialog.exec() != QDialog::Accepted) return 0;
  return Answer(dialog.User(), user, userSize) && Answer(dialog.Password(), password, passwordSize);
}

void Notice(void*, void* owner, const char* caption, const char* text) {
  QMessageBox::warning(Owner(owner), QString::fromUtf8(caption), QString::fromUtf8(text));
}

}  // namespace

NvPromptProvider QtPromptDialogs() { return {nullptr, ChooseName, OpenPath, GetString, GetLogin, Notice}; }

QtPromptProvider::QtPromptProvider(SetProvider setProvider) : setProvider_(setProvider) {
  if (setProvider_) {
    const NvPromptProvider dialogs = QtPromptDialogs();
    setProvider_(&dialogs);
  }
}

QtPromptProvider::~QtPromptProvider() {
  if (setProvider_) setProvider_(nullptr);
}
