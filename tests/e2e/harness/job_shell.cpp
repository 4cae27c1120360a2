// The job shell: when this test program starts with ZENTIK_E2E_JOB_SHELL naming a pid
// file, a constructor runs the shell before any test is registered and never returns.
#include "harness/job_shell.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {

namespace {

constexpr const char* kShellVariable = "ZENTIK_E2E_JOB_SHELL";
constexpr int kTerminalFd = 0;

void Say(const char* what) {
  const char* reason = std::strerror(errno);
  ssize_t ignored = write(2, "job shell: ", 11);
  ignored = write(2, what, std::strlen(what));
  ignored = write(2, ": ", 2);
  ignored = write(2, reason, std::strlen(reason));
  ignored = write(2, "\r\n", 2);
  (void)ignored;
}

// Writes the pid through a temporary name, so that a reader never sees half of it.
void WritePidFile(const char* pidFile, pid_t pid) {
  char temporary[PATH_MAX + 8];
  std::snprintf(temporary, sizeof temporary, "%s.tmp", pidFile);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Say(temporary);
  char text[32];
  int length = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(pid));
  ssize_t ignored = write(fd, text, static_cast<std::size_t>(length));
  (void)ignored;
  close(fd);
  if (rename(temporary, pidFile) != 0) Say(pidFile);
}

// In the program's process: its own group, then waits until the shell has made that
// group the foreground one, then the program itself with the signals as found.
[[noreturn]] void StartJob(char** argv, int ready) {
  setpgid(0, 0);
  char byte = 0;
  while (read(ready, &byte, 1) < 0 && errno == EINTR) {
  }
  close(ready);
  for (int signalNumber : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(signalNumber, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(argv[0], argv);
  Say(argv[0]);
  _exit(127);
}

// Ends the shell the way the job ended.
[[noreturn]] void EndLikeJob(int waitStatus) {
  tcsetpgrp(kTerminalFd, getpgrp());
  if (WIFEXITED(waitStatus)) _exit(WEXITSTATUS(waitStatus));
  int signalNumber = WTERMSIG(waitStatus);
  signal(signalNumber, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  kill(getpid(), signalNumber);
  _exit(128 + signalNumber);
}

// Runs `argv` as a job and follows it until it ends; never returns.
[[noreturn]] void RunJobShell(const char* pidFile, char** argv) {
  // As an interactive shell: the terminal's signals are for the job, and taking the
  // terminal back from a stopped job must not stop the shell.
  for (int signalNumber : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(signalNumber, SIG_IGN);
  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGCHLD);
  sigaddset(&watched, SIGCONT);
  sigprocmask(SIG_BLOCK, &watched, nullptr);

  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    Say("pipe");
    _exit(126);
  }
  pid_t job = fork();
  if (job < 0) {
    Say("fork");
    _exit(126);
  }
  if (job == 0) {
    close(ready[1]);
    StartJob(argv, ready[0]);
  }
  close(ready[0]);
  setpgid(job, job);  // also here: whichever of the two runs first
  if (tcsetpgrp(kTerminalFd, job) != 0) Say("tcsetpgrp");
  WritePidFile(pidFile, job);
  ssize_t ignored = write(ready[1], "g", 1);
  (void)ignored;
  close(ready[1]);

  for (;;) {
    siginfo_t info{};
    if (sigwaitinfo(&watched, &info) < 0) continue;
    if (info.si_signo == SIGCONT) {  // the test's `fg`
      tcsetpgrp(kTerminalFd, job);
      kill(-job, SIGCONT);
      continue;
    }
    int waitStatus = 0;
    pid_t changed;
    while ((changed = waitpid(job, &waitStatus, WNOHANG | WUNTRACED | WCONTINUED)) == job) {
      if (WIFEXITED(waitStatus) || WIFSIGNALED(waitStatus)) EndLikeJob(waitStatus);
      if (WIFSTOPPED(waitStatus)) tcsetpgrp(kTerminalFd, getpgrp());
    }
  }
}

// Runs before main in every start of the test program; acts only in the job shell's.
__attribute__((constructor)) void JobShellEntry(int argc, char** argv, char**) {
  const char* pidFile = getenv(kShellVariable);
  if (pidFile == nullptr || argc < 2) return;
  static char pidFileCopy[PATH_MAX];
  std::snprintf(pidFileCopy, sizeof pidFileCopy, "%s", pidFile);
  unsetenv(kShellVariable);
  RunJobShell(pidFileCopy, argv + 1);
}

std::string OwnExecutable() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) throw std::runtime_error("readlink /proc/self/exe failed");
  return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace

RunOptions UnderJobShell(const RunOptions& options, const std::string& pidFile) {
  RunOptions shell = options;
  shell.program = OwnExecutable();
  shell.arguments.insert(shell.arguments.begin(), options.program);
  shell.environment.push_back(std::string(kShellVariable) + "=" + pidFile);
  return shell;
}

pid_t ReadJobPid(const std::string& pidFile) {
  std::ifstream file(pidFile);
  long pid = -1;
  if (!(file >> pid) || pid <= 0) return -1;
  return static_cast<pid_t>(pid);
}

char ProcessState(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // pid (command) state ...: the command may hold blanks and parentheses, so look after
  // the last ')'.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return '?';
  return text[close + 2];
}

}  // namespace e2e
