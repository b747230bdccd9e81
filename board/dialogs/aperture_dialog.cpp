/*
 * Runs the aperture set-up on a working set that the caller owns. OnInitDialog fills both lists
 * from that set; from then on list selections and button presses go through OnButton, which runs
 * one action and then updates the enabled buttons. Actions that alter the definitions end in
 * Refresh, which rebuilds the definition list, matches the usages again and rebuilds the usage
 * list. Add and Change build their aperture from the edit area, Auto from the usages, and Import
 * swaps in a whole new list. EditDesignApertures prepares the set and hands the definitions to the
 * design after OK.
 */
#include "board/dialogs/aperture_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/no_board_window.h"
#include "board/model/pcb_units.h"
#include "board/output/aperture_collector.h"
#include "board/output/aperture_usage.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/tempfile.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"

namespace {

// Column stops of the two lists, in dialog units.
constexpr int kUsageStops[] = {48, 96, 124, 148, 176};
// Five stops serve six columns, in the order the fill methods join them: use, shape, width,
// height, angle and D code. A new column needs a stop here and a new count in OnInitDialog.
constexpr int kDefinitionStops[] = {44, 104, 132, 156, 184};
// How much of each field a list line shows.
constexpr std::size_t kWidthChars = 6;
constexpr std::size_t kHeightChars = 5;
constexpr std::size_t kAngleChars = 7;
constexpr std::size_t kDCodeChars = 5;
// How much of a length or of the unit's name the edit area shows.
constexpr int kFieldChars = 9;
constexpr char kTempPrefix[] = "adf";

std::string Text(unsigned id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

std::string Cut(std::string text, std::size_t most) {
  if (text.size() > most) text.resize(most);
  return text;
}

// The format must hold exactly one conversion for a double, as snprintf does not convert its
// argument. "%g" drops trailing zeros, so 45.0 gives "45".
std::string Printed(const char* format, double value) {
  char text[64] = "";
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Printed(const char* format, int value) {
  char text[64] = "";
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The formatted text is cut, not rounded: a length that formats as "0.0625" shows as "0.062" when
// most is 5. Only the text is shortened; the aperture keeps its full value.
std::string Length(PCBUnits* units, double inches, int most) {
  char text[64] = "";
  units->FormatLength(inches, text, sizeof text);
  return Cut(text, static_cast<std::size_t>(most));
}

std::string EnumLine(const PCBEnumValue& value) {
  char text[PCBDialog::kEnumTextSize] = "";
  return PCBDialog::EnumText(value, text);
}

// A kind outside the four cases falls back to the name of usage 0, so the column is filled for
// unknown values too.
std::string UsageKindWord(std::int32_t kind) {
  switch (kind) {
    case PCB_USAGE_FLASH: return Text(APERTURE_TEXT_PAD);
    case PCB_USAGE_LINE: return Text(APERTURE_TEXT_LINE);
    case PCB_USAGE_ARC: return Text(APERTURE_TEXT_ARC);
    case PCB_USAGE_SPOKE: return Text(APERTURE_TEXT_SPOKE);
    default: return EnumLine(ApertureUsageName(0));
  }
}

// The shape, sizes and angle columns both lists share.
std::string SizeColumns(PCBUnits* units, const PCBAperture& aperture) {
  return EnumLine(ApertureShapeName(aperture.GetShape())) + "\t" +
         Length(units, aperture.GetWidth(), static_cast<int>(kWidthChars)) + "\t" +
         Length(units, aperture.GetHeight(), static_cast<int>(kHeightChars)) + "\t" +
         Cut(Printed("%g", aperture.GetAngle()), kAngleChars);
}

}  // namespace

ApertureDialog::ApertureDialog(PCBApertureSetRecord* set) : m_set(set) {
  SetTemplate(kApertureTemplate);
  m_helpId = kHelpId;
}

PCBUnits* ApertureDialog::Units() const { return m_set->units != nullptr ? m_set->units : GetBoardUnits(); }

int ApertureDialog::OnInitDialog() {
  SetListTabStops(kUsagesId, 5, kUsageStops);
  SetListTabStops(kDefinitionsId, 5, kDefinitionStops);
  FillUsages();
  FillDefinitions();
  ApertureUsageName usage(PCB_APERTURE_DRAWN);
  FillEnumCombo(usage, kUsageId);
  ApertureShapeName shape(PCB_PAD_ROUND);
  FillEnumCombo(shape, kShapeId);
  char unit[kFieldChars + 1] = "";
  Units()->GetUnitName(unit, sizeof unit);
  SetItemText(kUnitId, unit);
  SetItemText(kUnitId2, unit);
  // Relies on the width, height, angle and D code fields having consecutive ids, 301 to 304. A
  // field given an id outside that run would not be cleared here.
  for (int id = kWidthId; id <= kDCodeId; ++id) SetItemText(id, "");
  // The buttons agree with the lists from the start, not only after the
  // first press.
  UpdateButtons();
  FocusItem(IDOK);
  return 0;
}

// Messages from the two lists end here, whatever their notification code, and everything else goes
// to the base class. The code sits in the high word of wParam.
int ApertureDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kUsagesId && id != kDefinitionsId) return CDlgBase::OnCommand(id, wParam);
  if (HIWORD(wParam) == LBN_SELCHANGE) OnButton(id);
  return 0;
}

int ApertureDialog::OnButton(int id) {
  switch (id) {
    case kUsagesId:
    case kDefinitionsId: {
      const int line = static_cast<int>(GetListCurSel(id));
      const PCBAperture* shown = nullptr;
      if (id == kUsagesId) {
        usageIndex = line;
        if (line >= 0) {
          // The two selections exclude each other: picking a line in one list clears the other
          // list and its index. Picking a usage therefore also turns Change and Delete off, since
          // UpdateButtons looks at definitionIndex.
          SetListCurSel(kDefinitionsId, -1);
          definitionIndex = -1;
          PCBApertureUsage* usage = m_set->usages != nullptr ? m_set->usages->GetAt(line) : nullptr;
          if (usage != nullptr) shown = usage->GetAperture();
        }
      } else {
        definitionIndex = line;
        if (line >= 0) {
          SetListCurSel(kUsagesId, -1);
          usageIndex = -1;
          if (m_set->definitions != nullptr) shown = m_set->definitions->GetAt(line);
        }
      }
      if (shown != nullptr) ShowAperture(*shown);
      break;
    }
    case kAutoId: Auto(); break;
    case kAddId: Add(); break;
    case kChangeId: Change(); break;
    case kDeleteId:
      // GetAt is asked first, so with no definition selected (index -1) nothing is removed.
      if (m_set->definitions != nullptr && m_set->definitions->GetAt(definitionIndex) != nullptr)
        m_set->definitions->RemoveAt(definitionIndex);
      // The old line number means nothing once the list has been rebuilt, and a stale one would
      // leave Change and Delete enabled for another definition.
      definitionIndex = -1;
      Refresh();
      break;
    case kExportId: Export(); break;
    case kImportId: Import(); break;
    default: break;
  }
  UpdateButtons();
  return 1;
}

void ApertureDialog::FillUsages() {
  SendDlgItemMessage(m_hWnd, kUsagesId, LB_RESETCONTENT, 0, 0);
  if (m_set->usages == nullptr) return;
  for (int i = 0; i < m_set->usages->GetCount(); ++i) {
    const PCBApertureUsage* usage = m_set->usages->GetAt(i);
    const PCBAperture* aperture = usage->GetAperture();
    if (aperture == nullptr) continue;
    const int dCode = aperture->GetDCode();
    // D code 0 means that no definition serves the usage, and its column stays empty. A usage
    // served by D code 12 ends in "12".
    const std::string line = UsageKindWord(usage->GetKind()) + "\t" + SizeColumns(Units(), *aperture) + "\t" +
                             (dCode != 0 ? Cut(Printed("%d", dCode), kDCodeChars) : std::string());
    AddListString(kUsagesId, line.c_str());
  }
}

void ApertureDialog::FillDefinitions() {
  SendDlgItemMessage(m_hWnd, kDefinitionsId, LB_RESETCONTENT, 0, 0);
  if (m_set->definitions == nullptr) return;
  for (int i = 0; i < m_set->definitions->GetCount(); ++i) {
    const PCBAperture* aperture = m_set->definitions->GetAt(i);
    const std::string line = EnumLine(ApertureUsageName(aperture->GetUsage())) + "\t" +
                             SizeColumns(Units(), *aperture) + "\t" +
                             Cut(Printed("%d", static_cast<int>(aperture->GetDCode())), kDCodeChars);
    AddListString(kDefinitionsId, line.c_str());
  }
}

// Must follow every change to the definitions. The order matters: the usage lines show D codes, so
// the matching has to run before FillUsages or they would show the old ones.
void ApertureDialog::Refresh() {
  FillDefinitions();
  if (m_set->usages != nullptr) MatchUsagesToDefinitions(m_set->usages, m_set->definitions.get());
  FillUsages();
  SetListCurSel(kUsagesId, -1);
  SetListCurSel(kDefinitionsId, -1);
}

// Auto needs at least one usage, Change and Delete a selected definition, and Export at least one
// definition. Add and Import are left as they are.
void ApertureDialog::UpdateButtons() {
  auto enable = [this](int id, bool on) {
    if (on)
      EnableItem(id);
    else
      DisableItem(id);
  };
  enable(kAutoId, m_set->usages != nullptr && m_set->usages->GetCount() > 0);
  enable(kChangeId, definitionIndex >= 0);
  enable(kDeleteId, definitionIndex >= 0);
  enable(kExportId, m_set->definitions != nullptr && m_set->definitions->GetCount() > 0);
}

// Fills the same fields that ReadEditArea reads, so Add and Change work from the text on display
// and not from the aperture that was selected.
void ApertureDialog::ShowAperture(const PCBAperture& aperture) {
  ShowEnumValue(ApertureUsageName(aperture.GetUsage()), kUsageId);
  ShowEnumValue(ApertureShapeName(aperture.GetShape()), kShapeId);
  SetItemText(kWidthId, Length(Units(), aperture.GetWidth(), kFieldChars).c_str());
  SetItemText(kHeightId, Length(Units(), aperture.GetHeight(), kFieldChars).c_str());
  SetItemText(kAngleId, Printed("%g", aperture.GetAngle()).c_str());
  SetItemText(kDCodeId, Printed("%d", static_cast<int>(aperture.GetDCode())).c_str());
}

// Builds a new aperture that the caller owns, without touching the lists. It starts with D code 0
// and gets the typed one last. atof and atoi give 0 for text that is no number, so an unreadable
// angle becomes 0 and an unreadable D code is refused later by WarnNoDCode.
std::unique_ptr<PCBAperture> ApertureDialog::ReadEditArea() {
  ApertureUsageName usage(0);
  ReadEnumCombo(usage, kUsageId);
  ApertureShapeName shape(0);
  ReadEnumCombo(shape, kShapeId);
  const double width = ReadLengthItem(kWidthId, *Units());
  const double height = ReadLengthItem(kHeightId, *Units());
  char text[64] = "";
  GetItemText(kAngleId, text, sizeof text);
  const double angle = std::atof(text);
  // The constructor normalises.
  auto aperture = std::make_unique<PCBAperture>(0, usage.Get(), shape.Get(), height, width, angle);
  // The buffer still holds the angle. Clearing it keeps an angle of "45" from being taken for D
  // code 45 if the next read writes nothing.
  text[0] = '\0';
  GetItemText(kDCodeId, text, sizeof text);
  aperture->SetDCode(static_cast<std::int32_t>(std::atoi(text)));
  return aperture;
}

int ApertureDialog::WarnNoDCode(const PCBAperture& aperture) {
  if (aperture.GetDCode() != 0) return 0;
  MsgBoxWarning(Text(APERTURE_TEXT_NO_DCODE).c_str(), nullptr);
  return 1;
}

// The number goes between two separate texts, as in "Aperture definition for dCode 12 already
// exists".
void ApertureDialog::WarnExists(int dCode) {
  char text[300] = "";
  std::snprintf(text, sizeof text, "%s%d%s", Text(APERTURE_TEXT_EXISTS_HEAD).c_str(), dCode,
                Text(APERTURE_TEXT_EXISTS_TAIL).c_str());
  MsgBoxWarning(text, nullptr);
}

void ApertureDialog::WarnDefinedAs(int dCode) {
  char text[300] = "";
  std::snprintf(text, sizeof text, "%s%d", Text(APERTURE_TEXT_DEFINED_AS).c_str(), dCode);
  MsgBoxWarning(text, nullptr);
}

// Refuses in turn a missing D code, a D code already taken, and an aperture that an existing
// definition already serves. If D code 10 serves the typed shape and size, adding it as 12 warns
// that it is defined as 10.
void ApertureDialog::Add() {
  if (m_set->definitions == nullptr) return;
  std::unique_ptr<PCBAperture> added = ReadEditArea();
  if (WarnNoDCode(*added)) return;
  const int dCode = added->GetDCode();
  if (m_set->definitions->FindByDCode(dCode) != nullptr) {
    WarnExists(dCode);
    return;
  }
  // FindMatch writes the serving definition's D code into what it is given.
  PCBAperture probe(*added);
  if (m_set->definitions->FindMatch(&probe)) {
    WarnDefinedAs(probe.GetDCode());
    return;
  }
  // The list owns the aperture only when InsertSorted answers true, so the pointer is released
  // only then. Otherwise the unique_ptr frees it on return.
  if (m_set->definitions->InsertSorted(added.get())) added.release();
  Refresh();
}

// Applies the checks of Add, but lets the selected definition clash with itself. With 12 selected,
// typing 14 needs 14 to be free; a match with 12 is accepted, while a match with 10 is refused.
void ApertureDialog::Change() {
  if (definitionIndex < 0) return;
  std::unique_ptr<PCBAperture> changed = ReadEditArea();
  if (WarnNoDCode(*changed)) return;
  const PCBAperture* selected = m_set->definitions != nullptr ? m_set->definitions->GetAt(definitionIndex) : nullptr;
  if (selected == nullptr) return;
  const int dCode = changed->GetDCode();
  const int selectedDCode = selected->GetDCode();
  if (dCode != selectedDCode && m_set->definitions->FindByDCode(dCode) != nullptr) {
    WarnExists(dCode);
    return;
  }
  PCBAperture probe(*changed);
  if (m_set->definitions->FindMatch(&probe) && probe.GetDCode() != selectedDCode) {
    WarnDefinedAs(probe.GetDCode());
    return;
  }
  // Every refusal comes before this point, so a refused change leaves the list as it was. The
  // definition is removed and inserted again because a new D code can move it in the sorted list.
  // The pointer selected must not be used from here on, which is why its D code was copied
  // earlier.
  m_set->definitions->RemoveAt(definitionIndex);
  definitionIndex = -1;
  if (m_set->definitions->InsertSorted(changed.get())) changed.release();
  Refresh();
}

void ApertureDialog::Auto() {
  if (m_set->usages == nullptr) return;
  // Add gives up without a list, but Auto makes one, so usages can be numbered from nothing.
  if (m_set->definitions == nullptr) m_set->definitions = std::make_unique<PCBApertureList>();
  PCBApertureList* definitions = m_set->definitions.get();
  const PCBAperture* last = definitions->GetAt(definitions->GetCount() - 1);
  // Numbering goes on from the last definition and starts at 10 at the lowest: an empty list or a
  // last D code of 5 gives 10, 9 gives 10, and 14 gives 15.
  int next = last == nullptr || last->GetDCode() < kFirstAutoDCode - 1 ? kFirstAutoDCode : last->GetDCode() + 1;
  for (int i = 0; i < m_set->usages->GetCount(); ++i) {
    const PCBAperture* wanted = m_set->usages->GetAt(i)->GetAperture();
    if (wanted == nullptr || wanted->GetDCode() != 0) continue;
    PCBAperture probe(*wanted);
    // The search covers the definitions made earlier in this loop, so two equal usages share one D
    // code. The probe is a copy because FindMatch writes into its argument; the usages get their
    // codes in Refresh.
    if (definitions->FindMatch(&probe)) continue;
    auto made = std::make_unique<PCBAperture>(next, wanted->GetUsage(), wanted->GetShape(), wanted->GetHeight(),
                                              wanted->GetWidth(), wanted->GetAngle());
    if (definitions->InsertSorted(made.get())) made.release();
    ++next;
  }
  Refresh();
}

// An empty string stands for both a cancelled choice and a missing dialog seam, so callers only
// test for empty. The missing seam has already been reported by then.
std::string ApertureDialog::ChooseFile(int titleId, int mode) {
  if (m_set->dialogs == nullptr) {
    ReportNoBoardWindow();
    return std::string();
  }
  CFileChoiceRecord record;
  record.kind = kFileKind;
  record.titleId = titleId;
  record.mode = mode;
  if (m_set->dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) != IDOK) return std::string();
  return record.path;
}

