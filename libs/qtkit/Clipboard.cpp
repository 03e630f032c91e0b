/*
 * Maps format names to MIME types and reads, adds or clears clipboard text through QClipboard.
 * Each call first checks that the running application is a QGuiApplication, so without one every
 * call returns false and changes nothing.
 */
#include "libs/qtkit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cctype>
#include <cstring>

namespace {

QClipboard* SystemClipboard() {
  // The cast yields null when there is no application or only a non-GUI QCoreApplication, and then
  // there is no clipboard.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

std::string ClipboardMimeType(const char* format) {
  if (!format || !*format || std::strcmp(format, "Text") == 0) return "text/plain";
  std::string mime = "application/x-";
  bool pendingDash = false;
  for (const char* p = format; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (std::isalnum(c)) {
      // A dash is added only before a letter or digit that follows separators, and never right
      // after the prefix's own '-', so " Odd -- Name! 2 " becomes "odd-name-2" with no leading,
      // doubled or trailing dash.
      if (pendingDash && mime.back() != '-') mime += '-';
      pendingDash = false;
      mime += static_cast<char>(std::tolower(c));
    } else {
      pendingDash = true;
    }
  }
  return mime;
}

bool GetClipboardText(std::string& out, const char* format) {
  QClipboard* clipboard = SystemClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  const QString mime = QString::fromStdString(ClipboardMimeType(format));
  if (!data || !data->hasFormat(mime)) return false;
  const QByteArray bytes = data->data(mime);
  // The text stops at the first zero byte, or at the end of the data when it has none.
  out.assign(bytes.constData(), strnlen(bytes.constData(), static_cast<size_t>(bytes.size())));
  return true;
}

bool SetClipboardText(const char* text, const char* format) {
  QClipboard* clipboard = SystemClipboard();
  if (!text || !clipboard) return false;
  // Qt replaces the whole clipboard on every set, so the formats already there are carried over.
  auto* data = new QMimeData;
  if (const QMimeData* current = clipboard->mimeData()) {
    for (const QString& mime : current->formats()) data->setData(mime, current->data(mime));
  }
  // Setting a format that is already there overwrites the copied value.
  data->setData(QString::fromStdString(ClipboardMimeType(format)), QByteArray(text));
  clipboard->setMimeData(data);
  return true;
}

bool EmptyClipboard() {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return false;
  clipboard->clear();
  return true;
}
