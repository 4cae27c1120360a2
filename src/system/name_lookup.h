// Finding a file name without regard to letter case, for names that DOS wrote in capitals
// (ZENTIK.CFG, QMODEM.LOG) on a file system that tells cases apart; whether a name
// exists; and the current directory's name.
// May touch: the file system, only by listing the directory given, by lstat, stat
// (IsDirectory) and getcwd.
#pragma once

#include <string_view>

#include "system/c_path.h"
#include "text/bounded_string.h"

// A name within a directory: at most 255 bytes (NAME_MAX).
using FileName = BoundedString<255>;

// The entry of `directory` (empty: the current one) that equals `name` apart from the
// letter case of A-Z, into `found`; of several such entries the lowest byte by byte, so
// that the choice does not depend on the order of the listing. False when there is none
// (errno 0) or the directory cannot be listed (errno saying why).
bool FindNameIgnoringCase(std::string_view directory, std::string_view name, FileName& found);

// True when something, even a dangling link, has the name `path`.
bool NameExists(std::string_view path);

// Whether something has the name `path`: Unknown, errno saying why, when the system could
// not tell (a folder on the way that may not be searched, say).
enum class NameLookup : unsigned char { Exists, Missing, Unknown };
NameLookup LookUpName(std::string_view path);

// True when `path` names a directory (or a link to one).
bool IsDirectory(std::string_view path);

// The current directory's path, as the system gives it; false when it cannot.
using DirectoryPath = BoundedString<4096>;
bool CurrentDirectory(DirectoryPath& path);
