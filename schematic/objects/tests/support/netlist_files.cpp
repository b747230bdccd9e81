// Test definition of the netlisters' schematic file-name test.
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/simulator_names.h"

#include <strings.h>

#include <cstring>

bool IsSchematicFileName(const char* name) {
  if (!name || !*name || *name == '*') return false;
  const char* slash = std::strrchr(name, '\\');
  const char* base = slash ? slash + 1 : name;
  const char* dot = std::strrchr(base, '.');
  return !dot || strcasecmp(dot, ".sch") == 0;
}

// Test definition of the simulator name conversion: names pass unchanged.
void ToSimulatorName(const char* name, std::string* out) { *out = name ? name : ""; }

bool IsXilinxName(const char* name) {
  if (!name) return false;
  return strncasecmp(name, "XC", 2) == 0 || strcasecmp(name, "XBLOX") == 0 || strcasecmp(name, "XILINX") == 0;
}

bool IsXnfFileName(const char* name) {
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  return dot && (strcasecmp(dot, ".xnf") == 0 || strcasecmp(dot, ".xff") == 0 || strcasecmp(dot, ".xtf") == 0);
}
