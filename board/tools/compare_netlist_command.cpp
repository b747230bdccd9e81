#include "board/tools/compare_netlist_command.h"

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/board_eco_list.h"
#include "board/changeorders/eco_status.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/commands/file_commands.h"
#include "board/commands/message_commands.h"
#include "board/commands/netlist_commands.h"
#include "board/dialogs/netlist_compare_dialog.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/render/window_canvas.h"
#include "board/tools/eco_board_context.h"
#include "board/tools/eco_review.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/clock.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace {

// The file kinds' row of the netlists to compare with (common/file_kinds.h:
// netlists of every kind, the ".bnl" among them).
constexpr int kCompareNetlistFileKind = 13;
// The change-order link's review captions (board/tools/eco_review.h).
constexpr unsigned kForwardReviewTitle = 31286;
constexpr unsigned kBackwardReviewTitle = 31287;
constexpr int kTextRoom = 512;

// Whether two paths are the same without their extensions (compared with
// case).
bool SameWithoutExtension(const std::string& first, const std::string& second) {
  const CString a = PathRemoveExt(first.c_str());
  const CString b = PathRemoveExt(second.c_str());
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}

// The records of list that change something (group headers and
// synchronization marks change nothing).
int CountChanges(const CEcoFile& list) {
  int count = 0;
  for (CPtrDListNode* n = list.mainList.GetHead(); n != nullptr; n = n->next) {
    const int kind = static_cast<CEcoItem*>(n->data)->kind;
    if (kind != kEcoGroupHeader && kind != kEcoSynchronized) ++count;
  }
  return count;
}

}  // namespace

PCBCompareNetlistCommand::PCBCompareNetlistCommand(PCBWindowCanvas* canvas, const char* path, int mode)
    : PCBTool(canvas), m_path(path != nullptr ? path : ""), m_mode(mode) {
  // An interactive comparison starts with an empty message list: what it
  // warns of is then its own.
  if (m_mode == PCB_COMPARE_INTERACTIVE)
    if (PCBDesign* design = GetDesign()) BoardDiagReporter().Clear(design->GetMessageViewerClient());
}

PCBCompareNetlistCommand::~PCBCompareNetlistCommand() { KeepPrompt(1); }

void PCBCompareNetlistCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr || Host() == nullptr) return;
  if (design->GetPath().empty()) {
    MsgBoxWarningOwnedId(PCB_TEXT_NO_ECO_LOG, Host()->GetCanvasWindow());
    return;
  }
  const int cursor = GetCursor();
  design->RequestComparison();
  Compare();
  SetCursor(cursor);
  design->EndComparison();
}

