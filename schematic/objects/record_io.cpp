// Shared record reading and writing of the graphic items.
#include "schematic/objects/record_io.h"

#include <cstring>
#include <string>

#include "common/managedfile.h"
#include "schematic/render/display_attrs.h"

char* NextRecordLine(CManagedFile* file, char* line, int size) {
  if (!file || !line || size <= 0) return nullptr;
  return file->ReadLine(line, size);
}

void ParseTrailingDInfo(CDisplayAttrRef& attrs, const char* rest) {
  if (!rest) return;
  rest += std::strspn(rest, " \t\r\n");
  const std::size_t length = std::strcspn(rest, " \t\r\n");
  if (length == 0) return;
  const std::string token(rest, length);
  attrs.ReadInfo(token.c_str());
}

int WriteDInfoToken(CManagedFile* file, const CDisplayAttrRef& attrs) {
  if (attrs.IsAllInherited()) return 0;
  const CString fields = attrs.FormatDInfo();
  return file->Printf(" d_info:%s ", fields.c_str());
}
