// kstv-boardtool fp-list: the footprints of a footprint library as its
// index gives them, one line per entry: the name with its aliases (as the
// index line writes them), the pin count and the mounting type. The
// records are not read.
#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/fp_library.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/libfiles/lib_index.h"

int RunFpList(const BoardToolArgs& args) {
  if (args.size() != 1) return -1;
  CDiagReporter* const previous = SetLibraryReporter(&BoardDiagReporter());
  FPLibrary library;
  const int read = library.Read(CPathName(args[0].c_str()));
  SetLibraryReporter(previous);
  if (read != 0) return BoardToolFail(static_cast<unsigned>(read), args[0]);
  return PrintBoardToolOutput("fpl", [&](CManagedFile* out) {
    CLibIndexPos pos;
    CLibIndex* index = library.GetIndex();
    for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
      auto* entry = static_cast<CFootprintEntry*>(e);
      std::string names = entry->name != nullptr ? entry->name : "";
      if (entry->GetAliasCount() > 0 && entry->GetAlias(0) != nullptr && entry->GetAlias(0)[0] != '\0')
        for (int i = 0; i < entry->GetAliasCount(); ++i) names += std::string(",") + entry->GetAlias(i);
      if (int rc = out->Printf("%s %d %s\n", names.c_str(), static_cast<int>(entry->pinCount),
                               entry->mountType != nullptr ? entry->mountType : "THRU"))
        return rc;
    }
    return 0;
  });
}
