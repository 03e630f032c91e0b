#pragma once

#include "workbench/core/TipOfTheDay.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip-of-the-day dialog: a tip from "tips.txt", "&Next" for the next one, and whether to show the
// dialog at start-up. The place of the next tip is kept in the profile when the dialog goes. It opens
// centred on its parent's window and stays centred while that window settles (a maximise the window
// manager applies after the dialog shows), until the user moves it.
class KTipDlg : public QDialog {
  Q_OBJECT
 public:
  // Tips from the file at path; FindTipsFile() when empty.
  explicit KTipDlg(QWidget* parent = nullptr, const std::string& path = {});

  // Says "Tips file corrupted" first when the stored place of the next tip lay outside the file.
  int exec() override;
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnNextTip();
  void CentreOnParentWindow();

  TipOfTheDay tips_;
  QLabel* tip_;
  QCheckBox* startup_;
  QPushButton* next_;
  QPoint placed_;  // where the dialog last centred itself; another place is the user's
};

// Shows the dialog modally over parent: always from the Help menu, at start-up only when the profile
// asks for it (the program's tip hook).
void RunTipOfTheDay(QWidget* parent, bool atStartup);
