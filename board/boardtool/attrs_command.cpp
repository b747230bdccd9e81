// kstv-boardtool attrs: the attribute lines (with their display lines) and
// the text records of a board file, read as the board file reader reads
// them into a new board (whose layers the file's layer sections replace)
// and written to another file in their order.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_commands.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_context.h"
#include "board/model/text_item.h"
#include "board/model/token_reader.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"

namespace {

// The board file reader's line buffer.
constexpr int kLineSize = 1024;

bool FirstWordIs(const char* line, const char* word) {
  char first[32] = "";
  int position = 0;
  GetToken(first, sizeof first, line, &position);
  return strcasecmp(first, word) == 0;
}

}  // namespace

int RunAttrs(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];
  CManagedFile in(CPathName(inPath.c_str()), "rb");
  if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, inPath);

  PCBLayerTable table(0, 1);
  PCBItemContext ctx;
  ctx.layers = &table;
  std::vector<std::unique_ptr<PCBItem>> items;
  char line[kLineSize];
  int code = 0;
  int first = 0;
  char* at = in.ReadLine(line, sizeof line, &code);
  while (at != nullptr) {
    int status = 0;
    if (strncasecmp(at, "*Layers", 7) == 0) {
      at = table.ReadSection(&ctx, &in, at, sizeof line, &status);
    } else if (FirstWordIs(at, "@attribute")) {
      auto attr = std::make_unique<PCBAttribute>();
      at = attr->ReadLine(&ctx, &in, at, sizeof line, &status);
      if (status == 0) items.push_back(std::move(attr));
    } else if (FirstWordIs(at, "*text")) {
      auto text = std::make_unique<PCBTextItem>();
      at = text->ReadRecord(&ctx, &in, at, sizeof line, &status);
      if (status == 0) items.push_back(std::move(text));
    } else {
      at = in.ReadLine(line, sizeof line, &code);
    }
    if (first == 0) first = status;
  }
  if (first == 0 && code != 0) first = code;
  // The readers told each fault on standard error; nothing is written.
  if (first != 0) return BoardToolFail(static_cast<unsigned>(first), "(" + inPath + ")");

  std::unique_ptr<CManagedFile> out;
  if (int rc = OpenReplacementFile(outPath.c_str(), "wb", &out, "atr", true))
    return BoardToolFail(static_cast<unsigned>(rc), outPath);
  int failed = 0;
  for (const auto& item : items)
    if ((failed = item->WriteRecord(&ctx, out.get())) != 0) break;
  if (failed != 0) {
    DiscardReplacementFile(&out);
    return BoardToolFail(FILE_ERR_DISK_FULL, outPath);
  }
  if (int rc = CommitReplacementFile(&out, outPath.c_str())) return BoardToolFail(static_cast<unsigned>(rc), outPath);
  return 0;
}
