// Name/value pairs of the application shell's reports (the bill of
// materials keeps a part's attributes and its printed columns in them).
#pragma once

class CPtrDList;

struct CStringPair {
  char* name = nullptr;   // owned (malloc'ed)
  char* value = nullptr;  // owned (malloc'ed)
  unsigned flags = 0;
};

// Frees both texts of every pair, the pairs and the list.
void DeleteStringPairList(CPtrDList* list);
// The pair whose name equals name ignoring case; null when none.
CStringPair* FindStringPair(CPtrDList* list, const char* name);
