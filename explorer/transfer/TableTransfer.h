#pragma once

#include <string>

// Tables moved between databases and servers through the clipboard. Copy puts the chosen tables of
// the current database on it as plain text (their names) and under the private format, one line
// "server\tdatabase\ttable\n" per table; Paste copies each listed table into the current database
// and links the copy to its source; Paste Link links tables of the current database to the listed
// ones, matched by name or by their "Symbol" comment.

inline constexpr char kSymbolsFormat[] = "Norvale Stock Symbols";

// What the transfer needs of the program: the current database, the clipboard, the extended
// message box, the progress window and the tables list.
class TransferHost {
 public:
  virtual ~TransferHost() = default;
  // The selected server and database; empty when none.
  virtual std::string Server() = 0;
  virtual std::string Database() = 0;
  // The clipboard's text under format (null: plain text); false when it holds none.
  virtual bool ReadClipboard(const char* format, std::string& text) = 0;
  // Empties the clipboard and puts the plain and the private text on it.
  virtual void WriteClipboard(const std::string& plain, const std::string& symbols) = 0;
  // The extended message box, owned by the main window and titled with the program's name.
  virtual int Ask(const std::string& text, unsigned style) = 0;
  virtual void ShowProgress(bool show) = 0;
  // Moves the bar (0..100); false once the user has cancelled.
  virtual bool SetProgress(int percent) = 0;
  virtual void SetProgressMessage(const std::string& text) = 0;
  virtual void RefreshTables() = 0;
};

// Paste and Paste Link need a current database that takes new tables and tables on the clipboard.
bool CanPasteTables(TransferHost& host);
// names: table names of the current database, each followed by a line feed.
void CopyTables(TransferHost& host, const char* names);
void PasteTables(TransferHost& host);
void PasteLinkTables(TransferHost& host);
