/*
 * Runs three one-shot commands, each of which fetches what it needs from the tool base and returns
 * early when something it cannot do without is null. Job setup and library setup hand a record to
 * a dialog, while the rats command works directly on the design's nets. Each Execute first resets
 * its own result member, so the accessors describe the latest run even when that run stops early.
 */
#include "board/commands/job_setup_commands.h"

#include <strings.h>

#include <memory>

#include "board/dialogs/job_dialogs.h"
#include "board/dialogs/library_setup_dialogs.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/jobs.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/program_title.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "common/timestamp.h"

namespace {

// The room of a box text of the job set-up.
constexpr int kBoxTextRoom = 512;

}  // namespace

// ------------------------------------------------------------- Job Setup

PCBJobSetupCommand::PCBJobSetupCommand(PCBWindowCanvas* canvasIn, HWND owner, const char* initialJob)
    : PCBTool(canvasIn), m_owner(owner), m_initialJob(initialJob != nullptr ? initialJob : "") {}

void PCBJobSetupCommand::Execute() {
  m_made = 0;
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || view == nullptr) return;

  PCBJobDialogRecord record;
  record.design = design;
  record.units = &design->GetEnvironment();
  record.repaintStyle = view->repaintStyle;
  record.selectionFilter = design->GetEnvironment().GetSelectionFilter();
  record.dialogs = dialogs;
  record.initialJob = m_initialJob;

  // A reference to the design's own list, so jobs generated below show up in the later count.
  PCBJobList& jobs = design->GetJobList();
  if (jobs.GetCount() > 0) {
    ShowPrompt(PCB_TEXT_JOB_SETUP);
  } else {
    const std::string text = StringTableText(kTextNoJobs, kBoxTextRoom) + StringTableText(kTextRecreateJobs, kBoxTextRoom);
    MsgBoxInfoText(text.c_str(), kBoardProgramTitle, m_owner);
    // The generators of the automatic job dialog, without the dialog.
    JobAutoDialog generator(&jobs, &record);
    generator.MakePrintJob();
    generator.MakeDrillJob();
    generator.MakePhotoplotJob();
    // The list was empty on this branch, so its total is the number just made; a design that
    // already had 2 jobs skips this and leaves 0.
    m_made = jobs.GetCount();
  }
  if (dialogs != nullptr) dialogs->RunDialog(kJobSetupTemplate, &record);
}

// --------------------------------------------------------- Library Setup

void PCBLibrarySetupCommand::Execute() {
  m_notified = false;
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr) return;
  // Copied before the dialog runs, because the dialog can change the setting and the old value is
  // needed for the comparison below.
  const std::string before = g_libPath.m_value;
  CDialogRecord record;
  if (dialogs->RunDialog(kLibrarySetupTemplate, &record) != IDOK) return;
  PCBDesign* design = GetDesign();
  PCBEnvironment* env = design != nullptr ? &design->GetEnvironment() : PCBEnvironment::Current();
  // Comes before the path comparison, so the files are closed after every OK, even with an
  // unchanged path.
  if (env != nullptr) env->CloseLibraryFiles();
  if (strcasecmp(before.c_str(), g_libPath.m_value) == 0) return;
  std::unique_ptr<CDesignManagerNotifier> notifier(CreateDsnMgrNotifier());
  if (notifier == nullptr) return;
  notifier->NotifyLibraryPathChanged(g_libPath.m_value);
  m_notified = true;
}

// --------------------------------------------------------- Optimize Rats

void PCBOptimizeRatsCommand::Execute() {
  m_changed = 0;
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  if (design == nullptr || view == nullptr) return;
  PCBItemList nets;
  design->CollectNets(&nets);
  SetStatusText("");
  SetCursor(PCB_CURSOR_HOURGLASS);
  // A copy, so that setting the canvas leaves the design's own context untouched.
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = view;
  for (CPtrDListNode* n = nets.GetHead(); n != nullptr; n = n->next) {
    // The cast is unchecked and relies on CollectNets filling the list with nets only.
    auto* net = static_cast<PCBNet*>(static_cast<PCBItem*>(n->data));
    SetStatusText(net->GetNameText());
    // Forced: the command is the user's own call for what the option
    // would otherwise do after each edit; hidden lines stay as they are.
    m_changed += net->RebuildRats(&ctx, 1);
    view->DrawItem(net);
  }
  SetStatusText("");
  SetCursor(PCB_CURSOR_ARROW);
  design->SetPendingRedrawCount(0);
  view->RedrawAll();
}
