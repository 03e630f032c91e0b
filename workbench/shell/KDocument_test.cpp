// KDocument's layout and the model view, in real frames of the Qt shell.
#include "workbench/shell/KDocument.h"
#include "engine/store/KFolder.h"
#include "engine/store/KRecordFormat.h"
#include "libs/kshell/VDocTemplate.h"
#include "libs/kshell/VIdDocShell.h"
#include "libs/kshell/VQtShellWindows.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/shell/KModelView.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

// Builds a visible main window whose central widget is the MDI area and registers two templates
// that each make a plain KDocument. Template 1 also gets a frame holding one KModelView, and every
// test uses template 1.
class KDocumentTest : public nvtest::OffscreenTest {
 protected:
  void SetUp() override {
    mainWindow.setCentralWidget(mdiArea);
    for (int type = 0; type < 2; ++type)
      shell.AddDocTemplate(std::make_unique<VDocTemplate>("\n\nModel", [] { return std::make_unique<KDocument>(); }));
    // The factory adds the new view to the document before returning it, so Views() of a
    // template-1 document holds that one view for ReadLayout and WriteLayout.
    windows.SetTemplateWindows(1, {[](VIdDocument& document) {
                                     auto* view = new KModelView;
                                     document.AddView(view);
                                     return view;
                                   },
                                   false,
                                   {}});
    shell.SetScreen(&windows, nullptr);
    mainWindow.resize(900, 700);
    mainWindow.show();
    ASSERT_TRUE(shell.InitShell());
  }
  void TearDown() override { shell.CloseShell(); }

  QMainWindow mainWindow;
  // setCentralWidget hands the area to mainWindow, which deletes it; this raw pointer is only a
  // handle.
  QMdiArea* mdiArea = new QMdiArea;
  VIdDocShell shell;
  // windows holds references to shell, mainWindow and the area, so it is declared after them and
  // destroyed first.
  VQtShellWindows windows{shell, mainWindow, *mdiArea};
};

TEST_F(KDocumentTest, PlacementSurvivesTheRecord) {
  auto* document = static_cast<KDocument*>(shell.AddDocument(1, 77));
  ASSERT_TRUE(document);
  QMdiSubWindow* frame = windows.SubWindowOf(*document);
  frame->setGeometry(30, 40, 300, 200);
  frame->showMaximized();
  KFolder written("FormLayout");
  ASSERT_TRUE(document->WriteLayout(&written));
  const std::string bytes = SerializeRecord(written);

  // Removing and re-adding the document gives it a new frame, so the maximised state and the
  // rectangle checked below can come only from the parsed bytes.
  shell.RemoveDocument(1, 77);
  document = static_cast<KDocument*>(shell.AddDocument(1, 77));
  KFolder read;
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), read));
  ASSERT_TRUE(document->ReadLayout(&read));
  frame = windows.SubWindowOf(*document);
  EXPECT_TRUE(frame->isMaximized());
  // Leaving the maximised state shows the normal rectangle, which must be the one set before
  // maximising.
  frame->showNormal();
  EXPECT_EQ(frame->geometry(), QRect(30, 40, 300, 200));
}

TEST_F(KDocumentTest, LayoutWithoutViewsRestoresNothing) {
  auto* document = static_cast<KDocument*>(shell.AddDocument(1, 5));
  QMdiSubWindow* frame = windows.SubWindowOf(*document);
  frame->setGeometry(10, 10, 200, 150);
  KFolder empty;
  EXPECT_FALSE(document->ReadLayout(&empty));
  KFolder countOnly;
  countOnly.GetFile("ViewsCount")->WriteInt(1);
  EXPECT_FALSE(document->ReadLayout(&countOnly));
  // A count beyond the views and a missing placement folder change nothing either.
  KFolder sparse;
  // This is an empty Views folder with a count of 9. ReadLayout asks only for the document's one
  // view, and its missing folder "1" must leave the frame at 10, 10, 200, 150.
  sparse.GetFolder("Views");
  sparse.GetFile("ViewsCount")->WriteInt(9);
  EXPECT_TRUE(document->ReadLayout(&sparse));
  EXPECT_EQ(frame->geometry(), QRect(10, 10, 200, 150));
  EXPECT_FALSE(document->IsDirty());
  document->SetDirty();
  EXPECT_TRUE(document->IsDirty());
  // ActiveModelId answers the document's own id, the 5 given to AddDocument.
  EXPECT_EQ(document->ActiveModelId(), 5u);
}

TEST_F(KDocumentTest, ModelViewShowsItsTextAndPassesKeysUp) {
  auto* document = shell.AddDocument(1, 9);
  auto* view = dynamic_cast<KModelView*>(document->Views().front());
  ASSERT_TRUE(view);
  windows.SubWindowOf(*document)->resize(400, 300);
  const QImage picture = view->grab().toImage();
  nvtest::SaveArtifact(*view, "kmodelview.png");
  // Dark text pixels sit in the middle band only.
  auto darkIn = [&](int top, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 128;
    return dark;
  };
  const int h = picture.height();
  // For a 300-pixel picture the band is rows 140 to 159, where the centred line must leave more
  // than 20 dark pixels; the top 100 rows must have none.
  EXPECT_GT(darkIn(h / 2 - 10, h / 2 + 10), 20);
  EXPECT_EQ(darkIn(0, h / 3), 0);

  struct KeyCatcher : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      keys += event->type() == QEvent::KeyPress;
      return false;
    }
  } catcher;
  // The filter on the view's parent returns false, so it only counts. A key without Alt, forwarded
  // by keyPressEvent, reaches it exactly once.
  view->parentWidget()->installEventFilter(&catcher);
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(view, &plain);
  EXPECT_EQ(catcher.keys, 1);
}

}  // namespace
