#include "workbench/views/KDescriptView.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/html/KStringCGI.h"
#include "engine/html/PageText.h"
#include "engine/model/KStatModel.h"
#include "libs/kshell/VQtSaveDialog.h"
#include "libs/kutil/KUtil.h"
#include "workbench/views/PageForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

constexpr size_t kMaxTitle = 2000;
// The view of a model link that asks for a model's settings, and the top model's settings page.
constexpr int kStatSettingsView = 4;
constexpr int kTopSettingsView = 2;

// The HTML root as a canonical folder path ending in '/'; empty when it does not exist.
QString CanonicalRoot() {
  const QString root = QFileInfo(QString::fromStdString(RootHTML())).canonicalFilePath();
  return root.isEmpty() ? root : root + '/';
}

// True for a local file below the HTML root (after resolving links and "..").
bool BelowHtmlRoot(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QString root = CanonicalRoot();
  const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
  return !root.isEmpty() && !path.isEmpty() && path.startsWith(root);
}

// A text browser that loads images and style sheets from below the HTML root only.
class PageBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override {
    const QUrl url = document()->baseUrl().resolved(name);
    return BelowHtmlRoot(url) ? QTextBrowser::loadResource(type, url) : QVariant();
  }
};

}  // namespace

KDescriptView::KDescriptView(KEngineState& state, std::uint64_t modelId, int pageIndex, QWidget* parent)
    : QWidget(parent),
      state_(state),
      modelId_(modelId),
      pageIndex_(pageIndex),
      file_(modelId, pageIndex),
      browser_(new PageBrowser(this)),
      form_(new QWidget(this)) {
  setObjectName("descriptView");
  browser_->setObjectName("page");
  browser_->setOpenLinks(false);
  form_->setObjectName("form");
  form_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_, 1);
  layout->addWidget(form_);
  connect(browser_, &QTextBrowser::anchorClicked, this, &KDescriptView::FollowLink);
}

KDescriptView::~KDescriptView() = default;

void KDescriptView::OnUpdate() {
  std::string page;
  {
    KEngineScope scope(state_);
    KBaseModel* model = FindModel(modelId_);
    if (!model) return;
    model->PageText(page, pageIndex_);
  }
  if (page.empty()) return;  // no text: the previous page stays
  file_.Write(page);
  ShowPage(page);

  std::string title;
  if (GetTagText(page, "title", title)) {
    // The title is page text: its entities stand for the characters of the model's name.
    title_ = QTextDocumentFragment::fromHtml(QString::fromStdString(title.substr(0, kMaxTitle))).toPlainText();
    emit TitleChanged(title_);
  }
  std::string label, icon;
  if (GetAttributeText(page, "ViewName", label)) label_ = QString::fromStdString(label);
  // The icon is looked up in the root's folder "Icon" only: a name that walks elsewhere is ignored.
  if (icon_.isNull() && GetAttributeText(page, "ViewIcon", icon) && !icon.empty() &&
      icon.find_first_of("/\\") == std::string::npos && icon.find("..") == std::string::npos) {
    const QString path = QString::fromStdString(RootHTML() + "Icon/" + icon);
    if (QFile::exists(path)) icon_ = QIcon(path);
  }
  emit TabChanged(label_, icon_);
}

void KDescriptView::ShowPage(const std::string& page) {
  // The page's base is the HTML root, where its pictures and style sheets lie.
  browser_->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(RootHTML())));
  browser_->setHtml(QString::fromStdString(WithoutFirstForm(page)));
  BuildForm(page);
  browser_->viewport()->update();
}

