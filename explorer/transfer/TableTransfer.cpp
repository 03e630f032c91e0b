/*
 * Copies, pastes and paste-links tables through the clipboard, using the NvDtMgr data functions
 * and reaching the user only through a TransferHost. CopyTables writes one
 * server-tab-database-tab-table line per name. PasteTables splits the private text into tokens and
 * takes them three at a time; for each it creates or overwrites the destination table, copies the
 * data and then links the copy to its source. PasteLinkTables works in three progress phases: it
 * reads the lines with each source's Symbol comment, indexes the current tables by name and by
 * symbol, and then links the matches. Both pastes report per-table errors through TellFailure and
 * stop on Cancel or on a cancelled progress bar.
 */
#include "explorer/transfer/TableTransfer.h"

#include "explorer/core/FailureReason.h"
#include "explorer/views/core/ExtMessageStyle.h"
#include "libs/dtmgr/NvDtMgr.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Tokens separated by tabs and line feeds, each with the offset of its first character.
struct Token {
  std::string text;
  size_t offset;
};

// Empty pieces between neighbouring separators are dropped, while offsets still count from the
// whole text. For example, "a\t\tb" gives {"a",0} and {"b",3}.
std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  size_t start = 0;
  while (start < text.size()) {
    // find_first_of returns npos after the last separator, and the clamp to size makes the last
    // token run to the text's end.
    const size_t end = std::min(text.find_first_of("\t\n", start), text.size());
    if (end > start) tokens.push_back({text.substr(start, end - start), start});
    start = end + 1;
  }
  return tokens;
}

// One line of the private format; missing fields are empty.
struct SourceLine {
  std::string server, database, table;
  size_t end;  // offset of the next line (or the text's end)
};

// Splits on line feeds only, so a tab inside a line only divides fields.
std::vector<SourceLine> Lines(const std::string& text) {
  std::vector<SourceLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    SourceLine source{};
    std::string* fields[] = {&source.server, &source.database, &source.table};
    size_t field = 0, from = 0;
    // The from <= size test stops once the line is used up. For "S\tD", the loop sets server S and
    // database D, from becomes 4 (past size 3), and table stays empty. Anything after a third tab
    // is ignored.
    for (; field < 3 && from <= line.size(); ++field) {
      const size_t tab = std::min(line.find('\t', from), line.size());
      *fields[field] = line.substr(from, tab - from);
      from = tab + 1;
    }
    // For "a\nb" the first line gets end 2 and the last gets 3, the text's size, so progress based
    // on end reaches its full span on the last line.
    source.end = std::min(end + 1, text.size());
    // Blank lines are dropped, but start still moves past them.
    if (!line.empty()) lines.push_back(source);
    start = end + 1;
  }
  return lines;
}

std::string Comment(const std::string& server, const std::string& database, const std::string& table,
                    const char* comment) {
  // A negative maximum is treated as 0, so the buffer always holds at least the terminator.
  const int size = std::max(MaxCommentText(server.c_str(), database.c_str(), table.c_str()), 0) + 1;
  std::vector<char> text(size, '\0');
  // A result of zero or less, meaning no comment or a failed read, gives an empty string.
  if (GetCommentText(server.c_str(), database.c_str(), table.c_str(), comment, text.data(), size) <= 0) return {};
  // Forces termination even if the call filled the whole buffer.
  text.back() = '\0';
  return text.data();
}

bool HasTable(const std::string& server, const std::string& database, const std::string& table) {
  // Only a negative column count means the table is missing; a table with zero columns counts as
  // existing.
  return NumColumns(server.c_str(), database.c_str(), table.c_str()) >= 0;
}

// Multiplies before dividing, so small parts still count. For example, part 5 of whole 10 over
// span 33 gives 16. A zero whole gives 0.
int Percent(size_t part, size_t whole, int span) { return whole ? static_cast<int>(part * span / whole) : 0; }

// Tells the user of one table's failure while told is set: OK goes on (ticking "Don't tell me
// again" clears told), Cancel stops the walk (false).
bool TellFailure(TransferHost& host, const std::string& text, bool& told) {
  // Once told is cleared, later failures are passed over silently and the walk goes on.
  if (!told) return true;
  const int answer = host.Ask(text, extbox::kOkCancel | extbox::kIconWarning | extbox::kDontTellAgain);
  // The low 16 bits carry the pressed button; the don't-tell-again flag sits above them and is
  // tested on its own.
  if ((answer & 0xFFFF) == extbox::kIdCancel) return false;
  if (answer & extbox::kDontTellAgain) told = false;
  return true;
}

}  // namespace

