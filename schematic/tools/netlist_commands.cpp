// translate <design> <expr>: an output expression in the netlist names of
// the design's alias table (read from the ".als" file beside it).
#include <cstdio>
#include <string>

#include "common/pathname.h"
#include "schematic/design/design_file.h"
#include "schematic/design/local_libraries.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/tools/schtool_commands.h"

int RunTranslate(const SchToolArgs& args) {
  if (args.size() != 2) {
    std::fputs("usage: kstv-schtool translate <design> <expr>\n", stderr);
    return 1;
  }
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  design.libraries.SetFiles(&files);
  const int read = design.Read(CPathName(args[0].c_str()));
  if (read != 0 && read != kLibraryNotFound) return SchToolFail(read, args[0]);
  char translated[4096] = "";
  const int code = design.Design().aliasTable->TranslateOutputVariable(args[1].c_str(), translated, sizeof translated);
  // A translation with nodes that were not found ("??") is still shown.
  if (*translated) std::printf("%s\n", translated);
  return code == 0 ? 0 : SchToolFail(code, args[1]);
}
