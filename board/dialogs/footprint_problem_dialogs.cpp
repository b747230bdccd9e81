/*
 * These dialogs put right the components of a design whose footprint has a problem. A common base
 * shows the package and its components, keeps the box for going on to the next problem, and ends
 * the dialog. One dialog serves kinds 1 to 3, the other offers a package's alternate footprints. A
 * fix goes through the design's ReplaceFootprintOfComponents; on success AfterFix looks for
 * remaining problems and Finish closes, while a refusal leaves the dialog open. Creating a
 * footprint differs: it records the new name with the design and ends with a result of its own.
 */
#include "board/dialogs/footprint_problem_dialogs.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <sstream>

#include "board/dialogs/new_footprint_dialog.h"
#include "board/model/board_settings.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_design.h"
#include "common/msgbox.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The texts of the dialogs (footprint_problem_dialogs.kres).
constexpr unsigned kAllResolved = 27241;         // "All footprint problems have been resolved."
constexpr unsigned kAcceptFailed = 27540;        // "There is a problem with accepting ..."
constexpr unsigned kNoDefinition = 10153;        // "No footprint definition found: "
constexpr unsigned kReplaceFailed = 27542;       // "Failed to replace with footprint: "
constexpr unsigned kUnknownPackage = 27543;      // "Cannot identify package: "
constexpr unsigned kReplaceNewName = 27544;      // "There already is a new footprint name '%s' ..."
constexpr unsigned kValidFootprint = 27545;      // "There already is a valid footprint: "
constexpr unsigned kStoreFailed = 27546;         // "A problem was encounterd while storing ..."
// Room of the question's text.
constexpr int kQuestionRoom = 512;

// Room of a combo line and of a package type's name.
constexpr int kLineRoom = 256;
constexpr int kTypeNameRoom = 100;

// Whether any live component of the design still has a footprint problem
// (nothing is reported on the way).
bool ProblemsRemain(PCBDesign* design) { return design->ReportFootprintProblems(0, 1); }

}  // namespace

FootprintProblemBase::FootprintProblemBase(PCBDesign* design, PCBItemContext* ctx, const std::string& package,
                                           const std::vector<std::string>& components)
    : m_design(design), m_ctx(ctx), m_package(package), m_components(components) {}

// One record for all dialogs derived from this base, so each opens where the previous one was
// closed, whatever the kind of problem. It lasts for the run of the program.
DlgPosition& FootprintProblemBase::SavedPosition() {
  static DlgPosition position;
  return position;
}

DlgPosition* FootprintProblemBase::GetPositionRecord() { return &SavedPosition(); }

void FootprintProblemBase::ShowProblem() {
  for (const std::string& refdes : m_components) AddListString(kComponentsId, refdes.c_str());
  SetItemText(kPackageId, m_package.c_str());
  if (g_processNextFindInDesign.m_value) CheckItem(kContinueId);
}

// To be called after a successful replacement and before Finish, as it reads the box from the open
// window and uses that window as the parent of its message. With problems left it moves on to the
// next message if the box is checked; with none left it says so.
void FootprintProblemBase::AfterFix() {
  if (m_design == nullptr) return;
  if (ProblemsRemain(m_design)) {
    if (IsItemChecked(kContinueId)) m_design->LocateNextMessage();
  } else {
    MsgBoxInfoId(kAllResolved, 0, m_hWnd);
  }
}

void FootprintProblemBase::StoreContinueBox() {
  const int checked = IsItemChecked(kContinueId) ? 1 : 0;
  // The setting is marked changed on a real difference alone, so closing the dialog with the box
  // untouched leaves the mark as it was.
  if (checked != g_processNextFindInDesign.m_value) {
    g_processNextFindInDesign.m_value = checked;
    g_processNextFindInDesign.m_changed = 1;
  }
}

// Ends the dialog from a button. The caller's result goes into m_result, since EndDialog gets 1 in
// each case. The box and the position are read first, while the window still exists. The 0
// returned is meant to be handed on by the button handler.
int FootprintProblemBase::Finish(int result) {
  StoreContinueBox();
  m_result = result;
  int left = 0, top = 0;
  GetPosition(&left, &top);
  SavedPosition().left = left;
  SavedPosition().top = top;
  EndDialog(m_hWnd, 1);
  return 0;
}

