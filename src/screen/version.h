// The program's version, as CMakeLists.txt gives it in project(... VERSION ...), the one
// place where it is written: the title screen, --version and the usage show it.
// May touch: nothing.
#pragma once

#include <string_view>

#ifndef ZENTIK_VERSION
#error "ZENTIK_VERSION is defined by CMakeLists.txt, from the project's VERSION"
#endif

constexpr std::string_view kProgramVersion = ZENTIK_VERSION;
