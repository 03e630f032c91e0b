// Where the current module lives. A driver gets its own shared object, a program its executable.
#pragma once

// Full file name of the current module ('/' separators), in a static buffer the next call overwrites.
const char* GetModuleFilePath();

// Folder of GetModuleFilePath with its trailing '/', in a static buffer the next call overwrites.
const char* GetModuleFolder();
