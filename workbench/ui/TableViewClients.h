#pragma once

// The table and history views in the workbench's windows: the frame clients of the table (type 2)
// and history (type 3) documents, and the views of a model frame's table and history tabs.

class QWidget;
class VIdDocument;

// A view of the document's model, attached to the document; null when it is no workbench document.
QWidget* CreateTableViewClient(VIdDocument& document);
QWidget* CreateHistoryViewClient(VIdDocument& document);

// Registers the table and history views as the model frame's tab views; once at start-up.
void RegisterTableTabViews();