void ApertureDialog::Export() {
  PCBApertureList* definitions = m_set->definitions.get();
  if (definitions == nullptr || definitions->GetCount() == 0) return;
  const std::string path = ChooseFile(kExportTitle, kFileChoiceSave);
  if (path.empty()) return;
  // Written beside the old file and renamed over it only when every line
  // reached the disk: a failed export leaves no cut file for a later import.
  const int rc =
      WriteReplacementFile(path.c_str(), "wt", kTempPrefix, FILE_ERR_CANNOT_OPEN, [&](CManagedFile* file) {
        // The file holds two runs over the list in the same order: first every record, then every
        // definition. A non-zero answer from either write ends the export as a full disk.
        for (int i = 0; i < definitions->GetCount(); ++i)
          if (definitions->GetAt(i)->WriteRecord(nullptr, file) != 0) return static_cast<int>(FILE_ERR_DISK_FULL);
        for (int i = 0; i < definitions->GetCount(); ++i)
          if (definitions->GetAt(i)->WriteDefinition(file, 0, 0) != 0) return static_cast<int>(FILE_ERR_DISK_FULL);
        return 0;
      });
  if (rc != 0) {
    // The result code also serves as the id of the message, so the texts of the file codes are
    // made ready before it is shown.
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(static_cast<UINT>(rc), path.c_str());
  }
}

