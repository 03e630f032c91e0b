// The comments of a MetaStock security as the driver gives them: those its index records carry,
// and three it computes: "FirstDateTime" and "LastDateTime" (in the user's locale, the date alone
// at midnight) and "NumberOfColumns".
#pragma once

// Copies the comment into text (cut to size); 1 when it is not empty. A buffer under 20 bytes is
// emptied and answers 0.
int GetSecurityComment(const char* database, const char* table, const char* comment, char* text, int size);
// An empty comment reads as absent, so a null text empties it. Refused (0) for a folder the
// driver may not write and a table over capacity; the comments are then saved with the table.
int SetSecurityComment(const char* database, const char* table, const char* comment, const char* text);
