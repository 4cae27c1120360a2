// Finding and opening zentik.cfg in the current directory. On a file system that tells
// letter cases apart, a name that differs from "zentik.cfg" only in case (ZENTIK.CFG, as
// DOS wrote it) is taken when "zentik.cfg" itself cannot be opened.
// May touch: the TextFile given; reads the current directory's listing.
#pragma once

#include "text/line_reader.h"

constexpr std::string_view kConfigFileName = "zentik.cfg";

// Opens the configuration file into `file`; false when neither the exact name nor a
// variant in other letter cases can be opened (a directory cannot be opened).
bool OpenConfigFile(TextFile& file);
