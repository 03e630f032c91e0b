#pragma once

// Icon resource of a server, chosen by the first known kind whose name occurs in the server name
// (case-sensitive); 128, the program's icon, when none does or name is null.
int ServerIcon(const char* name);
