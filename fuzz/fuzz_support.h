// What both fuzz targets share: a private working directory for the files they write,
// made the current one, with the console started on the model alone.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes a fresh directory the current one and starts the console on the model. Once.
void PrepareFuzzDirectory();

// Writes `bytes` to `name` in the current directory, replacing what was there.
void WriteFuzzFile(const char* name, const std::uint8_t* bytes, std::size_t size);
