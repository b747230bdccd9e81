// translate <design> <expr>: an output expression in the netlist names of
// the design's alias table (read from the ".als" file beside it when the
// design is opened).
#include <cstdio>
#include <string>

#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/tools/schtool_commands.h"

int RunTranslate(const SchToolArgs& args) {
  if (args.size() != 2) {
    std::fputs("usage: kstv-schtool translate <design> <expr>\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  char translated[4096] = "";
  const int code = design->aliasTable->TranslateOutputVariable(args[1].c_str(), translated, sizeof translated);
  GetSchematicList()->Release(&design, 1);
  // A translation with nodes that were not found ("??") is still shown.
  if (*translated) std::printf("%s\n", translated);
  return code == 0 ? 0 : SchToolFail(code, args[1]);
}
