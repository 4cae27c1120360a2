// What both fuzz targets share: a private directory for the files they write, and the
// console started on the model alone. libFuzzer reads the corpus and writes its findings
// relative to the directory it was started in, which is never changed: the targets name
// their files by their whole paths in the private directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes the private directory and starts the console on the model. Once.
void PrepareFuzzDirectory();

// The private directory's path.
const std::string& FuzzDirectory();

// Writes `bytes` to `name` in the private directory, replacing what was there.
void WriteFuzzFile(const char* name, const std::uint8_t* bytes, std::size_t size);
