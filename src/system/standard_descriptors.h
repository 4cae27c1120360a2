// The three standard descriptors, made safe before any file is opened.
// May touch: descriptors 0 to 2.
#pragma once

// Opens /dev/null in place of each standard descriptor the caller closed, so that no file
// the program opens later can take its place (and be read as the keyboard, say). Returns
// false when standard output was one of them.
bool FillClosedStandardDescriptors();
