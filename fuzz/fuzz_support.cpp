/*
 * Keeps one private directory for the whole process and writes each input there through its open
 * descriptor, so PrepareFuzzDirectory must come before WriteFuzzFile; a failure to create, open or
 * write aborts the process.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "support/console_test_hooks.h"

namespace {

struct FuzzPlaces {
  std::string directory;
  int directoryFd = -1;
};
FuzzPlaces places;

void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

void PrepareFuzzDirectory() {
  // A non-empty path marks the set-up as done, so later inputs reuse the directory.
  if (!places.directory.empty()) return;
  char pattern[] = "/tmp/zentik-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) Fail("zentik fuzz: private directory");
  places.directory = pattern;
  places.directoryFd = open(pattern, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (places.directoryFd < 0) Fail("zentik fuzz: private directory");
  InitConsoleModelOnly();
}

const std::string& FuzzDirectory() { return places.directory; }

void WriteFuzzFile(const char* name, const std::uint8_t* bytes, std::size_t size) {
  // O_TRUNC keeps a shorter input from ending with the tail of a longer earlier one.
  int fd = openat(places.directoryFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  std::size_t written = 0;
  // write may take fewer bytes than asked, so each turn resumes at `written`; size 0 leaves an
  // empty file.
  while (written < size) {
    ssize_t n = write(fd, bytes + written, size - written);
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  close(fd);
}
