/*
 * Runs the dialogs that generate, choose and edit output jobs, which are lists of pages that name
 * layers. The select dialog works on the design's own job list and hands the chosen job back
 * through the record. The set-up dialog edits a private copy of that list and gives it to the
 * design only on OK, so Cancel drops the changes. The generator adds jobs to whichever list it is
 * given. In the set-up, lines are tied to jobs by name, job marks carry the selection across a
 * refill, and a counter keeps the dialog's own writes to the fields from being taken as typing.
 */
#include "board/dialogs/job_dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/cam_settings.h"
#include "board/model/item_texts.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_units.h"
#include "board/model/program_title.h"
#include "board/dialogs/aperture_dialog.h"
#include "board/dialogs/drill_dialogs.h"
#include "board/dialogs/dxf_dialogs.h"
#include "board/dialogs/format_dialogs.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

namespace {

// A job name as the name buffers hold it (99 characters).
constexpr int kNameRoom = 100;
// The job file kind of the file dialog and its two titles.
constexpr int kJobFileKind = 11;
constexpr int kTitleExportJobs = 32244;  // "Export Job Definitions"
constexpr int kTitleImportJobs = 32245;  // "Import Job Definitions"
// A rotation this close to 0 is none.
constexpr double kNoRotation = 1e-6;

// The object class boxes 202 to 208 and the filter bits each stands for.
constexpr std::uint32_t kClassBits[] = {0x1, 0x2, 0x4, 0x10, 0x40, 0x80, JobSetupDialog::kOtherClasses};
// The bit box 208 is shown by.
constexpr std::uint32_t kOtherShownBit = 0x20;

void ShowInfo(const std::string& text, HWND owner) {
  MsgBoxInfo(StringTableText(kBoardProgramTitle, 256).c_str(), text.c_str(), owner);
}

// Asks for the length first and adds one for the terminator, so a line of any length fits. An
// index without a line gives a negative length and so an empty string.
std::string ListText(HWND dialog, int id, int index) {
  const LRESULT length = SendDlgItemMessage(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return std::string();
  std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

// For multiple-selection lists: on a single-selection list the count message fails with a negative
// value and the result is empty. The vector is cut to the number of lines really delivered.
std::vector<int> SelectedLines(HWND dialog, int id) {
  const LRESULT count = SendDlgItemMessage(dialog, id, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return {};
  std::vector<int> lines(static_cast<std::size_t>(count));
  const LRESULT got = SendDlgItemMessage(dialog, id, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                         reinterpret_cast<LPARAM>(lines.data()));
  lines.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return lines;
}

int FindExact(HWND dialog, int id, const char* text) {
  // Starting at -1 searches the whole list from its first line; the result is negative when no
  // line matches.
  return static_cast<int>(SendDlgItemMessage(dialog, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text)));
}

std::string DisplayName(const PCBJob* job) {
  char text[kNameRoom] = "";
  job->GetDisplayName(text, sizeof text);
  return text;
}

// The number typed in an edit: text that is no number gives 0.
double EditNumber(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return std::atof(text);
}

}  // namespace

// Cuts at the last bracket, so brackets inside the name survive: "Top (new) (Print)" gives "Top
// (new)". One blank before the bracket goes too. Text without a bracket comes back unchanged
// unless it starts with a blank, which gives an empty name.
std::string WithoutJobTypeSuffix(const std::string& text) {
  const std::size_t open = text.rfind('(');
  if (open == std::string::npos) {
    if (!text.empty() && (text[0] == '(' || text[0] == ' ')) return std::string();
    return text;
  }
  std::size_t cut = open;
  if (cut > 0 && text[cut - 1] == ' ') --cut;
  return text.substr(0, cut);
}

// ------------------------------------------------------------ JobAutoDialog

JobAutoDialog::Choices& JobAutoDialog::RememberedChoices() {
  // A function-local static, so the ticks last for the program run and are shared by all instances
  // of the dialog.
  static Choices choices;
  return choices;
}

JobAutoDialog::JobAutoDialog(PCBJobList* list, const PCBJobDialogRecord* source, const char* title)
    : m_list(list), m_source(source), m_title(title != nullptr ? title : "") {
  SetTemplate(kJobAutoTemplate);
  m_helpId = kHelpId;
}

// Null without a source record or a design. The Make functions test this before they create a job,
// so no empty job is left in the list.
PCBLayerTable* JobAutoDialog::Table() const {
  if (m_source == nullptr || m_source->design == nullptr) return nullptr;
  return m_source->design->GetLayerTable();
}

int JobAutoDialog::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  const Choices& choices = RememberedChoices();
  auto show = [this](int id, int on) {
    if (on)
      CheckItem(id);
    else
      UncheckItem(id);
  };
  show(kPrintId, choices.print);
  show(kAllLayersId, !choices.currentView);
  show(kCurrentViewId, choices.currentView);
  show(kFilterId, choices.useFilter);
  show(kDrillId, choices.drill);
  show(kPhotoplotId, choices.photoplot);
  // Has to follow the ticks above, since it derives the enabled states from them.
  UpdateStates();
  return 0;
}

// The filter box needs both the print box and the current view. Disabling does not untick, so a
// ticked filter survives a switch to all layers and is back when the user returns to the current
// view.
void JobAutoDialog::UpdateStates() {
  const bool print = IsItemChecked(kPrintId) != 0;
  for (int id : {kAllLayersId, kCurrentViewId})
    if (print)
      EnableItem(id);
    else
      DisableItem(id);
  if (print && IsItemChecked(kCurrentViewId) != 0)
    EnableItem(kFilterId);
  else
    DisableItem(kFilterId);
}

int JobAutoDialog::OnButton(int id) {
  switch (id) {
    case IDCANCEL: return 1;
    case IDOK: {
      // The ticks are remembered on OK alone, before any job is made; Cancel leaves the earlier
      // ones.
      Choices& choices = RememberedChoices();
      choices.print = IsItemChecked(kPrintId) != 0;
      choices.currentView = IsItemChecked(kCurrentViewId) != 0;
      choices.useFilter = IsItemChecked(kFilterId) != 0;
      choices.drill = IsItemChecked(kDrillId) != 0;
      choices.photoplot = IsItemChecked(kPhotoplotId) != 0;
      if (choices.print) {
        // The filter tick counts only with the current view; for all layers it is remembered but
        // has no effect here.
        if (choices.currentView)
          MakePrintViewJob(choices.useFilter);
        else
          MakePrintJob();
      }
      if (choices.drill) MakeDrillJob();
      if (choices.photoplot) MakePhotoplotJob();
      return 1;
    }
    case kAllLayersId:
    case kCurrentViewId:
    case kPrintId: UpdateStates(); return 0;
    default: return 0;
  }
}

// The name is made unique within the list before the job is added, because the set-up dialog finds
// jobs again by name. The returned pointer is for adding pages; the job itself is already in the
// list.
PCBJob* JobAutoDialog::NewJob(std::int32_t type, unsigned nameId, int automatic) {
  char name[kNameRoom] = "";
  std::snprintf(name, sizeof name, "%s", StringTableText(nameId, kNameRoom).c_str());
  m_list->MakeUniqueName(name, sizeof name);
  auto* job = new PCBJob();
  job->SetName(name);
  job->type.Set(type);
  // Marks a generated job. The set-up dialog clears this flag as soon as the user changes the
  // job's settings, type, layers or pages.
  if (automatic) job->flags |= PCBJob::kAutomatic;
  m_list->AddJob(job, 1);
  return job;
}

// One page per layer, with the board outline drawn along on each. A table of outline, top and
// bottom gives two pages: outline with top, and outline with bottom. The outline gets no page of
// its own.
void JobAutoDialog::MakePrintJob() {
  PCBLayerTable* table = Table();
  if (table == nullptr || m_list == nullptr) return;
  PCBJob* job = NewJob(PCB_JOB_PRINT, kTextAutoPrintJob, 1);
  const PCBLayer* outline = table->GetBoardOutline();
  for (int i = 0; i < table->GetListCount(); ++i) {
    const PCBLayer* layer = table->GetListAt(i);
    if (layer == nullptr || layer->GetKind() == PCB_KIND_BOARD_OUTLINE) continue;
    auto* page = new PCBJobPage();
    // Pages refer to layers by name, not by pointer; the outline goes in ahead of the page's own
    // layer.
    if (outline != nullptr) page->layers.push_back(outline->GetName());
    page->layers.push_back(layer->GetName());
    job->AddPage(page);
  }
  job->SortPages();
}

// A single page names the top and the bottom layer. A kind the table lacks is left out of the
// page.
void JobAutoDialog::MakeDrillJob() {
  PCBLayerTable* table = Table();
  if (table == nullptr || m_list == nullptr) return;
  PCBJob* job = NewJob(PCB_JOB_DRILL, kTextAutoDrillJob, 1);
  auto* page = new PCBJobPage();
  for (std::int32_t kind : {PCB_KIND_TOP, PCB_KIND_BOTTOM})
    if (const PCBLayer* layer = table->FirstOfKind(kind)) page->layers.push_back(layer->GetName());
  job->AddPage(page);
}

void JobAutoDialog::MakePhotoplotJob() {
  PCBLayerTable* table = Table();
  if (table == nullptr || m_list == nullptr) return;
  PCBJob* job = NewJob(PCB_JOB_PHOTOPLOT, kTextAutoPlotJob, 1);
  const PCBLayer* outline = table->GetBoardOutline();
  auto addPage = [&](const PCBLayer* layer) {
    // FirstOfKind may find nothing for a kind this board does not use; such a kind simply gets no
    // page.
    if (layer == nullptr) return;
    auto* page = new PCBJobPage();
    if (outline != nullptr) page->layers.push_back(outline->GetName());
    page->layers.push_back(layer->GetName());
    job->AddPage(page);
  };
  // The order of the three steps is the page order, from the top of the board to the bottom: the
  // top side's assembly, paste, mask and silk layers, then the copper in table order, then the
  // bottom side's layers mirrored, and the drill layer last.
  for (std::int32_t kind : {PCB_KIND_ASSY_TOP, PCB_KIND_SMT_ASSY_TOP, PCB_KIND_PASTE_TOP, PCB_KIND_MASK_TOP,
                            PCB_KIND_SILK_TOP})
    addPage(table->FirstOfKind(kind));
  for (int i = 0; i < table->GetListCount(); ++i) {
    const PCBLayer* layer = table->GetListAt(i);
    // The outer layers are tested by kind as well, so they get a page whether or not IsSignal
    // covers them.
    if (layer != nullptr && (layer->IsSignal() || layer->GetKind() == PCB_KIND_TOP ||
                             layer->GetKind() == PCB_KIND_BOTTOM))
      addPage(layer);
  }
  for (std::int32_t kind : {PCB_KIND_SILK_BOTTOM, PCB_KIND_MASK_BOTTOM, PCB_KIND_PASTE_BOTTOM,
                            PCB_KIND_SMT_ASSY_BOTTOM, PCB_KIND_ASSY_BOTTOM, PCB_KIND_DRILL})
    addPage(table->FirstOfKind(kind));
  job->SortPages();
}

// Captures the current display as one page with all displayed layers. The job is not flagged
// automatic, unlike those of the other three generators.
void JobAutoDialog::MakePrintViewJob(int useFilter) {
  PCBLayerTable* table = Table();
  if (table == nullptr || m_list == nullptr) return;
  PCBJob* job = NewJob(PCB_JOB_PRINT, useFilter ? kTextAutoViewFilterJob : kTextAutoViewJob, 0);
  // m_source cannot be null here: Table() has returned a table, which it does only with a source
  // record.
  job->repaintStyle = m_source->repaintStyle;
  auto* page = new PCBJobPage();
  for (int i = 0; i < table->GetListCount(); ++i) {
    PCBLayer* layer = table->GetListAt(i);
    if (layer != nullptr && layer->TestFlag(PCB_LFLAG_DISPLAYED)) page->layers.push_back(layer->GetName());
  }
  // Without the filter choice the page keeps the filter a new page starts with.
  if (useFilter) page->SetFilter(m_source->selectionFilter);
  job->AddPage(page);
}

// ---------------------------------------------------------- JobSelectDialog

JobSelectDialog::JobSelectDialog(PCBJobDialogRecord* record, std::int32_t jobType)
    : m_record(record), m_type(jobType) {
  switch (jobType) {
    case PCB_JOB_PHOTOPLOT:
      SetTemplate(kJobSelectPhotoplotTemplate);
      m_helpId = 4168;
      break;
    case PCB_JOB_DRILL:
      SetTemplate(kJobSelectDrillTemplate);
      m_helpId = 4169;
      break;
    default:
      // A type that is neither photoplot nor drill is turned into print, so that IsPrint and the
      // list's type test agree with the template just set.
      m_type = PCB_JOB_PRINT;
      SetTemplate(kJobSelectPrintTemplate);
      m_helpId = 4170;
      break;
  }
  // Cleared at once, so that after Cancel the caller does not find a job from an earlier run.
  m_record->chosen = nullptr;
  m_record->options = kFit;
  if (m_record->design != nullptr) {
    const std::uint32_t flags = m_record->design->GetCamSettings().flags;
    // A plain assignment, which also drops a kPrintView left over from an earlier run. Without a
    // design the default above, fit to page, stands.
    m_record->options = ((flags & PCB_CAM_PRN_BW) ? kBlackWhite : 0u) | ((flags & PCB_CAM_PRN_FIT) ? kFit : 0u);
  }
}

int JobSelectDialog::IsPrint() const { return m_type == PCB_JOB_PRINT; }

// Makes sure the design has at least one job of this type before the dialog opens. The generated
// job goes straight into the design's list, not into a copy, so it stays there even if the user
// then cancels.
int JobSelectDialog::RunWithAutoJob(HWND owner) {
  PCBDesign* design = m_record->design;
  if (design != nullptr) {
    PCBJobList& list = design->GetJobList();
    bool found = false;
    for (int i = 0; i < list.GetCount() && !found; ++i) found = list.GetAt(i)->type.Get() == m_type;
    if (!found) {
      // This dialog is never opened; it only lends its Make functions, with the record as the
      // source of the layer table.
      JobAutoDialog generator(&list, m_record);
      const unsigned said = m_type == PCB_JOB_PRINT ? kTextNoPrintJobs
                            : m_type == PCB_JOB_DRILL ? kTextNoDrillJobs
                                                      : kTextNoPlotJobs;
      ShowInfo(StringTableText(said, 512) + StringTableText(kTextRecreateJobs, 512), owner);
      if (m_type == PCB_JOB_PRINT)
        generator.MakePrintJob();
      else if (m_type == PCB_JOB_DRILL)
        generator.MakeDrillJob();
      else
        generator.MakePhotoplotJob();
    }
  }
  return DoModal(owner);
}

int JobSelectDialog::OnInitDialog() {
  if (m_record->design != nullptr) m_record->design->GetJobList().ClearMarks();
  FillList();
  if (IsPrint()) {
    // The two scale buttons are set as opposites from the one kFit bit.
    CheckItem((m_record->options & kFit) ? kFitId : kFullScaleId);
    UncheckItem((m_record->options & kFit) ? kFullScaleId : kFitId);
    if (m_record->options & kBlackWhite)
      CheckItem(kBlackWhiteId);
    else
      UncheckItem(kBlackWhiteId);
  }
  return 0;
}

// The print dialog lists photoplot jobs as well as print jobs, so it shows display names, which
// carry the type; the other two show plain names. OnButton has to look the line up by the same
// kind of name.
void JobSelectDialog::FillList() {
  SendDlgItemMessage(m_hWnd, kJobsId, LB_RESETCONTENT, 0, 0);
  if (m_record->design == nullptr) return;
  const PCBJobList& list = m_record->design->GetJobList();
  int firstPrint = -1;
  int line = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    const PCBJob* job = list.GetAt(i);
    const std::int32_t type = job->type.Get();
    if (type != m_type && !(IsPrint() && type == PCB_JOB_PHOTOPLOT)) continue;
    AddListString(kJobsId, IsPrint() ? DisplayName(job).c_str() : job->GetName());
    if (firstPrint < 0 && type == PCB_JOB_PRINT) firstPrint = line;
    ++line;
  }
  if (line > 0) SetListCurSel(kJobsId, IsPrint() && firstPrint >= 0 ? firstPrint : 0);
}

