// Test definition of the netlisters' schematic file-name test.
#include "schematic/netlist/netlist_files.h"

#include <strings.h>

#include <cstring>

bool IsSchematicFileName(const char* name) {
  if (!name || !*name || *name == '*') return false;
  const char* slash = std::strrchr(name, '\\');
  const char* base = slash ? slash + 1 : name;
  const char* dot = std::strrchr(base, '.');
  return !dot || strcasecmp(dot, ".sch") == 0;
}
