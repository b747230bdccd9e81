// The library's road into the PWL reader: the statement's text is taken
// whole from the file and read by stimPWL::readBody.
#include <string>

#include "tivak/model/stim_library.h"
#include "tivak/model/stim_pwl.h"

std::unique_ptr<stimPWL> stimReadPWL(stimLibrary& library, const char* name) {
  std::int32_t start = library.m_position;
  int line = library.m_line;
  // The library passes the separators after the kind word, the opening
  // parenthesis of a first point among them: that one belongs to the body.
  for (std::int32_t at = start - 1; at >= 0; --at) {
    char before = 0;
    library.m_position = at;
    if (library.Read(&before, 1, 0) < 0) break;
    if (before == '(') start = at;
    if (before != ' ' && before != '\t') break;
  }
  library.m_position = start;
  library.skipStatement();
  std::int32_t end = library.m_position;
  if (start < 0 || end < start) return nullptr;
  std::string text(static_cast<std::size_t>(end - start), '\0');
  library.m_position = start;
  if (!text.empty() && library.Read(text.data(), static_cast<int>(text.size()), 0) < 0) {
    library.m_position = end;
    return nullptr;
  }
  // The position stays before the statement's last line end, where the
  // other readers leave it: the library ends the statement from there.
  std::int32_t stop = end;
  if (!text.empty() && text.back() == '\n') {
    --stop;
    text.pop_back();
    library.m_line -= 1;
  }
  library.m_position = stop;
  auto pwl = std::make_unique<stimPWL>(name);
  // The messages go where the library's other readers send theirs.
  auto report = [&library](const std::string& message, int at) {
    const std::int32_t keep = library.m_line;
    library.m_line = at;
    library.readerWarning(message);
    library.m_line = keep;
  };
  if (pwl->readBody(text.data(), text.size(), line, report) != 0) return nullptr;
  return pwl;
}
