// kstv-boardtool psl: the padstack definitions of a board file exported as
// a padstack library, after the definitions of each library given are
// loaded and merged in (a definition of the same name, case aside, gives
// way to the loaded one). A library that gives no definition is told and
// nothing is written.
#include <strings.h>

#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/padstack_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/filecodes.h"
#include "common/managedfile.h"

namespace {

// "No padstacks in padstack library: " (padstack_library.kres).
constexpr unsigned kNoPadstacksInLibrary = 10398;

}  // namespace

int RunPsl(const BoardToolArgs& args) {
  if (args.size() < 2) return -1;
  const std::string& boardPath = args[0];
  const std::string& outPath = args[1];

  PCBDesign design;
  PCBLayerTable& layers = *design.GetLayerTable();
  PCBItemContext view;
  view.design = &design;
  view.layers = &layers;
  PCBPadstackTable& definitions = design.GetPadstackDefinitions();
  int refused = 0;
  const int read = ReadBoardToolFile(boardPath, [&](CManagedFile* in, char** at, int size, int* status) {
    if (FirstWordIs(*at, "*Layers")) {
      *at = layers.ReadSection(&view, in, *at, size, status);
      return true;
    }
    if (!FirstWordIs(*at, "*padStacks")) return false;
    // The reader told every definition it left out; the others stay.
    int sectionStatus = 0;
    *at = definitions.ReadSection(&view, in, *at, size, &sectionStatus);
    if (sectionStatus != 0) ++refused;
    return true;
  });
  if (read != 0 && refused == 0) return read;

  for (std::size_t i = 2; i < args.size(); ++i) {
    PadstackLibraryFile library;
    if (library.OpenForReading(args[i].c_str()) != 0) return BoardToolFail(FILE_ERR_CANNOT_OPEN, args[i]);
    PCBPadstackTable loaded;
    int status = 0;
    if (library.ReadInto(&view, &loaded, nullptr, &status) == 0) return BoardToolFail(kNoPadstacksInLibrary, args[i]);
    if (status != 0) ++refused;
    if (definitions.Merge(&loaded, &view) != 0) return BoardToolFail(kNoPadstacksInLibrary, args[i]);
  }
  const int rc = ExportPadstackLibraryTo(&view, outPath.c_str());
  if (rc < 0) return BoardToolFail(kNoPadstacksInLibrary, boardPath);
  if (rc > 0) return 2;  // told by the export
  return refused != 0 ? 2 : 0;
}
