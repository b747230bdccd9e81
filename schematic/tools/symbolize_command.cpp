// symbolize <design> <library> <name>: the block symbol of the design, as
// the editor's Symbolize makes it on the default grid of 10, added to the
// symbol library file (made when missing); its DEFAULT implementation names
// the design as the editor would.
#include <cstdio>
#include <memory>
#include <string>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "schematic/commands/symbolize_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/symbol.h"
#include "schematic/tools/schtool_commands.h"

int RunSymbolize(const SchToolArgs& args) {
  if (args.size() != 3) {
    std::fputs("usage: kstv-schtool symbolize <design> <library> <name>\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  const std::string library = static_cast<const char*>(PathResolveFull(args[1].c_str()));
  const std::string designPath = static_cast<const char*>(design->GetPathName().GetFullPath());
  const std::string implementation = DesignImplementationFor(designPath.c_str(), library.c_str());
  CSymbol* made = nullptr;
  CDesignSymbolFacts facts;
  int rc = MakeDesignSymbol(design, args[2].c_str(), 10, implementation.c_str(), &made, &facts);
  std::unique_ptr<CSymbol> symbol(made);
  if (!rc) {
    if (facts.templateCut) std::fputs("kstv-schtool: the template does not hold every pin name\n", stderr);
    rc = AddSymbolToLibraryFile(symbol.get(), library.c_str(), PathIsFile(library.c_str()) != 0, nullptr);
  }
  GetSchematicList()->Release(&design, 1);
  if (rc) return SchToolFail(rc, library);
  std::printf("symbol %s pins %d\n", symbol->GetName(), symbol->GetPinCount());
  return 0;
}
