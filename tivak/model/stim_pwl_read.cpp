// The library's road into the PWL reader: the statement's text is taken
// whole from the file and read by stimPWL::readBody.
#include <string>

#include "tivak/model/stim_library.h"
#include "tivak/model/stim_pwl.h"

std::unique_ptr<stimPWL> stimReadPWL(stimLibrary& library, const char* name) {
  const std::int32_t start = library.m_position;
  const int line = library.m_line;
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
