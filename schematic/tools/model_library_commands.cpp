// modlib and gensym: the index of a simulation model library, and symbols
// generated from its definitions into a symbol index file.
#include <cstdio>
#include <string>

#include "common/pathname.h"
#include "platform/framework/cstring.h"
#include "schematic/modelfiles/model_library.h"
#include "schematic/library/symbol_generator.h"
#include "schematic/objects/model_symbols.h"
#include "schematic/tools/schtool_commands.h"

int RunModLib(const SchToolArgs& args) {
  if (args.size() != 1) {
    std::fputs("usage: kstv-schtool modlib <model library>\n", stderr);
    return 1;
  }
  const modLib library{CPathName(args[0].c_str())};
  // An invalid library ends the command with status 2 and no message from this function; a valid
  // one without nodes prints nothing and returns 0.
  if (!library.isValid()) return 2;
  // One tab-separated line per node, in list order. The kind goes out twice, as class text and as
  // its number; offset and length are cast so that they match %lld.
  for (const modLibNode* n = library.firstNode(); n; n = n->next)
    std::printf("%s\t%s\t%d\t%d\t%lld\t%lld\n", n->name.c_str(), ModelClassText(n->kind), n->kind, n->deviceCode,
                static_cast<long long>(n->offset), static_cast<long long>(n->length));
  return 0;
}

int RunGenSym(const SchToolArgs& args) {
  if (args.size() != 2 && args.size() != 3) {
    std::fputs("usage: kstv-schtool gensym <model library> <symbol index file> [<model>]\n", stderr);
    return 1;
  }
  int result = 0;
  // A third argument limits the run to that one model; both calls share the result codes handled
  // below.
  if (args.size() == 3) {
    result = GenerateSymbol(args[0].c_str(), args[1].c_str(), args[2].c_str());
  } else {
    result = GenerateModelSymbols(CString(args[0].c_str()), CString(args[1].c_str()), nullptr);
  }
  if (result == 0) return 0;
  // Indexed by result: 3 gives "the model is not in the library". Entry 0 only fills the slot, as
  // zero has already returned; a code outside 1 to 3, such as 4 or -1, prints "failed".
  static const char* const kFailures[] = {"", "the model library cannot be read",
                                          "the symbol index file cannot be opened or written",
                                          "the model is not in the library"};
  std::fprintf(stderr, "kstv-schtool: gensym: %s\n", result >= 1 && result <= 3 ? kFailures[result] : "failed");
  return 2;
}