void JobSelectDialog::StorePrintOptions() {
  if (!IsPrint()) return;
  // Clears just these two bits, so a kPrintView set by the caller a moment earlier is kept.
  m_record->options &= ~(kFit | kBlackWhite);
  if (IsItemChecked(kFitId) != 0) m_record->options |= kFit;
  if (IsItemChecked(kBlackWhiteId) != 0) m_record->options |= kBlackWhite;
  if (m_record->design == nullptr) return;
  PCBCamSettings& cam = m_record->design->GetCamSettings();
  // The design's CAM flags follow the record, and the defaults are saved from them, so the next
  // opening starts with the same choices. Without a design only the record changes.
  cam.flags &= ~static_cast<std::uint32_t>(PCB_CAM_PRN_BW | PCB_CAM_PRN_FIT);
  if (m_record->options & kBlackWhite) cam.flags |= PCB_CAM_PRN_BW;
  if (m_record->options & kFit) cam.flags |= PCB_CAM_PRN_FIT;
  cam.SavePrintToIni();
}

int JobSelectDialog::OnButton(int id) {
  switch (id) {
    case IDCANCEL: return 1;
    case IDOK: {
      const LRESULT line = GetListCurSel(kJobsId);
      const std::string text = line >= 0 ? ListText(m_hWnd, kJobsId, static_cast<int>(line)) : std::string();
      // Stays null when no line is selected; OK closes the dialog all the same, so the caller has
      // to allow for no job.
      m_record->chosen = nullptr;
      if (m_record->design != nullptr && !text.empty()) {
        const PCBJobList& list = m_record->design->GetJobList();
        m_record->chosen = IsPrint() ? list.FindByDisplayName(text.c_str()) : list.FindByName(text.c_str());
      }
      StorePrintOptions();
      return 1;
    }
    case kPrintViewId:
      // The caller tells this ending from an ordinary OK by kPrintView together with a null job.
      // The result is set and the dialog ended here, hence the 0 returned.
      m_record->options |= kPrintView;
      m_record->chosen = nullptr;
      StorePrintOptions();
      m_result = IDOK;
      EndOk();
      return 0;
    case kJobSetupId: {
      const LRESULT line = GetListCurSel(kJobsId);
      JobSetupDialog setup(m_record);
      if (line >= 0) setup.SetInitialJob(ListText(m_hWnd, kJobsId, static_cast<int>(line)).c_str());
      setup.DoModal(m_hWnd);
      // The set-up may have replaced the design's job list, so the lines are read afresh and the
      // selection falls back to the default one.
      FillList();
      return 0;
    }
    case kToolsId: {
      CDrillToolsRecord tools;
      // The tools dialog gets the design through its own record. Without a dialog runner the
      // button does nothing.
      tools.design = m_record->design;
      if (m_record->dialogs != nullptr) m_record->dialogs->RunDialog(CDrillToolsRecord::kTemplate, &tools);
      return 0;
    }
    case kAperturesId: RunApertures(); return 0;
    case kPlotFormatId:
    case kDrillFormatId: {
      if (m_record->design == nullptr || m_record->dialogs == nullptr) return 0;
      PCBCamFormatRecord format;
      // A pointer, because the format dialogs edit the CAM settings in place.
      format.cam = &m_record->design->GetCamSettings();
      m_record->dialogs->RunDialog(id == kPlotFormatId ? kPhotoplotFormatTemplate : kDrillFormatTemplate, &format);
      return 0;
    }
    case kPrinterId:
      if (m_record->dialogs != nullptr) m_record->dialogs->RunDialog(kPrinterSetupTemplate, m_record);
      return 0;
    default: return 0;
  }
}

