#pragma once
// An atomic write that dies halfway, as when the game is killed at the wrong moment: a
// child process writes past a file-size limit and SIGXFSZ ends it inside the write, so its
// temp file stays behind. Call it before any other thread exists (it forks).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "engine/core/Files.h"

namespace testutil {

// True when the child died by the signal, as planned.
inline bool killedWrite(const std::string& path) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    engine::files::writeAtomic(path, std::string(64 * 1024, 'x'));
    _exit(0);  // not reached: the signal ends the write
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

}  // namespace testutil
