// Programs of their own for the tests of this folder: the test process itself loads no driver and
// starts no Qt, so that each child begins as a fresh program would (the drivers' files, the
// registry store and the environment are all they share).
#pragma once

#include "explorer/app/PelorinApplication.h"
#include "explorer/ui/MainFrame.h"
#include "tests/support/OffscreenQt.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <functional>
#include <string>

namespace nvtest {

// Reads what a child writes to fd until it closes it or ends a message with '\0'; empty when the
// deadline passes first.
inline std::string ReadMessage(int fd, std::chrono::seconds timeout) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.back() == '\0') {
      text.pop_back();
      return text;
    }
  }
}

inline void WriteMessage(int fd, const std::string& text) {
  const std::string message = text + '\0';
  for (std::size_t done = 0; done < message.size();) {
    const ssize_t n = write(fd, message.data() + done, message.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Runs body as a program of its own and gives back the text it returns ("" when it died, or hung
// past a minute: it is then killed).
inline std::string InProgram(const std::function<std::string()>& body) {
  int pipe_[2];
  if (pipe(pipe_) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_[0]);
    WriteMessage(pipe_[1], body());
    _exit(0);
  }
  close(pipe_[1]);
  std::string text = ReadMessage(pipe_[0], std::chrono::seconds(60));
  close(pipe_[0]);
  // No message: the child died, or hangs and would never be reaped (a message ends its work).
  if (text.empty()) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

// The explorer (over the drivers of DataDrv, offscreen) in a program of its own. Start runs act on
// its main window and hands back act's report; the program then stays as it is, with everything it
// holds, until Kill ends it with SIGKILL.
class ExplorerProgram {
 public:
  using Act = std::function<std::string(PelorinApplication&, CMainFrame&)>;
  ~ExplorerProgram() { Kill(); }

  std::string Start(const Act& act) {
    int pipe_[2];
    if (pipe(pipe_) != 0) return "error: no pipe";
    pid_ = fork();
    if (pid_ == 0) {
      close(pipe_[0]);
      StartOffscreenQt();
      PelorinApplication pelorin("DataDrv");
      const bool started = pelorin.InitInstance(0);
      WriteMessage(pipe_[1], started ? act(pelorin, *pelorin.MainFrame()) : "error: the explorer did not start");
      for (;;) pause();
    }
    close(pipe_[1]);
    const std::string report = ReadMessage(pipe_[0], std::chrono::seconds(60));
    close(pipe_[0]);
    return report;
  }

  // True when the program was running and SIGKILL ended it.
  bool Kill() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = 0;
};

}  // namespace nvtest
