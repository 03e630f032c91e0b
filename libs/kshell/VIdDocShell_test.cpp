/*
 * Tests the (type, id) document handling on a test shell with six templates and a recording window
 * layer: adding, finding, activating and removing documents, the accepted types, removal of the
 * oldest documents, bulk updates, frames the user closed, the template walk and command routing
 * from view to document to shell. Each test starts from an initialised shell.
 */
#include "libs/kshell/test/ShellTestFakes.h"

#include <gtest/gtest.h>

namespace {

class IdDocShellTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(shell.InitShell()); }
  FakeShell shell;
};

TEST_F(IdDocShellTest, AddFindShowAndRemoveByTypeAndId) {
  VIdDocument* tree = shell.AddDocument(0, 7);
  VIdDocument* model = shell.AddDocument(1, 7);
  ASSERT_TRUE(tree && model);
  EXPECT_NE(tree, model);
  EXPECT_EQ(shell.DocumentType(model), 1);
  EXPECT_EQ(model->GetID(), 7u);
  EXPECT_EQ(shell.FindDocument(0, 7), tree);
  EXPECT_EQ(shell.FindDocument(1, 8), nullptr);
  // Adding activates the new frame, so the later model is active.
  EXPECT_EQ(shell.ActiveDocument(), model);

  // An open (type, id) comes back activated instead of a twin.
  EXPECT_EQ(shell.AddDocument(0, 7), tree);
  EXPECT_EQ(shell.ActiveDocument(), tree);
  EXPECT_EQ(shell.Documents().size(), 2u);
  EXPECT_EQ(shell.ShowDocument(1, 7), model);
  EXPECT_EQ(shell.ActiveDocument(), model);
  EXPECT_EQ(shell.ShowDocument(2, 7), nullptr);

  EXPECT_TRUE(shell.RemoveDocument(1, 7));
  EXPECT_FALSE(shell.RemoveDocument(1, 7));
  EXPECT_EQ(shell.FindDocument(1, 7), nullptr);
  // Only the tree's frame is left after the model is removed.
  EXPECT_EQ(shell.windows.frames.size(), 1u);
  FakeDocument outsider;
  EXPECT_EQ(shell.DocumentType(&outsider), -1);
}

TEST_F(IdDocShellTest, RefusesTypesOutsideTheTemplates) {
  // -1 is below the range; 6 and 100 are above kMaxDocumentType, which is 5.
  for (int type : {-1, 6, 100}) EXPECT_EQ(shell.AddDocument(type, 1), nullptr) << type;
  shell.windows.failOpen = true;
  // Type 2 is accepted, but a frame that fails to open takes the new document out of the list
  // again.
  EXPECT_EQ(shell.AddDocument(2, 1), nullptr);
  EXPECT_TRUE(shell.Documents().empty());
}

TEST_F(IdDocShellTest, RemoveOldDocumentsKeepsTheNewest) {
  // Twelve documents of type 1, then one of type 0 that the type-1 removal must leave alone.
  for (std::uint64_t id = 1; id <= 12; ++id) ASSERT_TRUE(shell.AddDocument(1, id));
  shell.AddDocument(0, 1);
  // Keeping 10 of 12 closes ids 1 and 2, the first opened.
  EXPECT_TRUE(shell.RemoveOldDocumentsOfType(1, 10));
  for (std::uint64_t id = 1; id <= 12; ++id) EXPECT_EQ(shell.FindDocument(1, id) != nullptr, id > 2) << id;
  EXPECT_NE(shell.FindDocument(0, 1), nullptr);
  // Ten remain, so keeping 10 closes nothing and returns false.
  EXPECT_FALSE(shell.RemoveOldDocumentsOfType(1, 10));
  // Activation does not make a document younger: the oldest opened goes first.
  shell.ShowDocument(1, 3);
  EXPECT_TRUE(shell.RemoveOldDocumentsOfType(1, 9));
  // Though just activated, id 3 is the oldest left and goes when keeping 9.
  EXPECT_EQ(shell.FindDocument(1, 3), nullptr);
}

