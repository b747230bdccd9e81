// The framework's texts, read once from the string table that
// framework.kres compiles into every program that links the framework.
#include "platform/framework/messages.h"

#include <cassert>
#include <map>
#include <string>

#include "platform/kernel/strings.h"

namespace kstv::framework {

const char* FrameworkText(UINT id) {
  // Read once, kept for the callers' pointers; one thread (the program's).
  static std::map<UINT, std::string> texts;
  auto it = texts.find(id);
  if (it != texts.end()) return it->second.c_str();
  char buf[1024] = "";
  int length = LoadString(nullptr, id, buf, sizeof buf);
  assert(length > 0 && "every framework text id has its text in framework.kres");
  (void)length;
  return texts.emplace(id, buf).first->second.c_str();
}

}  // namespace kstv::framework
