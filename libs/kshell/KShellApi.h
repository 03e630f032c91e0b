#pragma once

// What libKShell.so exports: the shell classes and nothing else.
#define KSHELL_API __attribute__((visibility("default")))