TEST_F(IdDocShellTest, RemovesAndUpdatesByTypeAndById) {
  for (int type = 0; type < 4; ++type) shell.AddDocument(type, 5);
  shell.AddDocument(2, 6);
  EXPECT_TRUE(shell.UpdateDocument(2, 6));
  EXPECT_FALSE(shell.UpdateDocument(3, 6));
  EXPECT_TRUE(shell.UpdateAllDocumentsOfType(2));
  EXPECT_TRUE(shell.UpdateAllDocumentsWithID(5));
  shell.UpdateAllDocuments();
  auto updates = [&](int type, std::uint64_t id) {
    return static_cast<FakeDocument*>(shell.FindDocument(type, id))->view.updates;
  };
  // (2,6) is updated by UpdateDocument, the type-2 update and the update of all, 3 in all; (2,5)
  // by the type-2, id-5 and all updates, also 3; (0,5) only by the id-5 update and the update of
  // all, 2.
  EXPECT_EQ(updates(2, 6), 3);
  EXPECT_EQ(updates(2, 5), 3);
  EXPECT_EQ(updates(0, 5), 2);

  EXPECT_TRUE(shell.RemoveAllDocumentsOfType(2));
  EXPECT_FALSE(shell.RemoveAllDocumentsOfType(2));
  // With type 2 gone, types 0, 1 and 3 with id 5 remain; removing id 5 empties the shell and
  // closes every frame.
  EXPECT_TRUE(shell.RemoveAllDocumentsWithID(5));
  EXPECT_FALSE(shell.RemoveAllDocumentsWithID(5));
  EXPECT_TRUE(shell.Documents().empty());
  EXPECT_TRUE(shell.windows.frames.empty());
  EXPECT_FALSE(shell.UpdateAllDocumentsWithID(5));
}

TEST_F(IdDocShellTest, FrameClosedByTheUserDropsItsDocument) {
  VIdDocument* document = shell.AddDocument(3, 9);
  // As if the user had already closed the frame before the report.
  shell.windows.frames.clear();
  shell.OnFrameClosed(*document);
  EXPECT_EQ(shell.FindDocument(3, 9), nullptr);
  // OnFrameClosed drops the document without asking the window layer to close a frame.
  EXPECT_TRUE(shell.windows.closed.empty());
}

TEST_F(IdDocShellTest, TemplatesWalkInRegistrationOrder) {
  int count = 0;
  // The walk and GetTemplate agree index by index, over all six templates.
  for (VDocTemplate* t = shell.FirstTemplate(); t; t = shell.NextTemplate()) EXPECT_EQ(t, shell.GetTemplate(count++));
  EXPECT_EQ(count, 6);
  EXPECT_EQ(shell.GetTemplate(0)->GetDocString(VDocTemplate::filterExt), ".fkm");
  EXPECT_EQ(shell.GetTemplate(1)->GetDocString(VDocTemplate::fileNewName), "Series");
  EXPECT_EQ(shell.GetTemplate(1)->GetDocString(VDocTemplate::regFileTypeName), "");
  // A new document is named after its template until it names itself.
  EXPECT_EQ(shell.AddDocument(0, 1)->GetTitle(), "Model");
  // Template 1 has no registered type name, so the title falls back to its file-new name.
  EXPECT_EQ(shell.AddDocument(1, 1)->GetTitle(), "Series");
}

TEST_F(IdDocShellTest, CommandsGoViewThenDocumentThenShell) {
  std::vector<std::string> ran;
  shell.OnCommand(100, [&] { ran.push_back("shell"); });
  shell.OnCommand(
      101, [&] { ran.push_back("shell"); }, [](VCmdUI& ui) { ui.checked = true; });
  auto* document = static_cast<FakeDocument*>(shell.AddDocument(1, 1));
  document->OnCommand(
      100, [&] { ran.push_back("document"); }, [](VCmdUI& ui) { ui.enabled = false; });
  // Before the view has a handler, command 100 reaches the document first.
  EXPECT_TRUE(shell.RouteCommand(100));
  document->view.OnCommand(100, [&] { ran.push_back("view"); });
  // Now the view handles 100 ahead of the document, 101 is known only to the shell, and 102 to no
  // target.
  EXPECT_TRUE(shell.RouteCommand(100));
  EXPECT_TRUE(shell.RouteCommand(101));
  EXPECT_FALSE(shell.RouteCommand(102));
  EXPECT_EQ(ran, (std::vector<std::string>{"document", "view", "shell"}));

  EXPECT_TRUE(shell.UpdateCommand(100).enabled);  // the view's rule: enabled
  EXPECT_TRUE(shell.UpdateCommand(101).checked);
  // No target knows 102, so it comes back disabled.
  EXPECT_FALSE(shell.UpdateCommand(102).enabled);
  shell.RemoveDocument(1, 1);
  // With the document and its view gone, 100 falls through to the shell.
  EXPECT_TRUE(shell.RouteCommand(100));
  EXPECT_EQ(ran.back(), "shell");
}

}  // namespace