void PCBCompareNetlistCommand::Compare() {
  PCBDesign* design = GetDesign();
  PCBEnvironment& env = design->GetEnvironment();
  PCBEcoLink& link = env.GetEcoLink();
  BackwardEcoLog& log = env.GetBackwardLog();
  HWND owner = Host()->GetCanvasWindow();
  CCommandDialogs* dialogs = Dialogs();

  const std::string boardPath = design->GetPath();
  PCBBoardFileState& fileState = design->GetBoardFileState();
  std::string netlist =
      WithExtension(fileState.netlistPath.empty() ? boardPath : fileState.netlistPath, kNetlistExtension);
  const std::string layout = WithExtension(boardPath, kLayoutNetlistExtension);

  // Which netlist the link is told of: the design's own, or the one beside
  // the board under its name; another file is compared all the same, but
  // the link keeps its default for it.
  bool tellNetlist = false;
  if (!m_path.empty()) {
    if (SameWithoutExtension(m_path, netlist)) {
      tellNetlist = true;
    } else {
      netlist = m_path;
    }
  } else {
    CFileChoiceRecord choice;
    choice.kind = kCompareNetlistFileKind;
    choice.titleId = PCB_TEXT_COMPARE_CHOOSE_TITLE;
    choice.mode = kFileChoiceExisting;
    choice.path = netlist;
    if (dialogs == nullptr || dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) != IDOK ||
        choice.path.empty())
      return;
    if (choice.path != fileState.netlistPath) {
      const std::string question =
          FillEcoText(StringTableText(PCB_TEXT_COMPARE_NAME_DIFFERS, kTextRoom),
                      {static_cast<const char*>(PathGetFileName(choice.path.c_str()))});
      if (MsgBoxYesNoText(question.c_str(), 0, owner, 1) == MSGBOX_YES) fileState.netlistPath = choice.path;
    }
    netlist = choice.path;
    tellNetlist = SameWithoutExtension(netlist, layout);
  }
  link.NetlistPath(tellNetlist ? netlist.c_str() : nullptr);

  // Where both sides stand: the netlist's own level against the one the
  // board took last, and what the board changed that the schematic has not
  // taken yet.
  std::int32_t forwardLevel = 0;
  link.ReadNetlistStamps(netlist.c_str(), &forwardLevel, nullptr);
  const std::int32_t appliedLevel = link.InForceNetlistTime();
  const bool forwardPending = forwardLevel > appliedLevel;
  PCBEcoList unsent;
  link.CollectBackwardChanges(design, &log, &unsent);
  const bool backwardPending = CountChanges(unsent) > 0;

  SetCursor(PCB_CURSOR_HOURGLASS);
  SetStatusText(StringTableText(PCB_TEXT_COMPARE_WRITING, kTextRoom).c_str());
  int written = -1;
  {
    // Gone before this command's own status texts: its end clears the
    // status bar.
    PCBWriteNetlistCommand write(GetCanvas(), layout.c_str());
    write.RunState();
    written = write.GetResult();
  }
  SetStatusText("");
  // A layout netlist that could not be written (said by the write) would
  // compare an older board, or none.
  if (written != 0) return;
  SetCursor(PCB_CURSOR_HOURGLASS);

  BoardEcoList forward;
  BoardEcoList backward;
  bool haveForward = false;
  bool haveBackward = false;
  int counter = design->GetNetNameCounter();
  // 0 when the list was made; 1 a quiet stop; else said here.
  auto compute = [&](bool isForward) {
    const int rc = isForward ? link.CompareNetlists(&forward, static_cast<std::uint32_t>(forwardLevel),
                                                    layout.c_str(), netlist.c_str(), &counter,
                                                    &PCBDesign::NextNetName, owner, 0)
                             : link.CompareNetlists(&backward, static_cast<std::uint32_t>(appliedLevel),
                                                    netlist.c_str(), layout.c_str(), &counter,
                                                    &PCBDesign::NextNetName, owner, 0);
    (isForward ? haveForward : haveBackward) = rc == 0;
    if (rc > 1) MsgBoxWarningOwnedId(static_cast<unsigned>(rc), owner);
    return rc;
  };
  if (compute(m_mode != PCB_COMPARE_BACKWARD_ONLY && forwardPending) != 0) return;

  int choice = 2;
  do {
    const bool differences = CountChanges(haveForward ? forward : backward) > 0;
    choice = 2;
    if (m_mode == PCB_COMPARE_INTERACTIVE ||
        (m_mode == PCB_COMPARE_AUTOMATIC && differences && (forwardPending || backwardPending))) {
      PCBNetlistCompareRecord record;
      record.netlistPath = netlist;
      record.databasePath = boardPath;
      record.forwardPending = forwardPending;
      record.backwardPending = backwardPending;
      record.differences = differences;
      record.dialogs = dialogs;
      const char* name = differences ? PCBNetlistCompareRecord::kTemplate : PCBNetlistCompareRecord::kSameTemplate;
      if (dialogs != nullptr && dialogs->RunDialog(name, &record) == IDOK) choice = record.direction;
    }
    const bool changes = (haveForward && CountChanges(forward) > 0) || (haveBackward && CountChanges(backward) > 0);
    if (changes) {
      if (choice == 2 && m_mode <= PCB_COMPARE_AUTOMATIC) continue;
      if (choice == 1 && !haveForward && compute(true) != 0) return;
      if (choice == 0 && !haveBackward && compute(false) != 0) return;
      if (differences || m_mode == PCB_COMPARE_BACKWARD_ONLY) {
        if (m_mode <= PCB_COMPARE_AUTOMATIC && choice == 1) {
          CEcoFileReader changesToApply;
          changesToApply.MergeFrom(forward);
          if (ReviewForwardChanges(dialogs, kForwardReviewTitle, &changesToApply, &unsent) != 0) {
            m_mode = PCB_COMPARE_FORWARD_ACCEPTED;
            ApplyForward(&changesToApply, forwardLevel);
          } else {
            // Not accepted: the differences stand for the next pass, which
            // would otherwise find none and take the netlist as applied.
            forward.MergeFrom(changesToApply);
          }
        } else if (m_mode <= PCB_COMPARE_AUTOMATIC && choice == 0) {
          CEcoFileReader reviewed;
          reviewed.MergeFrom(backward);
          const int accepted = ReviewForwardChanges(dialogs, kBackwardReviewTitle, &reviewed, nullptr);
          backward.MergeFrom(reviewed);
          if (accepted != 0) m_mode = PCB_COMPARE_BACKWARD_ONLY;
        }
        if (m_mode == PCB_COMPARE_BACKWARD_ONLY) link.IssueBackwardChanges(design, boardPath.c_str(), &backward);
      } else if (choice == 1) {
        CEcoFileReader changesToApply;
        changesToApply.MergeFrom(forward);
        ApplyForward(&changesToApply, forwardLevel);
        break;
      }
    } else {
      if (m_mode == PCB_COMPARE_AUTOMATIC) {
        // Nothing to change: the netlist's level is taken as applied.
        CEcoFileReader nothing;
        nothing.MergeFrom(haveForward ? forward : backward);
        ApplyForward(&nothing, forwardLevel);
      } else if (SameWithoutExtension(netlist, layout)) {
        // Only the netlist beside the board under its name stands for the
        // board: another file in step says nothing of what was applied.
        log.Clear();
        link.GetCommitted().SetNetlistTime(forwardLevel);
      }
      SetStatusText(StringTableText(PCB_TEXT_COMPARE_NO_DIFFERENCES, kTextRoom).c_str());
    }
  } while (m_mode == PCB_COMPARE_INTERACTIVE && choice != 2);

  const BoardEcoList& compared = haveForward ? forward : backward;
  if (!compared.GetWarnings().empty() || (haveForward && haveBackward && !backward.GetWarnings().empty())) {
    const std::string question = StringTableText(PCB_TEXT_COMPARE_VIEW_WARNINGS, kTextRoom);
    if (MsgBoxOkCancelText(question.c_str(), 0, owner, 1) == MSGBOX_OK) {
      PCBViewMessagesCommand messages(GetCanvas());
      messages.Execute();
    }
  }
}

