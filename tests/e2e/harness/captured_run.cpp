/*
 * Runs a program as a child with pipes, a file or a device in place of a terminal, and gathers
 * what it wrote and how it ended into a CapturedRun. The Run functions open the descriptors, let
 * StartChild fork and exec, close their own copies of the write ends, then wait against a
 * steady-clock deadline. Where output is read, the end of the pipes tells that the child is done,
 * and its status is collected after that. A child still going at the deadline is killed and
 * reaped, and its run keeps `ended` false.
 */
#include "harness/captured_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace e2e {

namespace {

// Runs between fork and exec, so it keeps to write and _exit: exit() would flush stdio buffers
// copied from the test and run its exit handlers.
[[noreturn]] void ChildFailed(const char* what) {
  const char prefix[] = "captured run: ";
  ssize_t ignored = write(2, prefix, sizeof prefix - 1);
  ignored = write(2, what, __builtin_strlen(what));
  (void)ignored;
  _exit(127);
}

// Reads what is there on `fd` into `text`; false once the pipe is at its end.
bool Drain(int fd, std::string& text) {
  char buffer[65536];
  ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
    return true;
  }
  // An interrupted read is no end: the caller polls again. End of file (0) and other errors both
  // stop the reading.
  return count < 0 && errno == EINTR;
}

// Starts `program` in `directory`, standard input from `standardInput`, standard output
// and standard error on the descriptors given, without a controlling terminal and with
// the default disposition of SIGPIPE and SIGXFSZ (and a file-size limit of 0 when
// `noFileSize`); returns its pid.
pid_t StartChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
                 const std::string& standardInput, int outputFd, int errorFd, bool noFileSize = false) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The test's environment but for the language: the system's reasons then read the same
  // on every machine. Made before fork: the child only calls what is safe there.
  std::vector<std::string> environment = {"LANG=C.UTF-8"};
  // LC_ALL and the other LC_ variables win over LANG, and LANGUAGE picks translations, so
  // replacing LANG alone would not settle the language.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (!text.starts_with("LANG=") && !text.starts_with("LANGUAGE=") && !text.starts_with("LC_"))
      environment.emplace_back(text);
  }
  // Pointers are taken only once `environment` is complete: a growing vector moves its strings and
  // would leave them dangling.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // Opened before chdir, so a relative `standardInput` is looked up from the test's directory,
    // while a relative `program` is looked up from `directory`.
    int input = open(standardInput.c_str(), O_RDONLY);
    // The copies made by dup2 lose close-on-exec, so 0, 1 and 2 survive execve while the pipe ends
    // behind them do not.
    if (input < 0 || dup2(input, 0) < 0 || dup2(outputFd, 1) < 0 || dup2(errorFd, 2) < 0) ChildFailed("dup2");
    if (chdir(directory.c_str()) != 0) ChildFailed("chdir");
    setsid();  // no controlling terminal: nothing of the test's own terminal is reachable
    // An ignored signal stays ignored across execve, so whatever the test process ignores has to
    // be undone here.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    const rlimit none{0, 0};
    if (noFileSize && setrlimit(RLIMIT_FSIZE, &none) != 0) ChildFailed("setrlimit");
    execve(program.c_str(), argv.data(), envp.data());
    ChildFailed("execv");
  }
  return pid;
}

// Fills `run` from the wait status of the child's end.
void Ended(CapturedRun& run, int waitStatus) {
  // Exit status 3 gives exited true, status 3, signal 0; death by SIGPIPE gives exited false,
  // status 0, signal 13.
  run.ended = true;
  run.exited = WIFEXITED(waitStatus);
  run.status = run.exited ? WEXITSTATUS(waitStatus) : 0;
  run.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
}

}  // namespace

std::string Describe(const CapturedRun& run) {
  return "status " + std::to_string(run.status) + (run.signal ? ", signal " + std::to_string(run.signal) : "") +
         "\n--- standard output:\n" + run.standardOutput + "--- standard error:\n" + run.standardError;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a"; an empty text gives no line.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

CapturedRun RunCaptured(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& directory, const std::string& standardInput,
                        std::chrono::milliseconds deadline) {
  int output[2];
  int error[2];
  if (pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t pid = StartChild(program, arguments, directory, standardInput, output[1], error[1]);
  // While the parent held a write end, the pipes would never reach their end and the loop below
  // would run to the deadline.
  close(output[1]);
  close(error[1]);

  CapturedRun run;
  auto until = std::chrono::steady_clock::now() + deadline;
  bool outputOpen = true;
  bool errorOpen = true;
  // Both pipes are watched together: reading one to its end first could leave the child stuck on
  // the other once that is full.
  while (outputOpen || errorOpen) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // poll skips a negative descriptor and leaves its revents 0, which is how a finished pipe
    // drops out.
    pollfd fds[2] = {{outputOpen ? output[0] : -1, POLLIN, 0}, {errorOpen ? error[0] : -1, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    // Tested against 0 and not POLLIN, since a closed pipe may report POLLHUP alone. After EINTR
    // both revents are still 0.
    if (fds[0].revents != 0) outputOpen = Drain(output[0], run.standardOutput);
    if (fds[1].revents != 0) errorOpen = Drain(error[0], run.standardError);
  }
  close(output[0]);
  close(error[0]);
  // A pipe still open means the loop was left early; without the kill, waitpid could block for as
  // long as the child runs.
  if (outputOpen || errorOpen) kill(pid, SIGKILL);
  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  if (!outputOpen && !errorOpen) Ended(run, waitStatus);
  return run;
}

CapturedRun RunIntoClosedPipe(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& directory, std::chrono::milliseconds deadline) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  close(ends[0]);  // the reader is gone
  pid_t pid = StartChild(program, arguments, directory, "/dev/null", ends[1], ends[1]);
  close(ends[1]);
  CapturedRun run;
  auto until = std::chrono::steady_clock::now() + deadline;
  int waitStatus = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs. Asking before looking at the clock lets a child that
    // has just ended count as ended.
    pid_t done = waitpid(pid, &waitStatus, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid, SIGKILL);
      waitpid(pid, &waitStatus, 0);
      return run;
    }
    pollfd none{-1, 0, 0};
    poll(&none, 0, 1);  // the child has no output to read: look again in a millisecond
  }
  Ended(run, waitStatus);
  return run;
}

CapturedRun RunIntoFailingOutput(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& directory, FailingOutput output,
                                 std::chrono::milliseconds deadline) {
  int outputFd = -1;
  if (output == FailingOutput::kClosedPipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    close(ends[0]);  // the reader is gone
    outputFd = ends[1];
  } else if (output == FailingOutput::kFullDevice) {
    outputFd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else {
    // Created and emptied here by the parent; the size limit is set later, in the child alone.
    outputFd = open((directory + "/output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  if (outputFd < 0) throw std::runtime_error("the failing output");
  int error[2];
  if (pipe2(error, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t pid = StartChild(program, arguments, directory, "/dev/null", outputFd, error[1],
                         output == FailingOutput::kFileSizeLimit);
  close(outputFd);
  close(error[1]);
  CapturedRun run;
  auto until = std::chrono::steady_clock::now() + deadline;
  bool errorOpen = true;
  // Standard output cannot be read back here, so the end of standard error alone tells that the
  // child is done.
  while (errorOpen) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watched{error[0], POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    if (watched.revents != 0) errorOpen = Drain(error[0], run.standardError);
  }
  close(error[0]);
  if (errorOpen) kill(pid, SIGKILL);
  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  if (!errorOpen) Ended(run, waitStatus);
  return run;
}

}  // namespace e2e
