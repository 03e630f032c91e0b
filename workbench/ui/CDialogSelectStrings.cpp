/*
 * Runs the two-list choice dialog. The constructor builds the controls, wires them and places them
 * in dialog units. The first show fills both lists from texts, and each button moves items between
 * the lists and then refreshes which buttons are enabled. OK writes both lists back into texts as
 * strings of terminated items, while Cancel leaves texts as it was. A right click chooses the
 * available items that match the clipboard's words.
 */
#include "workbench/ui/CDialogSelectStrings.h"

#include "libs/qtkit/Clipboard.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Decodes as UTF-8 with an explicit length, so bytes past a NUL are kept.
QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The items of text, split at any character of delimiter; empty items are dropped.
QStringList SplitItems(const std::string& text, const std::string& delimiter) {
  // Example: "A,B;;C" with delimiter ",;" gives A, B and C, because the empty item between the two
  // semicolons is dropped. With an empty delimiter no character separates, so the whole text is
  // one item.
  QStringList items;
  std::string item;
  for (char c : text) {
    if (delimiter.find(c) == std::string::npos) {
      item += c;
      continue;
    }
    if (!item.empty()) items << Text(item);
    item.clear();
  }
  if (!item.empty()) items << Text(item);
  return items;
}

// Every item of the list, each followed by terminator.
std::string JoinItems(const QListWidget* list, char terminator) {
  // The items are encoded as UTF-8. The terminator also follows the last item, so two items give
  // "A\nC\n" and an empty list gives "".
  std::string text;
  for (int i = 0; i < list->count(); ++i) text += list->item(i)->text().toStdString() + terminator;
  return text;
}

// Matches whole texts only: "ibm" matches "IBM" but not "IBMX".
bool ListHoldsIgnoringCase(const QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The empty check keeps an empty token from matching an empty name or comment. A clipboard ending
// in a line break always yields such a token.
bool IsToken(const QStringList& tokens, const QString& text) {
  return !text.isEmpty() && tokens.contains(text, Qt::CaseInsensitive);
}

}  // namespace

CDialogSelectStrings::CDialogSelectStrings(QWidget* parent)
    : QDialog(parent),
      prompt_(new QLabel(this)),
      availableLabel_(new QLabel(this)),
      chosenLabel_(new QLabel(this)),
      available_(new QListWidget(this)),
      chosen_(new QListWidget(this)),
      moveAll_(new QPushButton(">>", this)),
      move_(new QPushButton(">", this)),
      back_(new QPushButton("<", this)),
      backAll_(new QPushButton("<<", this)),
      ok_(new QPushButton("OK", this)),
      cancel_(new QPushButton("Cancel", this)) {
  // The object names let the tests find each control with findChild.
  prompt_->setObjectName("prompt");
  availableLabel_->setObjectName("availableLabel");
  chosenLabel_->setObjectName("chosenLabel");
  available_->setObjectName("available");
  chosen_->setObjectName("chosen");
  moveAll_->setObjectName("moveAll");
  move_->setObjectName("move");
  back_->setObjectName("back");
  backAll_->setObjectName("backAll");
  ok_->setObjectName("ok");
  cancel_->setObjectName("cancel");
  for (QListWidget* list : {available_, chosen_}) {
    // In MultiSelection a click toggles one row without clearing the others, so several rows can
    // be picked for ">" and "<".
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(list, &QListWidget::itemSelectionChanged, this, &CDialogSelectStrings::UpdateButtons);
  }
  connect(move_, &QPushButton::clicked, this, [this] { MoveSelected(available_, chosen_); });
  connect(moveAll_, &QPushButton::clicked, this, [this] { MoveAll(available_, chosen_); });
  connect(back_, &QPushButton::clicked, this, [this] { MoveSelected(chosen_, available_); });
  connect(backAll_, &QPushButton::clicked, this, [this] { MoveAll(chosen_, available_); });
  connect(ok_, &QPushButton::clicked, this, &CDialogSelectStrings::accept);
  connect(cancel_, &QPushButton::clicked, this, &CDialogSelectStrings::reject);
  ok_->setDefault(true);
  PlaceControls();
}

void CDialogSelectStrings::PlaceControls() {
  const QFontMetrics metrics(font());
  // Dialog units: a quarter of the average character width across and an eighth of the line height
  // down. With an 8-pixel average width, for example, the 400-unit width becomes 800 pixels.
  const double unitX = metrics.averageCharWidth() / 4.0, unitY = metrics.height() / 8.0;
  const auto place = [&](QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(qRound(x * unitX), qRound(y * unitY), qRound(width * unitX), qRound(height * unitY));
  };
  auto* group = new QGroupBox(this);
  // Lowered so that the frame stays behind the lists and labels placed over it.
  group->lower();
  place(prompt_, 7, 7, 386, 21);
  prompt_->setWordWrap(true);
  prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(group, 7, 27, 386, 195);
  place(availableLabel_, 16, 36, 163, 10);
  place(available_, 13, 47, 169, 170);
  place(chosenLabel_, 218, 36, 166, 8);
  place(chosen_, 216, 47, 171, 169);
  place(moveAll_, 192, 75, 15, 25);
  place(move_, 192, 105, 15, 25);
  place(back_, 192, 135, 15, 25);
  place(backAll_, 192, 165, 15, 25);
  place(ok_, 285, 229, 50, 14);
  place(cancel_, 343, 229, 50, 14);
  // The size is fixed because the controls have absolute positions and would not follow a resize.
  setFixedSize(qRound(400 * unitX), qRound(250 * unitY));
}

