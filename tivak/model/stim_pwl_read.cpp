// The library's road into the PWL reader: the statement's text is taken
// whole from the file and read by stimPWL::readBody.
#include <string>

#include "tivak/model/stim_library.h"
#include "tivak/model/stim_pwl.h"

std::unique_ptr<stimPWL> stimReadPWL(stimLibrary& library, const char* name) {
  std::int32_t start = library.m_position;
  int line = library.m_line;
  library.skipStatement();
  std::int32_t end = library.m_position;
  if (start < 0 || end < start) return nullptr;
  std::string text(static_cast<std::size_t>(end - start), '\0');
  library.m_position = start;
  if (!text.empty() && library.Read(text.data(), static_cast<int>(text.size()), 0) < 0) {
    library.m_position = end;
    return nullptr;
  }
  library.m_position = end;
  auto pwl = std::make_unique<stimPWL>(name);
  if (pwl->readBody(text.data(), text.size(), line) != 0) return nullptr;
  return pwl;
}
