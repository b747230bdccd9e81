// A name record of the library lists, the name browsers and the lists the
// dialogs fill: a name, a second text (the library's path, or a base name)
// and a flag.
#pragma once

#include <cstdint>

struct CNamePair {
  // The text shown. In the library lists it lives in a library's name set;
  // in a dialog's lists it may be a text of the list's own (see
  // CSchDialog::FillNamePairs and CSchDialog::FreeNamePairs).
  const char* name = nullptr;
  // The library lists own it (malloc'ed); the dialogs' symbol name lists
  // point at the library's base name. Null when there is none.
  char* text = nullptr;
  int32_t flag = 0;
};
