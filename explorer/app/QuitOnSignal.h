#pragma once

// Ends the event loop when the process gets SIGTERM or SIGINT (a session logout, a service manager,
// Ctrl+C), so that the program exits as through File > Exit and keeps its workspace. Call once,
// after the QApplication exists.
void QuitOnTerminationSignals();