// The aperture set-up works on the layout's usages and a copy of the
// design's definitions; the design takes the copy back only after OK.
void JobSelectDialog::RunApertures() {
  EditDesignApertures(m_record->design, m_record->units, m_record->dialogs);
}

// ----------------------------------------------------------- JobSetupDialog

JobSetupDialog::JobSetupDialog(PCBJobDialogRecord* record) : m_record(record) {
  SetTemplate(kJobSetupTemplate);
  m_helpId = kHelpId;
  if (record->design != nullptr) {
    // The working copy that all edits go to. Accept moves it into the design; on Cancel it dies
    // with the dialog.
    m_work = std::make_unique<PCBJobList>(record->design->GetJobList());
    m_table = record->design->GetLayerTable();
  } else {
    m_work = std::make_unique<PCBJobList>();
  }
}

// Defined here, where PCBJobList is a complete type, as deleting the working list requires.
JobSetupDialog::~JobSetupDialog() = default;

void JobSetupDialog::SetInitialJob(const char* text) { m_initial = text != nullptr ? text : ""; }

PCBUnits* JobSetupDialog::Units() const {
  return m_record->units != nullptr ? m_record->units : GetBoardUnits();
}

void JobSetupDialog::Enable(int id, bool on) {
  if (on)
    EnableItem(id);
  else
    DisableItem(id);
}