int FootprintProblemBase::OnCommand(int id, WPARAM) {
  // Close ends through the frame, which saves the position and answers 2.
  if (id == IDCANCEL) StoreContinueBox();
  return -1;
}

// The buttons both dialogs share. Next moves to the next message whatever the box says and ends as
// cancelled, because nothing was replaced; other ids answer 1.
int FootprintProblemBase::NextOrClose(int id) {
  if (id == kNextId) {
    if (m_design != nullptr) m_design->LocateNextMessage();
    return Finish(IDCANCEL);
  }
  return 1;
}

// --- kinds 1 to 3

FootprintProblemDialog::FootprintProblemDialog(PCBDesign* design, PCBItemContext* ctx, int kind,
                                               const std::string& package,
                                               const std::vector<std::string>& components,
                                               CCommandDialogs* dialogs,
                                               PcbFootprintBrowserDialog::StatisticsReport statistics)
    : FootprintProblemBase(design, ctx, package, components),
      m_kind(kind),
      m_dialogs(dialogs),
      m_statistics(std::move(statistics)) {
  static const char* const kTemplates[3] = {"DLG_FIX_FP_ERROR1", "DLG_FIX_FP_ERROR2", "DLG_FIX_FP_ERROR3"};
  // A kind outside 1 to 3 falls back to the first template and its help page, which keeps the
  // index within the arrays: kind 3 gives index 2, kind 7 gives 0. m_kind keeps the value passed
  // in.
  const int index = kind >= 1 && kind <= 3 ? kind - 1 : 0;
  SetTemplate(kTemplates[index]);
  m_helpId = kHelpIds[index];
}

int FootprintProblemDialog::OnInitDialog() {
  ShowProblem();
  // Accepting the package's own name as the footprint is offered for kind 1 alone; OnButton tests
  // the kind again before it calls Accept.
  if (m_kind != 1) HideItem(kAcceptId);
  return 0;
}

int FootprintProblemDialog::OnButton(int id) {
  if (id == kAcceptId && m_kind == 1) return Accept();
  if (id == kCreateId) return Create();
  if (id == kBrowseId) return Browse();
  if (id == kStatisticsId) {
    Statistics();
    return 0;
  }
  return NextOrClose(id);
}

// Lets the user pick a footprint from the design's libraries and gives it to all listed
// components. Cancelling, or ending without a loaded footprint, returns to this dialog with
// nothing changed.
int FootprintProblemDialog::Browse() {
  if (m_design == nullptr) return 0;
  PcbFootprintBrowserDialog browser(m_design, m_design->GetComponentSources().footprintLibraries, m_statistics);
  if (browser.DoModalOver(this) != IDOK || browser.SelectedFootprint() == nullptr) return 0;
  // A refused replacement has said why; the problem is still there.
  if (!m_design->ReplaceFootprintOfComponents(m_ctx, m_components, browser.SelectedFootprint(), nullptr)) return 0;
  AfterFix();
  return Finish(IDOK);
}

void FootprintProblemDialog::Statistics() {
  // The report is optional: calling an empty std::function would throw, so it is tested along with
  // the design and the package name.
  if (m_design == nullptr || m_package.empty() || !m_statistics) return;
  int error = 0;
  if (PCBFootprint* footprint = m_design->LoadLibraryFootprint(m_package.c_str(), &error)) m_statistics(footprint);
}

int FootprintProblemDialog::Accept() {
  // The package's own name names the footprint the components are to get.
  int error = 0;
  PCBFootprint* footprint = m_design != nullptr ? m_design->FindFootprint(m_package.c_str(), &error) : nullptr;
  // A footprint that can't be found and a replacement that is refused give the same warning, and
  // the dialog stays open for another way out.
  if (footprint == nullptr ||
      !m_design->ReplaceFootprintOfComponents(m_ctx, m_components, footprint, nullptr)) {
    MsgBoxWarningIdNamed(kAcceptFailed, m_package.c_str());
    return 0;
  }
  AfterFix();
  return Finish(IDOK);
}

