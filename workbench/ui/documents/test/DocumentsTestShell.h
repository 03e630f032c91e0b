// The workbench's six document templates in a Qt shell without the application: a main window with its
// MDI area, the tree document docked, the model frame with its tabs, grid views for the table
// documents and model views for the others.
#pragma once

#include "libs/kshell/VDocTemplate.h"
#include "libs/kshell/VIdDocShell.h"
#include "libs/kshell/VQtShellWindows.h"
#include "workbench/shell/KDocument.h"
#include "workbench/shell/KModelView.h"
#include "workbench/ui/documents/KModelDoc.h"
#include "workbench/ui/documents/KShellDoc.h"
#include "workbench/ui/documents/KTableDoc.h"
#include "workbench/ui/documents/SpreadStandInView.h"

#include <QMainWindow>
#include <QMdiArea>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A grid view of a table document, as the table views are.
class GridTestView : public SpreadStandInView {
 public:
  GridTestView() {
    SetMaxRow(20);
    SetMaxCol(2);
  }
};

class DocumentsTestShell {
 public:
  DocumentsTestShell() {
    shell.AddDocTemplate(std::make_unique<VDocTemplate>("\n\nModel", [] { return std::make_unique<KShellDoc>(); }));
    shell.AddDocTemplate(std::make_unique<VDocTemplate>("\n\nModel", [] { return std::make_unique<KModelDoc>(); }));
    for (int table = 0; table < 2; ++table)
      shell.AddDocTemplate(std::make_unique<VDocTemplate>("\n\nSeries", [] { return std::make_unique<KTableDoc>(); }));
    for (int plain = 0; plain < 2; ++plain)
      shell.AddDocTemplate(std::make_unique<VDocTemplate>("\n\nSeries", [] { return std::make_unique<KDocument>(); }));
  }
  ~DocumentsTestShell() { shell.CloseShell(); }

  // Shows the documents in frames of the main window and its MDI area.
  void Attach(QMainWindow& mainWindow, QMdiArea& mdiArea) {
    windowsOwned = std::make_unique<VQtShellWindows>(shell, mainWindow, mdiArea);
    VQtShellWindows& windows = *windowsOwned;
    windows.SetTemplateWindows(0, {[this](VIdDocument& document) {
                                     return CreateShellDocView(document, shell, [this](std::uint64_t id, int tab) {
                                       shown.emplace_back(id, tab);
                                       return true;
                                     });
                                   },
                                   true,
                                   {}});
    windows.SetTemplateWindows(1, {CreateModelFrameClient, false, {}});
    for (int type : {2, 3})
      windows.SetTemplateWindows(type, {[](VIdDocument& document) {
                                          auto* view = new GridTestView;
                                          document.AddView(view);
                                          return static_cast<QWidget*>(view);
                                        },
                                        false,
                                        {}});
    for (int type : {4, 5})
      windows.SetTemplateWindows(type, {[](VIdDocument& document) {
                                          auto* view = new KModelView;
                                          document.AddView(view);
                                          return static_cast<QWidget*>(view);
                                        },
                                        false,
                                        {}});
    shell.SetScreen(&windows, nullptr);
  }
  VQtShellWindows& Windows() { return *windowsOwned; }

  VIdDocShell shell;
  std::unique_ptr<VQtShellWindows> windowsOwned;
  std::vector<std::pair<std::uint64_t, int>> shown;  // the tree's ShowModelView calls
};