void KDescriptView::BuildForm(const std::string& page) {
  delete form_->layout();
  qDeleteAll(form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  const std::vector<PageFormField> fields = FirstPageForm(page);
  form_->setVisible(!fields.empty());
  if (fields.empty()) return;
  auto* layout = new QFormLayout(form_);
  QString apply = tr("Apply");
  for (const PageFormField& field : fields) {
    const QString name = QString::fromStdString(field.name);
    if (field.type == "submit") {
      if (!field.value.empty()) apply = QString::fromStdString(field.value);
    } else if (field.type == "hidden") {
      auto* hidden = new QLineEdit(QString::fromStdString(field.value), form_);
      hidden->setProperty("fieldName", name);
      hidden->hide();
    } else if (!field.name.empty()) {
      auto* edit = new QLineEdit(QString::fromStdString(field.value), form_);
      edit->setObjectName(name);
      edit->setProperty("fieldName", name);
      layout->addRow(QString::fromStdString(field.label.empty() ? field.name : field.label), edit);
      // Queued, as submitting rebuilds the form: the edit is deleted only after its key handler,
      // which goes on after the signal (a button guards its own click).
      connect(edit, &QLineEdit::returnPressed, this, &KDescriptView::SubmitForm, Qt::QueuedConnection);
    }
  }
  auto* button = new QPushButton(apply, form_);
  button->setObjectName("apply");
  layout->addRow(button);
  connect(button, &QPushButton::clicked, this, &KDescriptView::SubmitForm);
}

void KDescriptView::SubmitForm() {
  KStringCGI values;
  for (QLineEdit* edit : form_->findChildren<QLineEdit*>()) {
    const QString name = edit->property("fieldName").toString();
    if (!name.isEmpty()) values.Set(values.Count(), name.toStdString(), edit->text().toStdString());
  }
  bool accepted = false;
  {
    KEngineScope scope(state_);
    KBaseModel* model = FindModel(modelId_);
    if (!model) return;
    accepted = model->AcceptSettings(values.Build().c_str());
  }
  if (!accepted) {
    // The entries stay as typed, so that the user can correct them.
    QMessageBox::warning(this, QApplication::applicationDisplayName(),
                         tr("The model did not accept these settings. Please check the values."));
    return;
  }
  OnUpdate();
}

void KDescriptView::FollowLink(const QUrl& url) {
  const std::string text = url.toString().toStdString();
  if (std::uint64_t id = ParseLinkModelId(text)) {
    int view = ParseLinkViewId(text);
    if (view == kStatSettingsView) {
      // A statistical model has no settings page: its forecast length is set on the settings page
      // of the model file's top model, which the link opens instead.
      KEngineScope scope(state_);
      const auto* model = dynamic_cast<KStatModel*>(FindModel(id));
      KBaseModel* top = model ? model->GetParent() : nullptr;
      while (top && top->GetParent()) top = top->GetParent();
      if (top) {
        id = top->GetId();
        view = kTopSettingsView;
      }
    }
    if (showModelView_) showModelView_(id, view);
    return;
  }
  const QUrl target = browser_->document()->baseUrl().resolved(url);
  if (!BelowHtmlRoot(target)) return;  // the view shows model pages only
  QFile file(target.toLocalFile());
  if (!file.open(QIODevice::ReadOnly)) return;
  browser_->document()->setBaseUrl(target);
  browser_->setHtml(QString::fromUtf8(file.readAll()));
  form_->hide();
}

bool KDescriptView::ExportHtml(const QString& path) const {
  // Written beside the target and renamed over it: a failed export leaves a file there whole.
  QFile source(QString::fromStdString(file_.Path()));
  if (source.fileName().isEmpty() || !source.open(QIODevice::ReadOnly)) return false;
  const QByteArray page = source.readAll();
  QSaveFile target(path);
  return target.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && target.write(page) == page.size() &&
         target.commit();
}

void KDescriptView::OnExportHtml() {
  const QString path = AskSaveFileName(this, tr("Save As"), title_ + ".html", tr("HTML document (*.html)"), "html");
  if (!path.isEmpty()) ExportHtml(path);
}

bool KDescriptView::OnCommand(int id) {
  if (id != ID_FILE_EXPORT_HTML) return false;
  OnExportHtml();
  return true;
}