void ApertureDialog::Import() {
  const std::string path = ChooseFile(kImportTitle, kFileChoiceExisting);
  if (path.empty()) return;
  // Reads into a separate list, so a failed or empty import leaves the working definitions alone.
  // On success the move frees the old list, and the selected line goes with it.
  auto read = std::make_unique<PCBApertureList>();
  if (read->Import(path.c_str()) != 0) return;
  if (read->GetCount() == 0) return;
  m_set->definitions = std::move(read);
  definitionIndex = -1;
  Refresh();
}

int EditDesignApertures(PCBDesign* design, PCBUnits* units, CCommandDialogs* dialogs) {
  if (design == nullptr || dialogs == nullptr) return IDCANCEL;
  // The set keeps only a plain pointer to the usages, so they are declared before it and outlive
  // it.
  PCBApertureUsageList usages;
  PCBApertureCollector(design).Collect(&usages);
  PCBApertureSetRecord set;
  set.usages = &usages;
  set.definitions.reset(design->GetApertureListCopy());
  // The dialog needs a list even for a design without definitions, because Add does nothing when
  // there is none.
  if (set.definitions == nullptr) set.definitions = std::make_unique<PCBApertureList>();
  set.units = units;
  const int answer = dialogs->RunDialog(kApertureTemplate, &set);
  if (answer == IDOK) design->SetApertureList(set.definitions.get());
  return answer;
}