void PCBCompareNetlistCommand::ApplyForward(CEcoFileReader* changes, std::int32_t netlistStamp) {
  PCBDesign* design = GetDesign();
  PCBEcoLink& link = design->GetEnvironment().GetEcoLink();
  PCBEcoBoardContext board(GetCanvas());
  const std::string report = WithExtension(design->GetPath(), kEcoLogExtension);
  const bool reported = changes->CountChanges() > 0 || changes->discardedList.GetCount() > 0;
  link.ApplyChangeFile(&board, changes, report.c_str(), netlistStamp, static_cast<std::time_t>(KernelTime()));
  RedrawBoard();
  // The report is shown as Browse Forward ECO Log shows it (or its
  // absence said).
  if (reported) {
    PCBBrowseEcoLogCommand browse(GetCanvas());
    browse.RunState();
  }
  // Records the user left out are still different: compared again with
  // the netlist the link keeps.
  if (changes->discardedList.GetCount() > 0) {
    const std::string again = link.GetNetlistPath();
    if (!again.empty() && PathIsFile(again.c_str()) != 0) {
      PCBCompareNetlistCommand update(GetCanvas(), again.c_str(), PCB_COMPARE_INTERACTIVE);
      update.RunState();
    }
  }
  // The pass ended on a change that failed: the messages that say why are
  // brought up.
  if (link.GetLastResult() != 0) {
    PCBViewMessagesCommand messages(GetCanvas());
    messages.Execute();
  }
}
