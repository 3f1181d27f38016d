#pragma once

// The few POSIX calls that suites use to set up their cases, for the MinGW build, where the C
// runtime has them under other names. Given to every test program on Windows (-include).
#ifdef _WIN32
#include <direct.h>
#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && ::getenv(name) != nullptr) return 0;
  return ::_putenv_s(name, value) == 0 ? 0 : -1;
}

// An empty value removes the variable from the C runtime's environment and the system's.
inline int unsetenv(const char* name) { return ::_putenv_s(name, "") == 0 ? 0 : -1; }

// Windows folders have no permission bits.
inline int mkdir(const char* path, int /*mode*/) { return ::_mkdir(path); }
#endif
