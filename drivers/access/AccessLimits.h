// The lengths of the names and texts the Access driver gives back whole, and the check that
// refuses a longer new one rather than storing what a caller's buffer would cut.
#pragma once

inline constexpr int kMaxTableName = 35;
inline constexpr int kMaxColumnName = 64;
// A buffer of this size holds a comment whole: longer texts are not stored.
inline constexpr int kMaxCommentText = 254;

// Whether a new name fits the buffers that give it back (size counts the terminator); a refusal
// names what was refused in the log.
bool FitsName(const char* name, int size, const char* what);
