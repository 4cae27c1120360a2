// What both fuzz targets share: a private working directory for the files they write,
// and running phases until they return or stop the run, as the driver would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Makes a fresh directory the current one and starts the console on the model. Once.
void PrepareFuzzDirectory();

// Writes `bytes` to `name` in the current directory, replacing what was there.
void WriteFuzzFile(const char* name, const std::uint8_t* bytes, std::size_t size);
