// kstv-boardtool netrules: the autorouter rule set of a board file (its
// "*netrules" record with the net classes and rules in it), read as the
// board file reader reads it and written to another file. A class or rule
// the reader refuses is reported and left out; the rest is written.
#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/net_rules.h"
#include "common/filecodes.h"
#include "common/managedfile.h"

int RunNetRules(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];
  CManagedFile in(CPathName(inPath.c_str()), "rb");
  if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, inPath);

  PCBNetRules rules(nullptr);
  char line[kBoardToolLineSize];
  int code = 0;
  int status = 0;
  bool found = false;
  char* at = in.ReadLine(line, sizeof line, &code);
  while (at != nullptr && !found) {
    if (FirstWordIs(at, "*netrules")) {
      // A board holds one rule set; what follows it is not the tool's.
      rules.ReadBoardRecord(nullptr, &in, at, sizeof line, &status);
      found = true;
    } else {
      at = in.ReadLine(line, sizeof line, &code);
    }
  }
  if (code != 0) return BoardToolFail(static_cast<unsigned>(code), inPath);
  if (!found) return BoardToolFail(BOARD_MSG_NETRULES_SYNTAX, "(" + inPath + ")");

  if (int rc = WriteBoardToolFile(outPath, "nrl", [&](CManagedFile* out) { return rules.WriteBoardRecord(out); }))
    return rc;
  return status != 0 ? 2 : 0;
}
