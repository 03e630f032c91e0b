#pragma once

#include "workbench/shell/KestrixCommands.h"
#include "workbench/views/PrivatePageFile.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <functional>

class KEngineState;
class QTextBrowser;
class QUrl;

// A description tab of a model: one of its HTML pages, rebuilt on every update into the view's
// private page file. The page's <title> is the document's title, its "ViewName" the tab's label and
// its "ViewIcon" the tab's icon (TitleChanged and TabChanged tell them). A model link opens that model's view (a
// statistical model's settings link the top model's settings page); other links are followed only to pages below the
// HTML root. A page's form is shown as a native form whose Apply hands the
// values to the model and rebuilds the page.
class KDescriptView : public QWidget {
  Q_OBJECT
 public:
  // Opens the view of a model on a tab: ShowModelView(id, view).
  using ShowModelViewFn = std::function<void(std::uint64_t id, int view)>;

  KDescriptView(KEngineState& state, std::uint64_t modelId, int pageIndex, QWidget* parent = nullptr);
  ~KDescriptView() override;

  void SetShowModelView(ShowModelViewFn show) { showModelView_ = std::move(show); }
  // Builds the page anew and shows it; a model that is gone or gives no text leaves the page shown.
  void OnUpdate();

  // Copies the page file to path, replacing a file there; false when it cannot.
  bool ExportHtml(const QString& path) const;
  void OnExportHtml();
  bool OnCommand(int id);

  // Follows a link as a click on it does.
  void FollowLink(const QUrl& url);
  // Hands the native form's values to the model, as its Apply button does.
  void SubmitForm();

  const QString& DocumentTitle() const { return title_; }
  const QString& TabLabel() const { return label_; }
  const QIcon& TabIcon() const { return icon_; }
  const std::string& PageFile() const { return file_.Path(); }
  QTextBrowser* Browser() const { return browser_; }
  QWidget* Form() const { return form_; }

 signals:
  void TitleChanged(const QString& title);
  void TabChanged(const QString& label, const QIcon& icon);

 private:
  void ShowPage(const std::string& page);
  void BuildForm(const std::string& page);

  KEngineState& state_;
  const std::uint64_t modelId_;
  const int pageIndex_;
  PrivatePageFile file_;
  QTextBrowser* browser_;
  QWidget* form_;
  QString title_;
  QString label_;
  QIcon icon_;
  ShowModelViewFn showModelView_;
};
