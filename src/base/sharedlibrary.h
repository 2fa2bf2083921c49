#pragma once

#include <QString>

namespace velmora {

// A library loaded while the program runs rather than linked with it, and its
// functions: dlopen on Linux, LoadLibrary on Windows.
namespace sharedlibrary {

// The library of that file name (a soname, or a DLL's name), looked for where
// the system looks (on Windows the program's folder first) and kept loaded for
// the rest of the run; null when it cannot be had, with why in error (if given).
void *load(const char *fileName, QString *error = nullptr);

// The address of a function of a loaded library, or null.
void *function(void *library, const char *name);

} // namespace sharedlibrary

} // namespace velmora