int JobSetupDialog::OnInitDialog() {
  // Measured once at opening and kept for OnDrawItem, which uses it for each line of the layer
  // list.
  m_geometry = OutputLayerLineGeometry();
  char unit[32] = "";
  Units()->GetUnitName(unit, sizeof unit);
  for (int id : {kOriginLabelId, kCentreLabelId}) {
    char form[128] = "";
    GetItemText(id, form, sizeof form);
    const std::string text(form);
    const std::size_t at = text.find("%s");
    // The unit is spliced in as plain text rather than through a format call: "Origin (%s)" with
    // the unit "mm" becomes "Origin (mm)". A label without %s is left alone.
    if (at != std::string::npos) SetItemText(id, (text.substr(0, at) + unit + text.substr(at + 2)).c_str());
  }
  FillJobs();
  if (!m_initial.empty()) {
    // The suffix is cut from both sides of the comparison, since the select dialog passes a
    // display name for print and a plain name for the other types.
    const std::string wanted = WithoutJobTypeSuffix(m_initial);
    const int count = static_cast<int>(GetListCount(kJobsId));
    for (int i = 0; i < count; ++i)
      if (WithoutJobTypeSuffix(ListText(m_hWnd, kJobsId, i)) == wanted) {
        SelectOnlyLine(i);
        break;
      }
    // Selecting a line by message sends no notification, so the details have to be refreshed by
    // hand.
    ShowSelection();
  }
  return 0;
}