// Only checks that the private format is on the clipboard; its lines are not parsed here. An empty
// server or database fails before NvCanCreateTable is called.
bool CanPasteTables(TransferHost& host) {
  const std::string server = host.Server(), database = host.Database();
  std::string text;
  return !server.empty() && !database.empty() && NvCanCreateTable(server.c_str(), database.c_str()) &&
         host.ReadClipboard(kSymbolsFormat, text);
}

void CopyTables(TransferHost& host, const char* names) {
  const std::string server = host.Server(), database = host.Database();
  // A null or empty list, or no current database, leaves the clipboard as it was.
  if (!names || !*names || server.empty() || database.empty()) return;
  const std::string prefix = server + '\t' + database + '\t';
  std::string symbols;
  const std::string list = names;
  for (size_t start = 0; start < list.size();) {
    const size_t end = std::min(list.find('\n', start), list.size());
    // The plain text keeps the names exactly as given, blank lines included, while the private
    // text skips blanks. For example, "A\n\nB\n" gives "S\tD\tA\nS\tD\tB\n".
    if (end > start) symbols += prefix + list.substr(start, end - start) + '\n';
    start = end + 1;
  }
  host.WriteClipboard(list, symbols);
}

void PasteTables(TransferHost& host) {
  std::string text;
  if (!host.ReadClipboard(kSymbolsFormat, text)) return;
  const std::string server = host.Server(), database = host.Database();
  // A current database that cannot be listed ends the paste before any progress is shown.
  if (NumTables(server.c_str(), database.c_str()) < 0) return;
  host.ShowProgress(true);
  bool reportFailures = true, overwriteAll = false, skipExisting = false;
  const std::vector<Token> tokens = Tokens(text);
  // Only whole triples are read; one or two tokens left at the end are ignored.
  for (size_t i = 0; i + 2 < tokens.size(); i += 3) {
    const std::string& sourceServer = tokens[i].text;
    const std::string& sourceDatabase = tokens[i + 1].text;
    const std::string& table = tokens[i + 2].text;
    // A source table that no longer exists is skipped with no message and no progress step.
    if (!HasTable(sourceServer, sourceDatabase, table)) continue;
    host.SetProgressMessage("Copying table \"" + table + "\"");
    // Progress follows the triple's first offset within the clipboard text. A cancel breaks out
    // before this table is touched.
    if (!host.SetProgress(Percent(tokens[i].offset, text.size(), 100))) break;
    // Records whether this walk made the destination, which decides the cleanup after a failed
    // copy.
    bool created = false;
    if (!HasTable(server, database, table)) {
      created = CreateTable(server.c_str(), database.c_str(), table.c_str()) > 0;
    } else if (skipExisting) {
      // Set by No to All, so every later existing table is left alone without asking.
      continue;
    } else if (!overwriteAll) {
      const int answer = host.Ask("The data table \"" + table + "\" already exists. Overwrite it?",
                                  extbox::kYesNoCancel | extbox::kIconQuestion | extbox::kYesToAll | extbox::kNoToAll);
      // No skips only this table, Cancel ends the walk, and Yes falls through to the copy below.
      if (answer == extbox::kIdNo) continue;
      if (answer == extbox::kIdCancel) break;
      if (answer == extbox::kIdNoToAll) {
        skipExisting = true;
        continue;
      }
      // Yes to All overwrites this table and stops all later questions.
      if (answer == extbox::kIdYesToAll) overwriteAll = true;
    }
    // Checked again after the create attempt, so a CreateTable that failed is reported here
    // instead of being copied into.
    if (!HasTable(server, database, table)) {
      if (!TellFailure(host, "Cannot create table " + table, reportFailures)) break;
      continue;
    }
    // A table pasted onto itself is already its own copy; it is never linked to itself.
    if (sourceServer == server && sourceDatabase == database) continue;
    if (!NvCopyTable(sourceServer.c_str(), sourceDatabase.c_str(), table.c_str(), server.c_str(), database.c_str(),
                     table.c_str())) {
      // The failure text is taken right after the copy and before the cleanup call.
      const std::string failure = FailureText("copy", table);
      if (created)  // a table made for a copy that failed would look like one
        DeleteTable(server.c_str(), database.c_str(), table.c_str());
      if (!TellFailure(host, failure, reportFailures)) break;
    } else if (!NvLinkTable(server.c_str(), database.c_str(), table.c_str(), sourceServer.c_str(),
                            sourceDatabase.c_str(), table.c_str())) {
      // The copied data stays; only the missing link is reported.
      const std::string failure =
          "Table \"" + table + "\" was copied, but its link to the source cannot be kept" + FailureReason();
      if (!TellFailure(host, failure, reportFailures)) break;
    }
  }
  // Runs after a break as well, so a Cancel still refreshes the list and hides the progress
  // window.
  host.RefreshTables();
  host.ShowProgress(false);
}

