#include "ResourceIcons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

QIcon Badge(const QString& label, QColor colour)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(colour.darker(140));
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(label.size() > 1 ? size * 5 / 12 : size * 2 / 3);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(pixmap.rect(), Qt::AlignCenter, label);
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {

QIcon Make(int id)
{
    QStyle* style = QApplication::style();
    switch (id) {
    case 137: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case 138: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case 142: return Badge("A", QColor(164, 55, 58));      // Access
    case 143: return Badge("CSV", QColor(90, 110, 60));
    case 144: return Badge("DB2", QColor(31, 112, 193));   // Universal Database
    case 145: return Badge("X", QColor(33, 115, 70));      // Excel
    case 146: return Badge("SQL", QColor(180, 40, 40));    // SQL Server
    case 147: return Badge("OD", QColor(100, 100, 100));   // ODBC
    case 148: return Badge("O", QColor(200, 0, 0));        // Oracle
    case 149: return Badge("Y", QColor(96, 1, 210));       // Yahoo
    case 1000: return Badge("MS", QColor(20, 90, 150));    // MetaStock
    case 6000: return Badge("Q+", QColor(0, 130, 130));    // QuotesPlus
    case 6001: return Badge("TC", QColor(190, 120, 0));    // TeleChart
    default: return style->standardIcon(QStyle::SP_ComputerIcon);
    }
}

}  // namespace

QIcon ResourceIcon(int id)
{
    static QHash<int, QIcon> icons;
    auto it = icons.find(id);
    if (it == icons.end())
        it = icons.insert(id, Make(id));
    return *it;
}