void JobSetupDialog::SelectOnlyLine(int index) {
  // The list allows several selected lines, so the old ones must be cleared first. A negative
  // index, as from a failed search, leaves nothing selected.
  SetListSelAll(kJobsId, FALSE);
  if (index >= 0) SelectListItem(kJobsId, index);
}

void JobSetupDialog::FillJobs() {
  SendDlgItemMessage(m_hWnd, kJobsId, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < m_work->GetCount(); ++i) AddListString(kJobsId, DisplayName(m_work->GetAt(i)).c_str());
  // Resetting the list loses its selection; the marks bring it back. New and copied jobs are
  // marked before the refill and so come up selected.
  for (int i = 0; i < m_work->GetCount(); ++i)
    if (m_work->GetAt(i)->flags & PCBJob::kMark) SelectListItem(kJobsId, i);
  ShowSelection();
}

// Goes from line text to name to job, which is why names in the working list have to stay unique.
// The pointers are good only as long as the jobs stay in m_work.
std::vector<PCBJob*> JobSetupDialog::SelectedJobs() {
  std::vector<PCBJob*> jobs;
  for (int line : SelectedLines(m_hWnd, kJobsId))
    if (PCBJob* job = m_work->FindByName(WithoutJobTypeSuffix(ListText(m_hWnd, kJobsId, line)).c_str()))
      jobs.push_back(job);
  return jobs;
}

// Rebuilds the lower half of the dialog from the selected lines. Exactly one line makes that job
// the current one; none or several clear the name and settings, while copy, delete and export need
// just one line or more. No page is current afterwards until one is chosen.
void JobSetupDialog::ShowSelection() {
  for (int id : {IDOK, IDCANCEL, kNewJobId, kImportId}) EnableItem(id);
  const std::vector<int> lines = SelectedLines(m_hWnd, kJobsId);
  m_job = nullptr;
  m_page = nullptr;
  if (lines.size() == 1)
    m_job = m_work->FindByName(WithoutJobTypeSuffix(ListText(m_hWnd, kJobsId, lines[0])).c_str());
  // Setting an edit's text sends a change command back through OnCommand. While this count is
  // above zero, such commands neither commit the name nor store the fields. It is a count, not a
  // flag, because ShowSettings and ClearSettings raise it again inside this block.
  ++m_showing;
  if (m_job != nullptr) {
    EnableItem(kNameId);
    SetItemText(kNameId, m_job->GetName());
    ShowSettings();
    FillPages();
  } else {
    SetItemText(kNameId, "");
    DisableItem(kNameId);
    ClearSettings();
  }
  --m_showing;
  UpdatePageControls();
  for (int id : {kCopyId, kDeleteJobId, kExportId}) Enable(id, !lines.empty());
}

void JobSetupDialog::ShowSettings() {
  for (int id : {kTypeLabelId, 1205, 1206, 1207, 1208, 1209, kOriginLabelId, kCentreLabelId, kSettingsGroupId})
    EnableItem(id);
  // The combo is filled from a copy; the job's type changes only in TypeChosen.
  PCBJobType type = m_job->type;
  FillEnumCombo(type, kTypeId);
  EnableItem(kTypeId);
  const PCBPlacement& t = m_job->translation;
  PCBUnits* units = Units();
  const struct {
    int id;
    double value;
  } fields[] = {{kOriginXId, units->ToUserUnits(t.dx)}, {kOriginYId, units->ToUserUnits(t.dy)},
                {kCentreXId, units->ToUserUnits(t.orgx)}, {kCentreYId, units->ToUserUnits(t.orgy)},
                {kScaleId, t.s}};
  ++m_showing;
  for (const auto& field : fields) {
    char text[64] = "";
    // Up to six significant digits without trailing zeros: a scale of 1 shows as "1", not
    // "1.000000".
    std::snprintf(text, sizeof text, "%g", field.value);
    SetItemText(field.id, text);
    EnableItem(field.id);
  }
  --m_showing;
  EnableItem(kRotateId);
  // A turn by any angle shows the box ticked. The angle itself is rewritten only when the box is
  // clicked, so a job turned by 180 keeps it while other fields are edited.
  if (std::fabs(t.a) > kNoRotation)
    CheckItem(kRotateId);
  else
    UncheckItem(kRotateId);
}

