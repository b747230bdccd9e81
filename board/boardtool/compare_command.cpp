// kstv-boardtool compare: a board's own netlist (extracted as the compare
// command extracts it) compared with a layout netlist, and the change
// orders that bring one in step with the other printed in the order they
// are applied, as a change-order file holds them. forward: the board is
// the side to change; backward: the netlist is.
#include <cstdint>
#include <ctime>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/changeorders/board_eco_list.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/model/environment.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/pcb_design.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "schematic/changeorders/eco_item.h"

namespace {

// Passes on what the readers tell the diagnostics while the netlists load,
// counting it: an error they told already (a PADS translation's) is not
// printed a second time.
class ToldCounter : public CMessageViewerClient {
 public:
  ToldCounter() : CMessageViewerClient(nullptr, "boardtool.hlp", nullptr) {
    m_next = BoardDiagReporter().SetViewerClient(this);
  }
  ~ToldCounter() override { BoardDiagReporter().SetViewerClient(m_next); }
  int SendRecord(const char* record) override {
    ++told;
    return m_next ? m_next->SendRecord(record) : 1;
  }
  int told = 0;

 private:
  CMessageViewerClient* m_next = nullptr;
};

// The extracted netlist's temporary, deleted when the command ends.
struct ExtractedNetlist {
  std::string path;
  ~ExtractedNetlist() {
    if (!path.empty()) kremove(path.c_str());
  }
};

int LoadFailure(int code, const std::string& oldPath, const std::string& newPath) {
  // Which of the two did not read is not told by the code: both are named.
  const std::string both = "(" + oldPath + ", " + newPath + ")";
  switch (code) {
    case 1:
    case kNetlistShortRecord:
    case kNetlistNoNetKeyword:
    case kNetlistNoPinLine:
      return BoardToolFail(BOARD_MSG_FILE_READIN, both);
    default:
      return BoardToolFail(static_cast<unsigned>(code), both);
  }
}

}  // namespace

int RunCompare(const BoardToolArgs& args) {
  if (args.size() != 3 || (args[2] != "forward" && args[2] != "backward")) return -1;
  const std::string& boardPath = args[0];
  const std::string& netlistPath = args[1];
  const bool forward = args[2] == "forward";

  {
    CManagedFile probe(CPathName(netlistPath.c_str()), "r");
    if (probe.m_state != MF_STATE_OPEN) return BoardToolFail(kNetlistCannotOpen, netlistPath);
    probe.Close();
  }
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, boardPath)) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());

  ExtractedNetlist extracted;
  {
    CManagedFile* raw = nullptr;
    if (OpenTempFile("w+t", &raw, nullptr, nullptr, "bnl", ".bnl") != 0 || !raw)
      return BoardToolFail(FILE_ERR_TEMP_FILE, "");
    std::unique_ptr<CManagedFile> out(raw);
    extracted.path = static_cast<const char*>(out->m_path.GetFullPath());
    int rc = board.design.ExtractNetlist(&board.ctx, out.get());
    const int closed = out->Close();
    if (rc == 0) rc = closed;
    if (rc != 0) return BoardToolFail(static_cast<unsigned>(rc), extracted.path);
  }

  BoardEcoList list;
  const std::string& oldPath = forward ? extracted.path : netlistPath;
  const std::string& newPath = forward ? netlistPath : extracted.path;
  int compared = 0;
  int told = 0;
  {
    // The comparison as the board window runs it, without its progress
    // dialog; the group is the new netlist's last back-annotation, else
    // now.
    ToldCounter watch;
    int counter = board.design.GetNetNameCounter();
    compared = board.design.GetEnvironment().GetEcoLink().CompareNetlists(
        &list, static_cast<std::uint32_t>(std::time(nullptr)), oldPath.c_str(), newPath.c_str(), &counter,
        &PCBDesign::NextNetName, nullptr, 1);
    told = watch.told;
  }
  // Both netlists are kept only when both read whole: otherwise the code
  // is the reading's.
  if (compared != 0 && list.GetNewNetlist() == nullptr) {
    // Told already: through the diagnostics, or in the reader's own box
    // (the translation's temporary did not open).
    if (told > 0 || compared == kNetlistCannotOpenTemp) return 2;
    return LoadFailure(compared, forward ? boardPath : netlistPath, forward ? netlistPath : boardPath);
  }
  if (compared != 0)
    return BoardToolFail(static_cast<unsigned>(compared == 1 ? kNetlistOutOfMemory : compared), netlistPath);
  return PrintBoardToolOutput("compare", [&](CManagedFile* out) {
    for (CPtrDListNode* n = list.mainList.GetHead(); n; n = n->next)
      if (int rc = static_cast<CEcoItem*>(n->data)->Write(out)) return rc;
    return 0;
  });
}
