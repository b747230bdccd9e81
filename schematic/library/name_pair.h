// A name record of the library lists and the name browsers: a name, a
// second text (the library's path, or a base name) and a flag.
#pragma once

#include <cstdint>

struct CNamePair {
  const char* name = nullptr;  // not owned: lives in a library's name set
  char* text = nullptr;        // owned (malloc'ed), or null
  int32_t flag = 0;
};