void JobSetupDialog::ClearSettings() {
  for (int id : {kTypeLabelId, 1205, 1206, 1207, 1208, 1209, kOriginLabelId, kCentreLabelId, kSettingsGroupId})
    DisableItem(id);
  // An index of -1 takes the selection away, so the combo does not go on showing the last job's
  // type.
  SendDlgItemMessage(m_hWnd, kTypeId, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  DisableItem(kTypeId);
  ++m_showing;
  for (int id : {kOriginXId, kOriginYId, kCentreXId, kCentreYId, kScaleId}) {
    SetItemText(id, "");
    DisableItem(id);
  }
  --m_showing;
  UncheckItem(kRotateId);
  DisableItem(kRotateId);
}

void JobSetupDialog::UpdatePageControls() {
  // The controls form two levels: a job enables the page list and New Page, a page enables its
  // layers and Delete Page.
  const bool job = m_job != nullptr;
  const bool page = job && m_page != nullptr;
  for (int id : {kPageLabelId, kPagesGroupId, kPagesId, kNewPageId}) Enable(id, job);
  for (int id : {kDeletePageId, kLayersLabelId, kLayersId}) Enable(id, page);
  if (!page) SendDlgItemMessage(m_hWnd, kLayersId, LB_RESETCONTENT, 0, 0);
  if (!job) SendDlgItemMessage(m_hWnd, kPagesId, LB_RESETCONTENT, 0, 0);
  // Drill jobs have no object classes. This part can only switch the class boxes off; ShowClasses
  // switches them on and is therefore called first.
  if (!page || m_job->type.Get() == PCB_JOB_DRILL) {
    DisableItem(kFilterGroupId);
    for (int id = kFirstClassId; id <= kLastClassId; ++id) {
      UncheckItem(id);
      DisableItem(id);
    }
  }
}

void JobSetupDialog::FillPages() {
  SendDlgItemMessage(m_hWnd, kPagesId, LB_RESETCONTENT, 0, 0);
  if (m_job == nullptr) return;
  // Sorted before listing, so that the lines follow the page order.
  m_job->SortPages();
  for (int i = 0; i < m_job->GetPageCount(); ++i) {
    char text[16] = "";
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_job->GetPage(i)->number));
    AddListString(kPagesId, text);
  }
  int line = -1;
  if (m_page != nullptr) {
    char text[16] = "";
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_page->number));
    // The current page is found again by the number shown on its line. With no current page the
    // index stays -1, which clears the selection.
    line = FindExact(m_hWnd, kPagesId, text);
  }
  SetListCurSel(kPagesId, line);
}

void JobSetupDialog::PageChosen() {
  // The page is looked up by the number in the line's text, not by the line's index. With no line
  // selected it stays null, and the calls below empty and disable the page's controls.
  m_page = nullptr;
  const LRESULT line = GetListCurSel(kPagesId);
  if (m_job != nullptr && line >= 0)
    m_page = m_job->FindPage(std::atoi(ListText(m_hWnd, kPagesId, static_cast<int>(line)).c_str()));
  FillLayers();
  ShowClasses();
  UpdatePageControls();
}

// Lists the layers this type of job can output, then selects the ones the current page names. It
// ends in LayersChosen, so opening a page rewrites its layer list and clears the job's automatic
// flag.
void JobSetupDialog::FillLayers() {
  SendDlgItemMessage(m_hWnd, kLayersId, LB_RESETCONTENT, 0, 0);
  if (m_job == nullptr) return;
  const std::int32_t type = m_job->type.Get();
  if (m_table != nullptr)
    for (int i = 0; i < m_table->GetListCount(); ++i) {
      const PCBLayer* layer = m_table->GetListAt(i);
      if (layer == nullptr) continue;
      const std::int32_t kind = layer->GetKind();
      // Print takes all layers, drill only signal, top and bottom layers, and photoplot all but
      // the DRC and ratsnest layers.
      bool candidate = true;
      if (type == PCB_JOB_DRILL) candidate = layer->IsSignal() || kind == PCB_KIND_TOP || kind == PCB_KIND_BOTTOM;
      if (type == PCB_JOB_PHOTOPLOT) candidate = kind != PCB_KIND_DRC && kind != PCB_KIND_RATSNEST;
      if (candidate) AddListString(kLayersId, layer->GetName());
    }
  EnableItem(kNewPageId);
  Enable(kDeletePageId, m_page != nullptr);
  if (m_page == nullptr) {
    DisableItem(kLayersId);
    DisableItem(kLayersLabelId);
    return;
  }
  // A page without a number is taken out and appended again to get one.
  if (m_page->number <= 0 && m_job->RemovePage(m_page) == 0) m_job->AddPage(m_page);
  // The page may just have got a new number, so the page list is filled again before the layers
  // are selected.
  FillPages();
  SetListSelAll(kLayersId, FALSE);
  for (const std::string& name : m_page->layers) {
    const int line = FindExact(m_hWnd, kLayersId, name.c_str());
    // A name without a line is not selected and so drops out of the page below: a ratsnest layer,
    // for example, after a print job has been changed to photoplot. The loop must end before
    // LayersChosen clears this same vector.
    if (line >= 0) SelectListItem(kLayersId, line);
  }
  // The page keeps only the layers its job's kind can output, taken as the
  // user's choice.
  LayersChosen();
}

void JobSetupDialog::ShowClasses() {
  if (m_job == nullptr || m_page == nullptr || m_job->type.Get() == PCB_JOB_DRILL) return;
  EnableItem(kFilterGroupId);
  for (int id = kFirstClassId; id <= kLastClassId; ++id) {
    // Each box has its own entry, so 205 reads kClassBits[3], which is 0x10. The last box stands
    // for several classes and is shown by a single bit of them.
    const std::uint32_t bit = id == kLastClassId ? kOtherShownBit : kClassBits[id - kFirstClassId];
    EnableItem(id);
    if (m_page->filter & bit)
      CheckItem(id);
    else
      UncheckItem(id);
  }
}

void JobSetupDialog::ClassClicked(int id) {
  if (m_job == nullptr) return;
  // Cleared even when no page is current, as in NewPage and DeletePage.
  m_job->flags &= ~PCBJob::kAutomatic;
  if (m_page == nullptr) return;
  // The last box sets or clears its whole group of bits here, although ShowClasses tests only one
  // of them. Bits of the other boxes are kept.
  const std::uint32_t bits = kClassBits[id - kFirstClassId];
  std::uint32_t word = m_page->filter;
  if (IsItemChecked(id) != 0)
    word |= bits;
  else
    word &= ~bits;
  m_page->SetFilter(word);
}

