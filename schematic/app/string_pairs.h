// Name/value pairs of the application shell's reports (the bill of
// materials keeps a part's attributes and its printed columns in them).
// Defined with the other name/value list operations in
// schematic/flow/name_value_lists.cpp.
#pragma once

class CPtrDList;

struct CStringPair {
  char* name = nullptr;   // owned (malloc'ed)
  char* value = nullptr;  // owned (malloc'ed)
  unsigned flags = 0;     // bit 0: not written to files
};

// Frees both texts of every pair, the pairs and the list.
void DeleteStringPairList(CPtrDList* list);
// The pair whose name equals name ignoring case; null when none.
CStringPair* FindStringPair(CPtrDList* list, const char* name);
