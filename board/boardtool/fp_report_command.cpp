// kstv-boardtool fp-report: the footprint report of a library's footprint,
// in mils or millimetres, as the report command writes it into a ".fpr"
// file.
#include <strings.h>

#include <string>
#include <vector>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_footprint.h"
#include "board/model/footprint.h"
#include "board/model/environment.h"
#include "common/managedfile.h"

int RunFpReport(const BoardToolArgs& args) {
  if (args.size() < 2 || args.size() > 3) return -1;
  int unit = 1;
  if (args.size() == 3) {
    if (strcasecmp(args[2].c_str(), "mil") == 0) {
      unit = 1;
    } else if (strcasecmp(args[2].c_str(), "mm") == 0) {
      unit = 2;
    } else {
      return -1;
    }
  }
  BoardToolFootprint source;
  if (int rc = source.Load(args[0], args[1])) return rc;
  // The unit chosen on the command line, in settings of their own.
  PCBEnvironment units;
  units.SetUnits(unit);
  source.view.units = &units;
  std::vector<std::string> lines;
  source.footprint->Report(&source.view, &lines);
  return PrintBoardToolOutput("fpr", [&](CManagedFile* out) {
    for (const std::string& line : lines)
      if (int rc = out->Printf("%s", line.c_str())) return rc;
    return 0;
  });
}
