#pragma once

#include "workbench/core/TipOfTheDay.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip-of-the-day dialog: a tip from "tips.txt", "&Next" for the next one, and whether to show the
// dialog at start-up. The place of the next tip is kept in the profile when the dialog goes.
class KTipDlg : public QDialog {
  Q_OBJECT
 public:
  // Tips from the file at path; FindTipsFile() when empty.
  explicit KTipDlg(QWidget* parent = nullptr, const std::string& path = {});

  // Says "Tips file corrupted" first when the stored place of the next tip lay outside the file.
  int exec() override;
  void accept() override;

  const TipOfTheDay& Tips() const { return tips_; }

 private:
  void OnNextTip();

  TipOfTheDay tips_;
  QLabel* tip_;
  QCheckBox* startup_;
  QPushButton* next_;
};

// Shows the dialog modally over parent: always from the Help menu, at start-up only when the profile
// asks for it (the program's tip hook).
void RunTipOfTheDay(QWidget* parent, bool atStartup);
