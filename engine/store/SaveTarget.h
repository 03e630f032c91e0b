// The file system side of saving a model file: where the new file goes, what it keeps of the old
// one, whether the user may replace the old one, and the temporaries a save leaves.
//
// A save writes "<name>.saving.<pid>.<n>" beside the target (Berkeley DB first creates it as
// "__db.<that name>") and renames it over the target.
#pragma once

#include <string>

namespace savetarget {

// The file a save of path replaces: path with every symbolic link along its last part followed,
// so that the new file lands beside the link's target and replaces the target, not the link.
std::string Resolve(const std::string& path);

// Whether the user may replace the file: true when it does not exist; otherwise its permission
// bits must grant write to the user's class (owner, group or other), as a user reading "ls -l"
// would expect, also for root, and the system must allow the write.
bool UserMayWrite(const std::string& path);

// A new name for the save of target, in target's folder, unique to this process and save. The
// name is cut to leave room for the suffix and for Berkeley DB's "__db." prefix, so a target whose
// name is as long as the file system allows still gets a new file beside it.
std::string TemporaryBeside(const std::string& target);

// Gives the new file the mode of the file it replaces and, where permitted, its group (and its
// owner, for root). Nothing when the target does not exist.
void KeepModeAndGroup(const std::string& target, const std::string& fresh);

// Removes a temporary of this save with what Berkeley DB made for it.
void RemoveTemporary(const std::string& temporary);

// Removes the temporaries of saves of target left by writers that are gone (killed or crashed):
// those whose process no longer runs. Temporaries of running programs and of other files stay.
void RemoveLeftovers(const std::string& target);

}  // namespace savetarget
