// kstv-boardtool fp-resave: a footprint library read and saved again by
// the library's own writer, in place (the old file kept as its backup) or
// under a new name. The writer puts the whole library beside its target
// and renames it only once complete, so a failed save leaves the target as
// it was. Entries keep the records they read; their index lines are
// written in the writer's form ("SMT"/"THRU", no empty aliases).
#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/fp_library.h"
#include "common/pathname.h"
#include "schematic/libfiles/lib_index.h"

int RunFpResave(const BoardToolArgs& args) {
  if (args.empty() || args.size() > 2) return -1;
  const std::string& in = args[0];
  const std::string out = args.size() > 1 ? args[1] : std::string();
  CDiagReporter* const previous = SetLibraryReporter(&BoardDiagReporter());
  FPLibrary library;
  int rc = library.Read(CPathName(in.c_str()));
  const std::string& failed = rc != 0 || out.empty() ? in : out;
  if (rc == 0) rc = library.Write(out.empty() ? nullptr : out.c_str());
  SetLibraryReporter(previous);
  return rc != 0 ? BoardToolFail(static_cast<unsigned>(rc), failed) : 0;
}