// Stores all five fields at once, whichever one changed, converted back to board units.
// rotateClicked tells a click on the rotate box from typing in a field.
void JobSetupDialog::SettingsEdited(int rotateClicked) {
  if (m_job == nullptr) return;
  m_job->flags &= ~PCBJob::kAutomatic;
  // Starts from a copy, so what the dialog does not show, and the rotation when it was not
  // clicked, goes back unchanged.
  PCBPlacement t = m_job->translation;
  PCBUnits* units = Units();
  t.dx = units->FromUserUnits(EditNumber(m_hWnd, kOriginXId));
  t.dy = units->FromUserUnits(EditNumber(m_hWnd, kOriginYId));
  t.orgx = units->FromUserUnits(EditNumber(m_hWnd, kCentreXId));
  t.orgy = units->FromUserUnits(EditNumber(m_hWnd, kCentreYId));
  t.s = EditNumber(m_hWnd, kScaleId);
  // The box knows two states, so a click replaces any other angle by 90 or 0.
  if (rotateClicked) t.a = IsItemChecked(kRotateId) != 0 ? 90.0 : 0.0;
  m_job->SetTranslation(t);
}

void JobSetupDialog::StoreLayers() {
  if (m_page == nullptr) return;
  m_page->layers.clear();
  // The page takes the layers in the order of the list lines, not in the order they were clicked.
  for (int line : SelectedLines(m_hWnd, kLayersId)) m_page->layers.push_back(ListText(m_hWnd, kLayersId, line));
}

void JobSetupDialog::LayersChosen() {
  if (m_job == nullptr) return;
  m_job->flags &= ~PCBJob::kAutomatic;
  StoreLayers();
}

// Renames the current job to the typed text and rebuilds the lines, which show the name. OnCommand
// calls it before nearly every other action, so the usual case is the early return for an
// unchanged name. An empty field also leaves the old name.
void JobSetupDialog::CommitName() {
  if (m_job == nullptr) return;
  char name[kNameRoom] = "";
  GetItemText(kNameId, name, sizeof name);
  if (name[0] == '\0' || std::strcmp(name, m_job->GetName()) == 0) return;
  m_work->MakeUniqueName(name, static_cast<int>(sizeof name) - 1);  // a rename numbers within 99
  PCBJob* job = m_job;
  job->SetName(name);
  SendDlgItemMessage(m_hWnd, kJobsId, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < m_work->GetCount(); ++i) AddListString(kJobsId, DisplayName(m_work->GetAt(i)).c_str());
  // The job is found again by its new display name, because the reset has dropped the selection.
  SelectOnlyLine(FindExact(m_hWnd, kJobsId, DisplayName(job).c_str()));
  ShowSelection();
}

void JobSetupDialog::TypeChosen() {
  if (m_job == nullptr) return;
  m_job->flags &= ~PCBJob::kAutomatic;
  PCBJobType type = m_job->type;
  // The type is read into a copy and stored only if the combo gave a value.
  if (ReadEnumCombo(type, kTypeId) != 0) m_job->type = type;
  // Taken before the reset, which clears the selection. The lines must be rebuilt because they
  // show the type; the order of jobs does not change, so the old index still fits.
  const std::vector<int> lines = SelectedLines(m_hWnd, kJobsId);
  const int first = lines.empty() ? -1 : lines[0];
  SendDlgItemMessage(m_hWnd, kJobsId, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < m_work->GetCount(); ++i) AddListString(kJobsId, DisplayName(m_work->GetAt(i)).c_str());
  SelectOnlyLine(first);
  ShowSelection();
}

void JobSetupDialog::NewJob() {
  auto* job = new PCBJob(m_work.get(), 1);
  m_work->AddJob(job, 1);
  // Marks of the earlier selection go first, so that FillJobs selects the new job alone.
  m_work->ClearMarks();
  job->flags |= PCBJob::kMark;
  FillJobs();
}

void JobSetupDialog::CopyJobs() {
  // The sources are collected before anything is added. Afterwards the copies are marked instead
  // of them, so a second Copy would copy the copies.
  const std::vector<PCBJob*> sources = SelectedJobs();
  m_work->ClearMarks();
  for (PCBJob* source : sources) {
    auto* copy = new PCBJob(*source, m_work.get(), 1);
    m_work->AddJob(copy, 1);
    copy->flags |= PCBJob::kMark;
  }
  FillJobs();
}

void JobSetupDialog::DeleteJobs() {
  for (PCBJob* job : SelectedJobs())
    if (m_work->Remove(job) == 0) delete job;
  // The current job may be one of those just deleted, so both pointers go before the lists are
  // filled again.
  m_job = nullptr;
  m_page = nullptr;
  m_work->ClearMarks();
  FillJobs();
}

void JobSetupDialog::NewPage() {
  if (m_job == nullptr) return;
  m_job->flags &= ~PCBJob::kAutomatic;
  auto* page = new PCBJobPage();
  m_job->AddPage(page);
  // Set before the lists are filled, because FillPages selects the current page and FillLayers
  // shows its layers.
  m_page = page;
  FillPages();
  FillLayers();
  ShowClasses();
  UpdatePageControls();
}

// Removes the current page and moves on to its neighbour: the following line, or the previous one
// at the end. With pages 1, 2, 3, deleting 2 goes to 3, and deleting 3 goes to 2.
void JobSetupDialog::DeletePage() {
  if (m_job == nullptr) return;
  m_job->flags &= ~PCBJob::kAutomatic;
  if (m_page == nullptr) return;
  char text[16] = "";
  std::snprintf(text, sizeof text, "%d", static_cast<int>(m_page->number));
  const int line = FindExact(m_hWnd, kPagesId, text);
  const int count = static_cast<int>(GetListCount(kPagesId));
  int neighbour = line + 1 < count ? line + 1 : line - 1;
  // For the only page, -1 is raised to 0, the page's own line. Its number is looked up after the
  // removal.
  if (neighbour < 0) neighbour = 0;
  // The neighbour's number is read from the list now, while the lines still match the job's pages.
  const std::string next = neighbour < count ? ListText(m_hWnd, kPagesId, neighbour) : std::string();
  if (m_job->RemovePage(m_page) == 0) delete m_page;
  m_page = next.empty() ? nullptr : m_job->FindPage(std::atoi(next.c_str()));
  FillPages();
  FillLayers();
  ShowClasses();
  UpdatePageControls();
}