void CDialogSelectStrings::showEvent(QShowEvent* event) {
  // The lists are filled once only, so texts must be set before the first show. Showing the dialog
  // again does not refill or duplicate the items.
  if (!initialised_) InitDialog();
  QDialog::showEvent(event);
}

void CDialogSelectStrings::InitDialog() {
  initialised_ = true;
  setWindowTitle(Text(texts.title));
  prompt_->setText(Text(texts.prompt));
  availableLabel_->setText(Text(texts.availableLabel));
  chosenLabel_->setText(Text(texts.chosenLabel));
  // The available items are taken as given, even duplicates. The chosen items are then filtered
  // against them.
  available_->addItems(SplitItems(texts.available, texts.delimiter));
  // A chosen item that is also available stays on the left only.
  for (const QString& item : SplitItems(texts.chosen, texts.delimiter))
    if (!ListHoldsIgnoringCase(available_, item)) chosen_->addItem(item);
  // Needed because filling the lists does not change their selection and so fires no selection
  // signal.
  UpdateButtons();
}

void CDialogSelectStrings::MoveSelected(QListWidget* from, QListWidget* to) {
  // Rows are collected first and removed afterwards from the highest down, so the earlier row
  // numbers stay valid while items are taken. The moved items keep their list order, not the order
  // in which they were selected.
  QList<int> moved;
  for (int i = 0; i < from->count(); ++i)
    if (from->item(i)->isSelected()) {
      to->addItem(from->item(i)->text());
      moved << i;
    }
  for (auto row = moved.crbegin(); row != moved.crend(); ++row) delete from->takeItem(*row);
  UpdateButtons();
}

void CDialogSelectStrings::MoveAll(QListWidget* from, QListWidget* to) {
  // Always takes row 0 until the list is empty, so the target receives the items in their original
  // order after any it already held.
  while (from->count() > 0) {
    QListWidgetItem* item = from->takeItem(0);
    to->addItem(item->text());
    delete item;
  }
  UpdateButtons();
}

void CDialogSelectStrings::UpdateButtons() {
  move_->setEnabled(!available_->selectedItems().isEmpty());
  moveAll_->setEnabled(available_->count() > 0);
  back_->setEnabled(!chosen_->selectedItems().isEmpty());
  backAll_->setEnabled(chosen_->count() > 0);
  // OK needs at least one chosen item, so an empty choice can only be cancelled.
  ok_->setEnabled(chosen_->count() > 0);
}

void CDialogSelectStrings::accept() {
  // The first delimiter character ends each item, or a line break when there is no delimiter. For
  // delimiter ",;" the chosen items A, B and C become "A,B,C,".
  const char terminator = texts.delimiter.empty() ? '\n' : texts.delimiter.front();
  texts.available = JoinItems(available_, terminator);
  texts.chosen = JoinItems(chosen_, terminator);
  QDialog::accept();
}

void CDialogSelectStrings::mousePressEvent(QMouseEvent* event) {
  // The paste runs before the base handler, and the buttons are refreshed after it.
  if (event->button() == Qt::RightButton) PasteSymbols();
  QDialog::mousePressEvent(event);
  UpdateButtons();
}

void CDialogSelectStrings::PasteSymbols() {
  std::string clipboard;
  // The dialog is left alone when the clipboard cannot be read or holds no text.
  if (!GetClipboardText(clipboard, nullptr) || clipboard.empty()) return;
  QStringList tokens;
  // Tabs, CRs and LFs all separate words. "\r\n" therefore yields an empty word between them,
  // which IsToken ignores.
  for (const QString& token : Text(clipboard).split(QRegularExpression("[\t\r\n]"))) tokens << token.trimmed();
  if (!tokens.isEmpty() && available_->count() > 0) {
    // The user's own selection is cleared first, so only the matching items move.
    available_->clearSelection();
    for (int i = 0; i < available_->count(); ++i) {
      const QString item = available_->item(i)->text();
      const qsizetype colon = item.indexOf(": ");
      // The split is at the first ": " only. "XYZW: XY" gives name "XYZW" and comment "XY", so the
      // word "XYZ" matches neither. An item without ": " is all name.
      const QString name = (colon < 0 ? item : item.left(colon)).trimmed();
      const QString comment = colon < 0 ? QString() : item.mid(colon + 2).trimmed();
      if (IsToken(tokens, name) || IsToken(tokens, comment)) available_->item(i)->setSelected(true);
    }
  }
  MoveSelected(available_, chosen_);
}
