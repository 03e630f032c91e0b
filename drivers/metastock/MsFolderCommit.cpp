/*
 * Makes several file changes in one folder all at once through a journal. Stage writes each new
 * content to a synced temporary and records the pair, and Remove records a deletion. Commit writes
 * the journal atomically, then Apply performs the renames and then the removals, and the journal
 * is deleted last. RecoverFolder replays a journal only when it ends in END, then can sweep stray
 * temporaries. Step calls an optional test hook after each step, so a test can stop a writer
 * between any two of them.
 */
#include "drivers/metastock/MsFolderCommit.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

#include "drivers/metastock/MsFiles.h"

namespace {

// Null unless a test sets it through SetCommitStepHook.
void (*gStepHook)() = nullptr;

void Step() {
  if (gStepHook) gStepHook();
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A plain name of a file in the folder: nothing that reaches out of it.
bool IsPlainName(const std::string& name) {
  // Rejects names with '/' and the dot entries, so journal entries cannot name files outside the
  // folder.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Carries out a journal's renames and removals; those already done are passed over.
void Apply(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& renames,
           const std::vector<std::string>& removals) {
  for (const auto& [temporary, target] : renames) {
    // Results are ignored: on a replay, a temporary already renamed no longer exists, so its
    // rename just fails.
    std::rename((folder + temporary).c_str(), (folder + target).c_str());
    Step();
  }
  for (const auto& target : removals) {
    // Unlinking a file already gone fails the same harmless way.
    unlink((folder + target).c_str());
    Step();
  }
  // One folder sync after all changes; the journal's path only serves to name the folder.
  SyncFolderOf(folder + kCommitJournal);
}

void RemoveJournal(const std::string& folder) {
  unlink((folder + kCommitJournal).c_str());
  SyncFolderOf(folder + kCommitJournal);
}

// The temporaries of the folder's files and of the journal, as writers name them.
bool IsTemporaryName(const std::string& name) {
  // Matches names such as "F12.DAT.tmpAb3xYz": a master, emaster, data, column or journal name
  // followed by ".tmp" and mkstemp's six characters, in any case.
  static const std::regex pattern("(e?master|f[0-9]+\\.(dat|dop)|tessel\\.journal)\\.tmp[A-Za-z0-9]{6}",
                                  std::regex::icase);
  return std::regex_match(name, pattern);
}

}  // namespace

MsFolderCommit::MsFolderCommit(std::string folder) : folder_(std::move(folder)) {}

MsFolderCommit::~MsFolderCommit() {
  if (committed_) return;
  // An uncommitted or failed commit leaves only temporaries, and they are deleted here.
  for (const auto& entry : renames_) unlink((folder_ + entry.first).c_str());
}

bool MsFolderCommit::Stage(const std::string& path, std::string_view bytes) {
  // Only the final name of path is kept; the temporary is made inside folder_.
  const std::string target = NameOf(path);
  if (!IsPlainName(target)) return false;
  const std::string temporary = WriteSyncedTemporary(folder_ + target, bytes);
  if (temporary.empty()) return false;
  renames_.emplace_back(NameOf(temporary), target);
  Step();
  return true;
}

void MsFolderCommit::Remove(const std::string& path) {
  const std::string target = NameOf(path);
  if (IsPlainName(target)) removals_.push_back(target);
}

bool MsFolderCommit::Commit() {
  std::string journal;
  // One line per change: "R", temporary and target separated by tabs, or "D" and target; renames
  // come before removals, as Apply performs them.
  for (const auto& [temporary, target] : renames_) journal += "R\t" + temporary + "\t" + target + "\n";
  for (const auto& target : removals_) journal += "D\t" + target + "\n";
  journal += "END\n";
  // The journal is itself written through a temporary, so it appears whole or not at all.
  if (!WriteFileAtomically(folder_ + kCommitJournal, journal)) return false;
  committed_ = true;  // from here on the change is made, by this writer or by the next to recover
  Step();
  Apply(folder_, renames_, removals_);
  // The journal goes only after Apply has synced the folder.
  RemoveJournal(folder_);
  Step();
  return true;
}

void RecoverFolder(const std::string& folder, bool removeTemporaries) {
  std::string text;
  if (ReadRegularFile(folder + kCommitJournal, text)) {
    std::vector<std::pair<std::string, std::string>> renames;
    std::vector<std::string> removals;
    bool complete = false;
    std::istringstream lines(text);
    // Lines that fail the name checks or have another kind are skipped.
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string kind, first, second;
      std::getline(fields, kind, '\t');
      std::getline(fields, first, '\t');
      std::getline(fields, second, '\t');
      if (kind == "R" && IsPlainName(first) && IsPlainName(second)) renames.emplace_back(first, second);
      if (kind == "D" && IsPlainName(first)) removals.push_back(first);
      // Holds only when the last line read is END.
      complete = kind == "END";
    }
    if (complete) Apply(folder, renames, removals);  // a journal without its end was never the commit point
    // An incomplete journal is removed as well, leaving the old files in place.
    RemoveJournal(folder);
  }
  if (!removeTemporaries) return;
  std::error_code ec;
  // Scan errors end the sweep silently.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsTemporaryName(name)) unlink((folder + name).c_str());
  }
}

void SetCommitStepHook(void (*hook)()) { gStepHook = hook; }
