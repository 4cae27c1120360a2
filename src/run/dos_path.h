// Finding the files a run reads. The Qmodem log on Linux from the path the configuration
// names: the path is opened as written; when nothing has that name and it is a DOS path
// (a drive letter, ":", then the rest), the rest is looked for as a Linux path: every "\"
// is read as "/", it starts at the root when it begins with a separator and in the
// configuration's folder otherwise, and a part whose exact spelling does not exist is
// matched without regard to letter case. The drive letter itself plays no part. A path
// of the command line is opened as it is given.
// May touch: the TextFile given; the file system only by lstat, getcwd and directory
// listings (system/name_lookup.h); the report.
#pragma once

#include <string_view>

#include "system/c_path.h"
#include "run/line_reader.h"
#include "text/bounded_string.h"

using LinuxPath = BoundedString<kPathCapacity>;

// The path of `name` in `folder` (empty: the current folder) into `path`; false, errno
// ENAMETOOLONG, when it would be longer than a path can be: no cut of it is ever made.
bool JoinPath(std::string_view folder, std::string_view name, LinuxPath& path);

// True for a letter followed by ":", as in C:\QMODEM\QMODEM.LOG or C:QMODEM.LOG.
bool IsDosPath(std::string_view path);

// The Linux path that the rest of the DOS path `dosPath` names, part by part, in
// `found`; a relative one is taken from `folder` (empty: the current folder). False when
// a part has no match or the path is too long. Of several names that differ from a part
// only in letter case, the smallest byte by byte is taken.
bool FindDosPath(std::string_view dosPath, std::string_view folder, LinuxPath& found);

// Opens the file named `dosPath` in zentik.cfg into `file`, as written (from `folder`,
// when it is relative) or else through FindDosPath. The file keeps `dosPath` as written
// for its failure reports. When it cannot be opened (missing, refused, a directory), adds
// to the report the one line that names, in French, the Linux paths that were looked for
// (the path as written in the folder, then its Linux form), then, when a file was there
// but could not be opened, that file and the system's reason, ended by `failureNote`
// when that is not empty, and returns false.
bool OpenDosPath(TextFile& file, std::string_view dosPath, std::string_view folder, std::string_view failureNote);

// Opens `path`, a Linux path of the command line, into `file`, as it is given. When it
// cannot be opened, adds to the report the line "« <path> » n'a pas pu être ouvert :
// <reason>" and returns false.
bool OpenLinuxPath(TextFile& file, std::string_view path);