// Settles the name and library of a footprint still to be made and records them for the
// components. No component gets a footprint here, so AfterFix isn't called, and the result
// kCreateId tells the caller apart from a finished fix.
int FootprintProblemDialog::Create() {
  std::string proposal = m_package;
  // A new name may already be recorded for this kind and package. The user then either goes on
  // with that name as the proposal or cancels and stays in this dialog; without one the package
  // name is proposed.
  const char* pending = m_design != nullptr ? m_design->PendingNewFootprintName(m_kind, m_package.c_str()) : nullptr;
  if (pending != nullptr) {
    const std::string format = StringTableText(kReplaceNewName, kQuestionRoom);
    char question[kQuestionRoom + kLineRoom] = "";
    std::snprintf(question, sizeof question, format.c_str(), pending);
    if (MsgBoxOkCancelText(question, 0, m_hWnd, 0) != MSGBOX_OK) return 0;
    proposal = pending;
  }
  NewFootprintDialog names(proposal, "", m_dialogs);
  if (names.DoModalOver(this) != IDOK) return 0;
  // Stored before the checks below, so a refused name stays in these members while the dialog is
  // open. They describe a recorded footprint once the dialog has ended with kCreateId.
  m_newName = names.FootprintName();
  m_newLibrary = names.LibraryPath().GetFullPath();
  // A footprint the libraries hold whole needs no making; one only the
  // board carries is still to be put into a library.
  int error = 0;
  PCBFootprint* existing = m_design != nullptr ? m_design->LoadLibraryFootprint(m_newName.c_str(), &error) : nullptr;
  if (existing != nullptr && existing->synthesized == 0) {
    MsgBoxWarningIdNamed(kValidFootprint, m_newName.c_str());
    return 0;
  }
  if (m_design == nullptr ||
      !m_design->RecordNewFootprint(m_kind, m_package.c_str(), m_components, m_newName.c_str())) {
    MsgBoxWarningIdNamed(kStoreFailed, nullptr);
    return 0;
  }
  return Finish(kCreateId);
}

// --- kind 4

FootprintConfirmDialog::FootprintConfirmDialog(PCBDesign* design, PCBItemContext* ctx, const std::string& package,
                                               const std::vector<std::string>& components)
    : FootprintProblemBase(design, ctx, package, components) {
  SetTemplate("DLG_FIX_FP_ERROR_4");
  m_helpId = kHelpId;
}

int FootprintConfirmDialog::OnInitDialog() {
  SetItemText(kPackageId, m_package.c_str());
  for (const std::string& refdes : m_components) AddListString(kComponentsId, refdes.c_str());
  int error = 0;
  CPackageDef* package = m_design != nullptr ? m_design->FindPackage(m_package.c_str(), nullptr, &error) : nullptr;
  if (package == nullptr) {
    MsgBoxWarningIdNamed(kUnknownPackage, m_package.c_str());
    return 0;
  }
  // A package type's name may list several footprints, separated by commas.
  StringList types;
  package->AddPkgTypeNamesTo(&types);
  // Each name becomes a line of its own, and empty pieces are dropped: a type named "A,,B" adds A
  // and B.
  for (const std::string& type : types) {
    std::stringstream names(type);
    std::string name;
    while (std::getline(names, name, ','))
      if (!name.empty()) AddComboString(kAlternatesId, name.c_str());
  }
  // The package's current type name is preselected; an empty one leaves the combo as it was
  // filled.
  char chosen[kTypeNameRoom] = "";
  package->GetTypeName(chosen, sizeof chosen, nullptr, true);
  if (chosen[0] != '\0')
    SelectComboString(kAlternatesId, chosen);
  if (g_processNextFindInDesign.m_value) CheckItem(kContinueId);
  return 0;
}

int FootprintConfirmDialog::OnButton(int id) {
  if (id == kAcceptId) return Accept();
  return NextOrClose(id);
}

// Gives the components the footprint selected in the combo. Unlike the accept of kinds 1 to 3, a
// name without a definition and a refused replacement have separate warnings, both showing the
// chosen name.
int FootprintConfirmDialog::Accept() {
  char name[kLineRoom] = "";
  GetComboSelText(kAlternatesId, name);
  int error = 0;
  PCBFootprint* footprint = m_design != nullptr ? m_design->FindFootprint(name, &error) : nullptr;
  if (footprint == nullptr) {
    MsgBoxWarningIdNamed(kNoDefinition, name);
    return 0;
  }
  // m_design needs no test here: without a design the footprint is null, and the return above has
  // been taken.
  if (!m_design->ReplaceFootprintOfComponents(m_ctx, m_components, footprint, nullptr)) {
    MsgBoxWarningIdNamed(kReplaceFailed, name);
    return 0;
  }
  AfterFix();
  return Finish(IDOK);
}
