/*
 * Turns SIGTERM and SIGINT into a quit of the Qt event loop through a self-pipe. The handler only
 * writes a byte to the pipe. A socket notifier on the read end runs in the event loop, drains the
 * pipe and calls quit.
 */
#include "explorer/app/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

namespace {

int g_pipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the pipe and quits.
void Notify(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals() {
  // A second call returns at once because the pipe is already open.
  if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char byte;
    // The read end is non-blocking, so the loop empties every byte that was written and then
    // stops.
    while (read(g_pipe[0], &byte, 1) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = Notify;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
