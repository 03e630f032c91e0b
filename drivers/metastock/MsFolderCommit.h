// Changes several files of one folder as one step. Each new content goes to a temporary file
// beside its target ("<name>.tmp" and six characters, synced); Commit then writes a journal
// listing the renames and removals (the commit point), carries them out and removes the journal.
// A writer killed before the journal leaves only temporaries, which RecoverFolder removes; one
// killed after it leaves the journal, which RecoverFolder completes. Either way the folder holds
// all the old files or all the new ones. Used under the folder's lock (MsFolderLock).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The journal of an unfinished commit, in the folder.
inline constexpr const char* kCommitJournal = "tessel.journal";

class MsFolderCommit {
 public:
  explicit MsFolderCommit(std::string folder);  // ending in '/'
  // Removes the temporaries of a commit that was not made.
  ~MsFolderCommit();
  MsFolderCommit(const MsFolderCommit&) = delete;
  MsFolderCommit& operator=(const MsFolderCommit&) = delete;

  // Writes the new content of path, a file of the folder, to its temporary file. False when that
  // fails (nothing is left behind).
  bool Stage(const std::string& path, std::string_view bytes);
  // Removes path, a file of the folder, with the commit.
  void Remove(const std::string& path);
  // Makes every staged change. False, with no file changed, when the journal cannot be written.
  bool Commit();

 private:
  std::string folder_;
  std::vector<std::pair<std::string, std::string>> renames_;  // temporary, target: names in the folder
  std::vector<std::string> removals_;
  bool committed_ = false;
};

// Completes the commit a killed writer left behind; with removeTemporaries also deletes the
// temporary files such writers left. Call holding the folder's lock (no writer is then at work).
void RecoverFolder(const std::string& folder, bool removeTemporaries);

// For tests: called between the steps of every commit, so a test can stop a writer at each one.
void SetCommitStepHook(void (*hook)());
