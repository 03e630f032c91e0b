// Where the running program, or a loaded module, lies on disk.
#pragma once

// Full file name of the module that holds the given address (an address inside a shared object, for
// example a function of it), or of the program itself for null. Lives in a static buffer of 260
// characters that the next call overwrites; empty when the path cannot be found.
const char* GetProgramFilePath(const void* moduleAddress = nullptr);

// The folder of that file name, ending in '/', in a second static buffer that the next call overwrites.
const char* GetProgramFolder(const void* moduleAddress = nullptr);
