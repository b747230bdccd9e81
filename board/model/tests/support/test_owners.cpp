/*
 * Names an object after its owner by appending to text already in the caller's buffer.
 */
#include "board/model/tests/support/test_owners.h"

#include <cstring>

void TestOwner::AppendTypeName(char* out, int room, PCBItem* object) {
  if (out == nullptr || room <= 0) return;
  std::string name = label;
  if (auto* item = dynamic_cast<TestItem*>(object)) name += "." + item->label;
  std::size_t used = std::strlen(out);
  // With room 8 and 5 characters in use, at most 2 are added, leaving one for the terminator.
  if (used + 1 >= static_cast<std::size_t>(room)) return;
  std::strncat(out, name.c_str(), static_cast<std::size_t>(room) - used - 1);
}
