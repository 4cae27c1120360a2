// The temporary directory every end-to-end run happens in: fresh under the system's
// temporary one, filled with copies of fixture files or with files of any bytes, and
// removed with everything in it at the end. Nothing here uses GoogleTest.
// May touch: its own scratch directories, and the files it is asked to read or copy.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

class ScratchDirectory {
 public:
  // Throws std::runtime_error when the directory cannot be made.
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Copies the files `names` of `directory` here, byte for byte under the same names.
  void CopyFrom(const std::filesystem::path& directory, const std::vector<std::string>& names) const;
  // Writes `bytes` exactly as given into `name` (which may hold any byte but '/' and NUL).
  std::filesystem::path WriteFile(const std::string& name, std::string_view bytes) const;
  // Gives the zentik.cfg here the modification time 05/03/1992 09:05:00 in the local
  // time zone, so that the summary's stamp reads the same on every machine.
  void PinConfigStamp() const;

 private:
  std::filesystem::path path_;
};

// The bytes of a file (empty when it cannot be read).
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace e2e