void JobSetupDialog::AutoJobs() {
  // The generator adds to the working list, so these jobs reach the design only if the set-up
  // itself ends with OK.
  JobAutoDialog dialog(m_work.get(), m_record);
  if (dialog.DoModal(m_hWnd) == IDOK) FillJobs();
}

void JobSetupDialog::ExportJobs() {
  // Pointers are kept over the file dialog, and the marks are set only after a file has been
  // chosen. The export takes the jobs from the working list, with edits not yet given to the
  // design.
  const std::vector<PCBJob*> jobs = SelectedJobs();
  if (jobs.empty() || m_record->dialogs == nullptr) return;
  CFileChoiceRecord choice;
  choice.kind = kJobFileKind;
  choice.titleId = kTitleExportJobs;
  choice.mode = kFileChoiceSave;
  if (m_record->dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) != IDOK || choice.path.empty()) return;
  // The export writes the marked jobs: the selected lines' ones.
  m_work->ClearMarks();
  for (PCBJob* job : jobs) job->flags |= PCBJob::kMark;
  const int rc = m_work->ExportMarked(choice.path.c_str());
  // A write that did not reach the disk is 801; any file that could not be
  // made (no folder, no temporary beside it, no rename) is 805.
  if (rc != 0)
    BoardDiagReporter().ReportError(rc == FILE_ERR_DISK_FULL ? FILE_ERR_DISK_FULL : FILE_ERR_CANNOT_OPEN,
                                    choice.path.c_str());
}

void JobSetupDialog::ImportJobs() {
  if (m_record->dialogs == nullptr) return;
  CFileChoiceRecord choice;
  choice.kind = kJobFileKind;
  choice.titleId = kTitleImportJobs;
  choice.mode = kFileChoiceExisting;
  if (m_record->dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) != IDOK || choice.path.empty()) return;
  int removed = 0;
  // A failed import ends here and leaves the lines and the current job on show. Otherwise the
  // pointers are dropped first, since the import has changed the list they point into.
  if (m_work->Import(choice.path.c_str(), &removed) != 0) return;
  m_job = nullptr;
  m_page = nullptr;
  SayJobsRemoved(removed);
  FillJobs();
}

void JobSetupDialog::SayJobsRemoved(int removed) {
  if (removed > 0) ShowInfo(StringTableText(kTextJobsWithoutPages, 256), m_hWnd);
}

int JobSetupDialog::Accept() {
  // Dropped first, because the next step may take the current job out of the list.
  m_job = nullptr;
  m_page = nullptr;
  // Jobs without pages are removed before the hand-over, so the design does not receive them; the
  // user is told if there were any.
  SayJobsRemoved(m_work->RemoveEmptyJobs());
  if (m_record->design != nullptr) m_record->design->SetJobList(std::move(m_work));
  // The move leaves m_work empty, and the other methods use it without a test, so a fresh list
  // takes its place for commands that still arrive while the dialog closes.
  m_work = std::make_unique<PCBJobList>();
  return 1;
}

int JobSetupDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // The layer list is the only one drawn here; 0 leaves other controls to the caller.
  if (id != kLayersId) return 0;
  return DrawLayerListLine(item, m_geometry, m_table);
}

// Receives the control notifications, commits a typed name first, and then sends the command to
// its handler. Because of that order, OK, Copy and Export work with the name as typed. Ids not
// handled here go to the base class.
int JobSetupDialog::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  // A name typed is taken before anything else acts on the job.
  if (id != kNameId && m_job != nullptr && !m_showing) CommitName();
  switch (id) {
    case kJobsId: ShowSelection(); return 0;
    case kPagesId:
      // The list sends other codes too, such as for focus changes, and acting on those would
      // reload the page.
      if (code == LBN_SELCHANGE) PageChosen();
      return 0;
    case kLayersId: LayersChosen(); return 0;
    case kTypeId:
      // Sent when the user has settled on an entry, so moving through the open list does not
      // change the job.
      if (code == CBN_SELENDOK) TypeChosen();
      return 0;
    case kOriginXId:
    case kOriginYId:
    case kCentreXId:
    case kCentreYId:
    case kScaleId:
      // Skips the changes ShowSettings makes itself. Without the test, filling the first field
      // would store the others while they still show the previous job.
      if (!m_showing) SettingsEdited(0);
      return 0;
    case kNameId: return 0;
    default: break;
  }
  if (id >= kFirstClassId && id <= kLastClassId) {
    ClassClicked(id);
    return 0;
  }
  if (id == kRotateId) {
    SettingsEdited(1);
    return 0;
  }
  return CDlgBase::OnCommand(id, wParam);
}

// Only OK and Cancel return 1 and let the dialog end; the other buttons act on the working list
// and return 0.
int JobSetupDialog::OnButton(int id) {
  switch (id) {
    case IDCANCEL: return 1;
    case IDOK: return Accept();
    case kAutoId: AutoJobs(); return 0;
    case kNewJobId: NewJob(); return 0;
    case kCopyId: CopyJobs(); return 0;
    case kDeleteJobId: DeleteJobs(); return 0;
    case kImportId: ImportJobs(); return 0;
    case kExportId: ExportJobs(); return 0;
    case kNewPageId: NewPage(); return 0;
    case kDeletePageId: DeletePage(); return 0;
    default: return 0;
  }
}
