#include "TabView.h"

#include <QStyle>

CTabView::CTabView(QWidget* parent) : QTabWidget(parent)
{
    setObjectName("tabs");
    setDocumentMode(true);
    const QStyle::StandardPixmap icons[PageCount] = {QStyle::SP_DesktopIcon, QStyle::SP_FileDialogDetailedView,
                                                     QStyle::SP_FileDialogInfoView, QStyle::SP_FileIcon};
    const char* captions[PageCount] = {"Chart", "Data", "Info", "Notes"};
    for (int i = 0; i < PageCount; ++i)
        addTab(new CTabPage(this), style()->standardIcon(icons[i]), tr(captions[i]));
}

CTabPage* CTabView::Page(int i) const
{
    return i >= 0 && i < count() ? static_cast<CTabPage*>(widget(i)) : nullptr;
}

void CTabView::RefreshPages(bool force)
{
    for (int i = 0; i < PageCount; ++i)
        if (CTabPage* page = Page(i))
            page->Refresh(force);
}
