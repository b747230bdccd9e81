// Test definitions of the shell's name/value pair helpers.
#include "schematic/app/string_pairs.h"

#include <strings.h>

#include <cstdlib>

#include "common/ptrlist.h"

// Releases and searches lists of name/value pairs. The strings are released with free, so they
// must come from malloc or a relative such as strdup, while the pair and the list come from new.
void DeleteStringPairList(CPtrDList* list) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    if (!pair) continue;
    std::free(pair->name);
    std::free(pair->value);
    delete pair;
  }
  delete list;
}

// Case is ignored and the first match wins; the pair still belongs to the list.
CStringPair* FindStringPair(CPtrDList* list, const char* name) {
  if (!list || !name) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    if (pair && pair->name && strcasecmp(pair->name, name) == 0) return pair;
  }
  return nullptr;
}
