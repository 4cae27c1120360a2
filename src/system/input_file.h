// A file read in blocks: the configuration file and the log. Opened read-only and never
// created; a file that is no regular file (a FIFO, a device) is opened without blocking,
// and the reader waits for it beside the signals before each read (run/wait.h), so
// that no read waits inside the system. Only says what it found.
// May touch: the file named, through open, fstat, read and close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>


struct InputFile {
  int fd = -1;
  bool waitsForData = false;  // no regular file: each read waits for data first
};

// Opens `path` into `file`. False, errno saying why, when it cannot be opened: missing,
// refused, a directory (EISDIR), a path longer than kPathCapacity (ENAMETOOLONG) or
// holding a NUL byte (EINVAL).
bool OpenInputFile(InputFile& file, std::string_view path);

enum class BlockEnd : std::uint8_t {
  Read,     // `count` bytes came; 0 at the end of the file
  NoData,   // a file that is no regular file has nothing yet: wait for it and read again
  Failed,   // the read failed: `error` says why
};

struct BlockRead {
  BlockEnd end = BlockEnd::Read;
  std::size_t count = 0;
  int error = 0;
};

// One read of at most `size` bytes into `into`.
BlockRead ReadBlock(const InputFile& file, char* into, std::size_t size);

// The time of the open file's last modification; false, errno saying why, when it
// cannot be read.
bool LastModified(const InputFile& file, std::time_t& modified);

// Closes the file; 0, or the errno of a failed close. The file is closed either way.
int CloseInputFile(InputFile& file);
