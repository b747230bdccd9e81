// Test definitions of the netlisters' schematic and netlist file-name tests
// (the vendor name test is real, in bus_names.cpp; the simulator name form
// in name_rules.cpp).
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

bool IsXnfFileName(const char* name) {
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  return dot && (strcasecmp(dot, ".xnf") == 0 || strcasecmp(dot, ".xff") == 0 || strcasecmp(dot, ".xtf") == 0);
}
