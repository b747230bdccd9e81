// kstv-boardtool statements: the autorouter statement of every "@rule"
// record of a file (with its "+" child lines), one line each, as the
// design file outside a net's own record writes it.
#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/autorouter_rule.h"
#include "common/filecodes.h"
#include "common/managedfile.h"

int RunStatements(const BoardToolArgs& args) {
  if (args.size() != 1) return -1;
  const std::string& inPath = args[0];
  CManagedFile in(CPathName(inPath.c_str()), "rb");
  if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, inPath);
  char line[kBoardToolLineSize];
  int code = 0;
  int first = 0;
  char* at = in.ReadLine(line, sizeof line, &code);
  while (at != nullptr) {
    if (!FirstWordIs(at, "@rule")) {
      at = in.ReadLine(line, sizeof line, &code);
      continue;
    }
    PCBRule rule;
    int status = 0;
    at = rule.ReadRecord(nullptr, &in, at, sizeof line, &status);
    // A malformed rule was reported by the reader and is left out.
    if (status == 0) std::printf("%s\n", rule.Statement(0).c_str());
    else if (first == 0) first = status;
  }
  if (first == 0 && code != 0) first = code;
  if (std::fflush(stdout) != 0) return BoardToolFail(FILE_ERR_DISK_FULL, "(standard output)");
  if (first != 0) return BoardToolFail(static_cast<unsigned>(first), "(" + inPath + ")");
  return 0;
}
