// Shared record reading and writing of the graphic items.
#include "schematic/objects/record_io.h"

#include <cstring>
#include <string>

#include "common/managedfile.h"
#include "schematic/objects/display_attrs.h"

char* NextRecordLine(CManagedFile* file, char* line, int size) {
  if (!file || !line || size <= 0) return nullptr;
  return file->ReadLine(line, size);
}

void ParseTrailingDInfo(CDisplayAttrRef& attrs, const char* rest) {
  if (!rest) return;
  rest += std::strspn(rest, " \t\r\n");
  // The token ends its record line. It is taken to the line's end, not to
  // its first blank: lines written before faces were kept blank-free hold
  // a face such as "Courier New" as it stands, and the size after it.
  std::size_t length = std::strcspn(rest, "\r\n");
  while (length > 0 && (rest[length - 1] == ' ' || rest[length - 1] == '\t')) --length;
  if (length == 0) return;
  const std::string token(rest, length);
  attrs.ReadInfo(token.c_str());
}

int WriteDInfoToken(CManagedFile* file, const CDisplayAttrRef& attrs) {
  if (attrs.IsAllInherited()) return 0;
  const CString fields = attrs.FormatDInfo();
  return file->Printf(" d_info:%s ", fields.c_str());
}
