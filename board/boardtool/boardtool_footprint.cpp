// A footprint of a library file, loaded for a kstv-boardtool command.
#include "board/boardtool/boardtool_footprint.h"

#include "board/boardtool/boardtool_commands.h"
#include "board/model/board_diag_reporter.h"
#include "common/pathname.h"
#include "schematic/libfiles/lib_index.h"

BoardToolFootprint::BoardToolFootprint() {
  view.design = &design;
  view.layers = design.GetLayerTable();
}

int BoardToolFootprint::Load(const std::string& path, const std::string& name) {
  // The library's own reports go to standard error with the board's.
  CDiagReporter* const previous = SetLibraryReporter(&BoardDiagReporter());
  const int read = library.Read(CPathName(path.c_str()));
  SetLibraryReporter(previous);
  if (read != 0) return BoardToolFail(static_cast<unsigned>(read), path);
  PCBFootprint* found = nullptr;
  const int code = library.FindFootprint(&design, name.c_str(), &found, nullptr);
  if (code != 0 || found == nullptr) return BoardToolFail(static_cast<unsigned>(code), name);
  footprint = found;
  return 0;
}
