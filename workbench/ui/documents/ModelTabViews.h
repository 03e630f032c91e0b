// The views of a model frame's tabs come from one factory per kind of tab. The table, history, chart and
// description views register theirs when the program starts; a kind without a factory (or whose factory
// fails) gets a KModelView, so a model frame always has its tabs.
#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class KDocument;
class QWidget;

enum class ModelTabKind { kChart, kTable, kHistory, kDescription };

// Makes the view of a tab for the model document: a widget that is also a VView, with parent as its
// parent; the frame attaches it to the document. Null on failure.
using ModelTabFactory = std::function<QWidget*(KDocument& document, QWidget* parent)>;

// Sets the factory of a kind, replacing the earlier one; an empty factory brings back the stand-in.
void RegisterModelTabView(ModelTabKind kind, ModelTabFactory factory);
// The view of the kind for the document, from its factory or the stand-in.
QWidget* CreateModelTabView(ModelTabKind kind, KDocument& document, QWidget* parent);

// Sets the label and icon of the model-frame tab that holds view (or a widget inside it), as a
// description view names its own tab; false when view is in no tab.
bool SetModelTabLabel(QWidget* view, const QString& label, const QIcon& icon);