void PasteLinkTables(TransferHost& host) {
  std::string text;
  // Without private text nothing is shown.
  if (!host.ReadClipboard(kSymbolsFormat, text)) return;
  host.ShowProgress(true);
  const std::string server = host.Server(), database = host.Database();
  // Every exit after ShowProgress(true) goes through finish, so each show is paired with a hide.
  // Only an unlistable current database skips the refresh.
  auto finish = [&](bool refresh) {
    if (refresh) host.RefreshTables();
    host.ShowProgress(false);
  };

  // Each clipboard line paired with the Symbol comment read from its source table.
  struct Kept {
    SourceLine source;
    std::string symbol;
  };
  std::vector<Kept> kept;
  bool reportFailures = true;
  for (const SourceLine& line : Lines(text)) {
    host.SetProgressMessage("Linking table " + line.table);
    // Phase one covers 0 to 33 by each line's end offset, and the last line reaches 33. A cancel
    // still refreshes.
    if (!host.SetProgress(Percent(line.end, text.size(), 33))) return finish(true);
    kept.push_back({line, Comment(line.server, line.database, line.table, "Symbol")});
  }

  const int count = NumTables(server.c_str(), database.c_str());
  if (count < 0) return finish(false);
  std::map<std::string, std::string> byName, bySymbol;
  // Sized by the longest name, at least 1, plus the terminator.
  const int size = std::max(MaxTableName(server.c_str(), database.c_str()), 1) + 1;
  std::vector<char> name(size);
  for (int i = 0; i < count; ++i) {
    // Names that cannot be read are skipped.
    if (GetTableName(server.c_str(), database.c_str(), i, name.data(), size) <= 0) continue;
    const std::string table = name.data();
    host.SetProgressMessage("Linking table " + table);
    // Phase two covers 33 to 65 by table index.
    if (!host.SetProgress(33 + Percent(i, count, 33))) return finish(true);
    const std::string symbol = Comment(server, database, table, "Symbol");
    if (!table.empty()) byName[table] = symbol;
    // A later table with the same symbol overwrites an earlier one, so the last in index order
    // wins.
    if (!symbol.empty()) bySymbol[symbol] = table;
  }

  for (size_t j = 0; j < kept.size(); ++j) {
    const SourceLine& source = kept[j].source;
    host.SetProgressMessage("Linking table " + source.table);
    // Phase three starts at 66 and stays below 99, since j never reaches the kept count.
    if (!host.SetProgress(66 + Percent(j, kept.size(), 33))) return finish(true);
    std::string target;
    // A name match comes first. A symbol is used only when the source has a non-empty one that
    // some current table also carries.
    if (byName.count(source.table))
      target = source.table;
    else if (auto found = bySymbol.find(kept[j].symbol); !kept[j].symbol.empty() && found != bySymbol.end())
      target = found->second;
    // Lines that match no current table are skipped silently.
    if (target.empty() || !byName.count(target)) continue;
    // A failed link is reported, and Cancel ends the walk with a refresh.
    if (!NvLinkTable(server.c_str(), database.c_str(), target.c_str(), source.server.c_str(), source.database.c_str(),
                     source.table.c_str()) &&
        !TellFailure(host, FailureText("link", target), reportFailures))
      return finish(true);
  }
  finish(true);
}
