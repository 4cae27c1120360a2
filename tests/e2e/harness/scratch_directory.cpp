// Scratch directories of the end-to-end runs and the files in them.
#include "harness/scratch_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;

// Creates a uniquely named directory and keeps its path in path_, which the copy, write and
// time-stamp methods build on and the destructor removes with its contents. Setup failures surface
// as exceptions, while the destructor discards its error, since an exception leaving a destructor
// would terminate the program.
ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "zentik-e2e-XXXXXX").string();
  // mkdtemp overwrites the X's in the string's own buffer, so pattern holds the real name after
  // this call and not before.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDirectory::CopyFrom(const fs::path& directory, const std::vector<std::string>& names) const {
  for (const std::string& name : names) fs::copy_file(directory / name, path_ / name);
}

fs::path ScratchDirectory::WriteFile(const std::string& name, std::string_view bytes) const {
  fs::path path = path_ / name;
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
  return path;
}

void ScratchDirectory::PinConfigStamp() const {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0: the year becomes 92 and March becomes 2.
  local.tm_year = 1992 - 1900;
  local.tm_mon = 3 - 1;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_isdst = -1;  // whatever the zone has in force on that day
  const std::time_t when = std::mktime(&local);
  if (when == static_cast<std::time_t>(-1)) throw std::runtime_error("mktime failed");
  const timespec times[2] = {{when, 0}, {when, 0}};
  const fs::path config = path_ / "zentik.cfg";
  // Sets access and modification time alike. utimensat creates nothing, so zentik.cfg has to be
  // copied or written here first.
  if (utimensat(AT_FDCWD, config.c_str(), times, 0) != 0)
    throw std::runtime_error("utimensat " + config.string() + ": " + std::strerror(errno));
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

}  // namespace e2e
