#include "explorer/views/ui/InfoNoteViews.h"

#include "explorer/views/core/InfoSheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The note's editor, which pastes text only. Qt's text control fails on clipboard data that offers
// no format at all (an empty X clipboard gives such data): a paste without text inserts nothing.
class NoteEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override { return source && source->hasText(); }
  void insertFromMimeData(const QMimeData* source) override {
    if (canInsertFromMimeData(source)) QPlainTextEdit::insertFromMimeData(source);
  }
};

QLabel* BoldCaption(QWidget* parent) {
  auto* caption = new QLabel(parent);
  caption->setObjectName("caption");
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  return caption;
}

}  // namespace

CInfoView::CInfoView(QWidget* parent) : QWidget(parent), caption_(BoldCaption(this)), sheet_(new QTableWidget(this)) {
  setObjectName("infoView");
  sheet_->setObjectName("info");
  sheet_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sheet_->horizontalHeader()->hide();
  sheet_->verticalHeader()->hide();
  sheet_->setShowGrid(false);
  sheet_->setFrameShape(QFrame::NoFrame);
  sheet_->setSelectionMode(QAbstractItemView::NoSelection);
  sheet_->setFocusPolicy(Qt::NoFocus);
  QPalette palette = sheet_->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  sheet_->setPalette(palette);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(caption_);
  layout->addWidget(sheet_, 1);
}

void CInfoView::Refresh(const ViewTable& table) {
  sheet_->clearContents();
  if (!table.Selected()) {
    caption_->clear();
    sheet_->setRowCount(1);
    sheet_->setColumnCount(1);
    return;
  }
  caption_->setText(QString::fromStdString(table.table));
  sheet_->setRowCount(kInfoSheetRows);
  sheet_->setColumnCount(2);
  int row = 1;
  for (const InfoLine& line : ReadInfoLines(table)) {
    if (row > kInfoLastRow) break;
    auto* label = new QTableWidgetItem(QString::fromStdString(line.label));
    if (line.title) {
      QFont bold = label->font();
      bold.setBold(true);
      label->setFont(bold);
    }
    sheet_->setItem(row, 0, label);
    sheet_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(line.text)));
    ++row;
  }
  sheet_->resizeColumnsToContents();
}

CNoteView::CNoteView(QWidget* parent)
    : QWidget(parent),
      prompts_(this),
      notes_(prompts_),
      caption_(BoldCaption(this)),
      edit_(new NoteEdit(this)),
      save_(new QPushButton(tr("&Save"), this)),
      clear_(new QPushButton(tr("&Clear"), this)) {
  setObjectName("noteView");
  edit_->setObjectName("note");
  save_->setObjectName("save");
  clear_->setObjectName("clear");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->setSpacing(8);
  buttons->addWidget(save_);
  buttons->addWidget(clear_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 1, 4, 4);
  layout->addWidget(caption_);
  layout->addWidget(edit_, 1);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, &CNoteView::Save);
  connect(clear_, &QPushButton::clicked, this, &CNoteView::Clear);
  connect(edit_, &QPlainTextEdit::textChanged, this, &CNoteView::KeepWithinLimit);
}

// The editor refuses text beyond what the table can store: what was just typed or pasted before
// the cursor is cut back until the note fits, and the user is told, once the edit is done.
// (Undoing would take back a whole run of typing.)
void CNoteView::KeepWithinLimit() {
  const int max = notes_.MaxLength();
  const QString text = edit_->toPlainText();
  qsizetype excess = max > 0 ? text.toUtf8().size() - max : 0;
  if (excess <= 0) return;
  QTextCursor cursor = edit_->textCursor();
  int from = cursor.position();
  while (excess > 0 && from > 0) {
    const int step = from >= 2 && text[from - 1].isLowSurrogate() && text[from - 2].isHighSurrogate() ? 2 : 1;
    excess -= text.mid(from - step, step).toUtf8().size();
    from -= step;
  }
  cursor.setPosition(from, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();  // changes the text again, now within the limit
  QTimer::singleShot(0, this, [this, max] { notes_.NotifyTooLong(max); });
}

void CNoteView::Refresh(const ViewTable& table) {
  notes_.Refresh(table);
  caption_->setText(QString::fromStdString(notes_.Shown().table));
  edit_->setPlainText(QString::fromStdString(notes_.Text()));
  edit_->setEnabled(notes_.Enabled());
  edit_->setReadOnly(!notes_.Writable());  // shown, but never edited to fail at Save
  for (QPushButton* button : {save_, clear_}) button->setEnabled(notes_.Writable());
}

void CNoteView::Save() { notes_.Save(edit_->toPlainText().toStdString()); }

void CNoteView::Clear() {
  if (notes_.Clear()) edit_->clear();  // the page shows the note as stored: empty
}
