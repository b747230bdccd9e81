// The package definition dialog: what it shows of a package, the detail
// editors it runs and how their results go into the package, the AKO
// commands, the printed report and the consistency check of OK.
#include "schematic/dialogs/package_definition_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/diagreport.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/printer_info.h"
#include "common/tempfile.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/dialogs/edit_text_dialog.h"
#include "schematic/dialogs/package_detail_editors.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_library.h"

namespace {

constexpr int kHelpPackageDefinition = 57601;

constexpr UINT kTitlePackageDefinition = 28435;  // "Package Definition"
constexpr UINT kMsgNameRequired = 24761;         // "Please specify a package name"
constexpr UINT kMsgAkoIsName = 24762;            // "The AKO name cannot be the same as the package name"
constexpr UINT kMsgWarningsInPackage = 24763;    // "Warning(s) encountered in package: "
constexpr UINT kMsgContinueSaving = 24764;       // "Continue saving package definition ?"
constexpr UINT kReportDocumentName = 24765;      // "Package Definition Report"
constexpr UINT kReportHeading = 24766;           // "** Package Definition **"
constexpr UINT kTitlePins = 24767;               // " Pin Assignments"
constexpr UINT kTitlePinsOfGateType = 24768;     // " Pin Assignments - Gate Type "
constexpr UINT kTitleSharedPins = 24769;         // " Shared Pin Assignments"
constexpr UINT kTitleChangeAko = 24770;          // "Change AKO"
constexpr UINT kPromptAko = 24771;               // "AKO:"
constexpr UINT kMsgPinNotInAll = 24772;          // "Pin does not exist in all package types:"
constexpr UINT kMsgSharedUnassigned = 24773;     // "Shared pin does not contain an assignment: "
constexpr UINT kMsgGatesUnassigned = 24774;      // "Pin does not contain assignments for all gates: "
constexpr UINT kMsgNoSymbol = 24775;             // "No symbol has been designated for gate type: "
constexpr UINT kMsgHiddenNotShared = 24776;      // "Pin is hidden on symbol but non-shared on package: "
constexpr UINT kMsgSharedNotHidden = 24777;      // "Pin is shared on package but not hidden on symbol: "
constexpr UINT kMsgPackageMissingPin = 24778;    // "Package missing pin: "
constexpr UINT kMsgSymbolMissingPin = 24779;     // "Symbol missing pin: "
constexpr UINT kMsgPackageMissingShared = 24780; // "Package missing shared pin: "
constexpr UINT kMsgSymbolMissingHidden = 24781;  // "Symbol missing hidden pin: "

// The brackets of a problem's record.
constexpr char kBothTypesFormat[] = "%s (gate type = %s, pkg type = %s)";
constexpr char kGateTypeFormat[] = "%s (gate type = %s)";
constexpr char kPkgTypeFormat[] = "%s (pkg type = %s)";

// The report's print margins, in average character widths.
constexpr int kPrintLeftMargin = 8;
constexpr int kPrintRightMargin = 6;

// Rooms for text. Those for buffers and titles count the terminating null, so a title is cut to 99
// characters; kPkgNameRoom is used as a plain length of 100.
constexpr int kTextRoom = 1024;
constexpr int kTitleRoom = 100;
constexpr int kAkoRoom = 81;
constexpr int kPkgNameRoom = 100;

bool Same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A pin named A with the numbers 1 and 4 gives "A = 1,4". The numbers stand in gate order, and an
// empty one keeps its place between the commas.
std::string PinLine(const CPackagePin& pin) {
  std::string line = pin.name + " = ";
  for (size_t i = 0; i < pin.numbers.size(); ++i) line += (i ? "," : "") + pin.numbers[i];
  return line;
}

// Completes a package of its own that has no package type: a gate type "1"
// of one unnamed gate when it has none, then the package type "DIP14"
// without pins.
void CompleteNewPackage(CPackageDef* package) {
  // An AKO package is left alone, as is one that already has a package type, so a second call
  // changes nothing.
  if (package->IsAko() || !package->pkgTypes.empty()) return;
  if (package->gateTypes.empty()) package->AddGateType("1");
  package->AddPkgType("DIP14");
}

// The block of a package type entry that belongs to the gate type: bound to
// it, or not bound and naming it. Blocks already moved out are passed over.
std::unique_ptr<CGatePinout>* BlockSlot(CPkgType* pkg, const CGateType* type) {
  // A bound block wins over a name match: this pass runs to its end before names are looked at.
  // The slot returned points into pinouts, so adding or erasing a block there makes it invalid.
  for (auto& block : pkg->pinouts)
    if (block && block->gateType == type) return &block;
  for (auto& block : pkg->pinouts)
    if (block && !block->gateType && Same(block->gateTypeName, type->name)) return &block;
  return nullptr;
}

}  // namespace

// The editors change the caller's package itself, not a copy. A package without types is completed
// here already, before the window exists, in view-only mode too.
CPackageDefDlg::CPackageDefDlg(CPackageDef* package, const char* title, int viewOnly, CPackageLibrary* library,
                               const std::vector<CPackageDef*>* pinSources, CDiagReporter* reporter)
    : m_package(package),
      m_library(library),
      m_pinSources(pinSources),
      m_viewOnly(viewOnly),
      m_title(title ? title : ""),
      m_hasTitle(title != nullptr),
      m_reporter(reporter) {
  SetTemplate(viewOnly ? "DLGPKGVW" : "DLGPKG");
  m_helpId = kHelpPackageDefinition;
  CompleteNewPackage(m_package);
}

std::string CPackageDefDlg::Title() const { return m_hasTitle ? m_title : DialogText(kTitlePackageDefinition); }

std::string CPackageDefDlg::Field(int id) {
  char text[kTextRoom] = "";
  GetItemText(id, text, sizeof text);
  return text;
}

// Null when the index has no entry, as index 0 has none in a package without gate types; callers
// test for it.
CGateType* CPackageDefDlg::SelectedGateType() const {
  const auto& types = m_package->gateTypes;
  return m_gateTypeIndex >= 0 && m_gateTypeIndex < static_cast<int>(types.size())
             ? types[static_cast<size_t>(m_gateTypeIndex)]
             : nullptr;
}

CPkgType* CPackageDefDlg::SelectedPkgType() const {
  const auto& types = m_package->pkgTypes;
  return m_pkgTypeIndex >= 0 && m_pkgTypeIndex < static_cast<int>(types.size())
             ? types[static_cast<size_t>(m_pkgTypeIndex)].get()
             : nullptr;
}

// ---- what the dialog shows ----

void CPackageDefDlg::SetAkoMode() {
  // The view-only template is left as it is. Otherwise an AKO package shows the AKO and instance
  // buttons, and a package of its own the five editors; the command table in OnButton makes the
  // same split.
  if (m_viewOnly) return;
  const bool ako = m_package->IsAko();
  for (int id : {kEditPkgTypes, kEditGateTypes, kEditPins, kEditSharedPins, kEditSwaps}) ShowWindow(GetDlgItem(m_hWnd, id), ako ? SW_HIDE : SW_SHOW);
  for (int id : {kEditAko, kCreateInstance}) ShowWindow(GetDlgItem(m_hWnd, id), ako ? SW_SHOW : SW_HIDE);
}

// The combo must keep the order of pkgTypes, since OnCommand uses its selection as an index into
// that vector.
void CPackageDefDlg::FillPkgTypes() {
  SendDlgItemMessage(m_hWnd, kPkgTypes, CB_RESETCONTENT, 0, 0);
  for (const auto& type : m_package->pkgTypes) AddComboString(kPkgTypes, ("  " + type->name).c_str());
  SetComboCurSel(kPkgTypes, m_pkgTypeIndex);
  if (!m_viewOnly) EnableWindow(GetDlgItem(m_hWnd, kEditPins), !m_package->pkgTypes.empty());
}

void CPackageDefDlg::FillGateTypes() {
  SendDlgItemMessage(m_hWnd, kGateTypes, CB_RESETCONTENT, 0, 0);
  for (const CGateType* type : m_package->gateTypes) AddComboString(kGateTypes, type->name.c_str());
  SetComboCurSel(kGateTypes, m_gateTypeIndex);
  SetItemText(kGateTypeCount, std::to_string(m_package->gateTypes.size()).c_str());
}

void CPackageDefDlg::ShowGates() {
  const CGateType* type = SelectedGateType();
  SetItemText(kGates, type ? type->GetGateList().c_str() : "");
}

// Shows the block where the selected package type and gate type meet; without either of them, or
// without a block, the list stays empty.
void CPackageDefDlg::FillPins() {
  SendDlgItemMessage(m_hWnd, kPins, LB_RESETCONTENT, 0, 0);
  const CPkgType* pkg = SelectedPkgType();
  const CGateType* type = SelectedGateType();
  const CGatePinout* block = pkg && type ? pkg->BlockOf(type) : nullptr;
  if (block)
    for (const auto& pin : block->pins) AddListString(kPins, PinLine(*pin).c_str());
}

void CPackageDefDlg::FillSharedPins() {
  SendDlgItemMessage(m_hWnd, kSharedPins, LB_RESETCONTENT, 0, 0);
  const CPkgType* pkg = SelectedPkgType();
  if (pkg && pkg->sharedPins)
    for (const auto& pin : pkg->sharedPins->pins) AddListString(kSharedPins, PinLine(*pin).c_str());
}

void CPackageDefDlg::FillSwaps() {
  SendDlgItemMessage(m_hWnd, kSwaps, LB_RESETCONTENT, 0, 0);
  if (const CGateType* type = SelectedGateType())
    for (const std::string& group : type->swapGroups) AddListString(kSwaps, group.c_str());
}

// Shows everything anew, at the start and after a change of the base. The indexes go back to 0
// before the fills, which read them to set the selections and find the entries.
void CPackageDefDlg::ShowPackage() {
  SetItemText(kName, m_package->GetName());
  SetItemText(kAkoName, m_package->GetBaseName());
  SetAkoMode();
  SetItemText(kGateCount, std::to_string(m_package->gateCount).c_str());
  m_pkgTypeIndex = 0;
  m_gateTypeIndex = 0;
  FillPkgTypes();
  FillGateTypes();
  ShowGates();
  FillPins();
  FillSharedPins();
  FillSwaps();
}

int CPackageDefDlg::OnInitDialog() {
  if (m_hasTitle) SetTitle(m_title.c_str());
  if (!m_viewOnly) LimitItemText(kName, kPkgNameRoom);
  ShowPackage();
  FocusItem(kName);
  return 0;
}

int CPackageDefDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (id == kPkgTypes || id == kGateTypes) {
    if (code != CBN_SELCHANGE) return 0;
    m_pkgTypeIndex = static_cast<int>(GetComboCurSel(kPkgTypes));
    m_gateTypeIndex = static_cast<int>(GetComboCurSel(kGateTypes));
    // CB_ERR is -1: a combo without a selection raises its index to 0, so that it stays usable,
    // and the lists keep their contents.
    if (m_pkgTypeIndex < 0 || m_gateTypeIndex < 0) {
      m_pkgTypeIndex = std::max(m_pkgTypeIndex, 0);
      m_gateTypeIndex = std::max(m_gateTypeIndex, 0);
      return 0;
    }
    if (id == kPkgTypes) {
      if (!m_suppressed) {
        FillPins();
        FillSharedPins();
      }
    } else {
      ShowGates();
      FillPins();
      FillSwaps();
    }
    return 0;
  }
  if (id == kPins || id == kSharedPins || id == kSwaps) {
    // A double click stands for the list's editor.
    if (code == LBN_DBLCLK)
      OnButton(m_suppressed ? kBusyCommand : id == kPins ? kEditPins : id == kSharedPins ? kEditSharedPins : kEditSwaps);
    return 0;
  }
  // Only the buttons act: the name field's notifications are no command.
  if (code != BN_CLICKED) return 0;
  return -1;
}

// IDOK returns 1 once AcceptEdits agrees; kEditAko passes the same checks, then leaves its id in
// m_result and returns -1. The other commands return 0.
int CPackageDefDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 0;
  }
  if (id == IDOK || id == kEditAko) {
    if (!AcceptEdits()) return 0;
    if (id == IDOK) return 1;
    m_result = kEditAko;
    return -1;
  }
  if (id == kPrint) {
    Print();
    return 0;
  }
  // OK and Print come before this test, so they work in view-only mode; the editors below do not.
  if (m_viewOnly) return 0;
  // The edit commands and the kind of package each acts on.
  enum Kind { kAny, kOwn, kAko };
  struct Command {
    int id;
    void (CPackageDefDlg::*run)();
    Kind kind;
  };
  static constexpr Command kCommands[] = {
      {kChangeAko, &CPackageDefDlg::ChangeAko, kAny},           {kEditPkgTypes, &CPackageDefDlg::EditPkgTypes, kOwn},
      {kEditGateTypes, &CPackageDefDlg::EditGateTypes, kOwn},   {kEditPins, &CPackageDefDlg::EditPins, kOwn},
      {kEditSharedPins, &CPackageDefDlg::EditSharedPins, kOwn}, {kEditSwaps, &CPackageDefDlg::EditSwaps, kOwn},
      {kCreateInstance, &CPackageDefDlg::CreateInstance, kAko},
  };
  const Kind kind = m_package->IsAko() ? kAko : kOwn;
  // A command of the wrong kind is ignored. So a double click in the pin list of an AKO package,
  // whose edit buttons are hidden, opens no editor.
  for (const Command& command : kCommands)
    if (command.id == id && (command.kind == kAny || command.kind == kind)) (this->*command.run)();
  return 0;
}

// ---- the editors ----

int CPackageDefDlg::RunNested(CSchDialog* editor) {
  // m_suppressed marks that an editor is open: OnCommand then turns a double click into the busy
  // warning and does not refill the pins on a new package type. Editors must be started through
  // here for that to hold.
  m_suppressed = 1;
  const int answer = editor->Run(m_hWnd);
  m_suppressed = 0;
  BringToFront();
  return answer;
}

// names and objects run in parallel: the editor works on both, and a line without an object is a
// new package type. Existing entries are moved, not copied, into the result, so their pins and
// flags stay with them.
void CPackageDefDlg::EditPkgTypes() {
  auto& entries = m_package->pkgTypes;
  StringList names;
  std::vector<CPkgType*> objects;
  for (const auto& entry : entries) {
    names.push_back(entry->name);
    objects.push_back(entry.get());
  }
  CPackageTypesDlg editor(static_cast<int>(m_package->gateTypes.size()), &names, &objects);
  if (RunNested(&editor) != IDOK) return;
  // A new line is a copy of the first entry as it was, pins and numbers
  // included.
  std::unique_ptr<CPkgType> model = entries.empty() ? nullptr : std::make_unique<CPkgType>(*entries.front());
  std::vector<std::unique_ptr<CPkgType>> result;
  for (size_t i = 0; i < names.size(); ++i) {
    std::unique_ptr<CPkgType> entry;
    if (objects[i]) {
      // Entries already moved out are null here and cannot match, since objects[i] is not null.
      for (auto& old : entries)
        if (old.get() == objects[i]) entry = std::move(old);
      if (entry->name != names[i]) entry->SetName(names[i].c_str());
    } else {
      if (model) {
        entry = std::make_unique<CPkgType>(*model);
      } else {
        entry = std::make_unique<CPkgType>(names[i].c_str());
        // With no entry to copy, one empty block per gate type is made, to be bound below.
        for (size_t j = 0; j < m_package->gateTypes.size(); ++j) entry->pinouts.push_back(std::make_unique<CGatePinout>());
      }
      // A copy still has the model's name, flags and block bindings. It gets its own name, no
      // flags, and the package's gate types by position.
      entry->SetName(names[i].c_str());
      entry->flags = 0;
      for (size_t j = 0; j < entry->pinouts.size() && j < m_package->gateTypes.size(); ++j)
        entry->pinouts[j]->gateType = m_package->gateTypes[j];
    }
    result.push_back(std::move(entry));
  }
  // Entries no longer listed go with what is left of the old array.
  entries = std::move(result);
  if (!entries.empty()) m_package->hasPkgTypes = true;
  // Keeps the selection in range when entries went: index 3 with two left becomes 1, and with none
  // left 0.
  m_pkgTypeIndex = std::clamp(m_pkgTypeIndex, 0, std::max(static_cast<int>(entries.size()) - 1, 0));
  FillPkgTypes();
  FillPins();
  FillSharedPins();
}

// The editor changes three parallel lists: a null object is a new gate type, and a type no longer
// listed is deleted. New types need a block in each package type and dropped ones lose theirs,
// which is done before gateTypes is replaced.
void CPackageDefDlg::EditGateTypes() {
  std::vector<CGateType*> objects = m_package->gateTypes;
  StringList names, lists;
  for (const CGateType* type : objects) {
    names.push_back(type->name);
    lists.push_back(type->GetGateList());
  }
  CGateTypesDlg editor(&objects, &names, &lists);
  if (RunNested(&editor) != IDOK) return;
  bool reordered = false;
  std::vector<CGateType*> result;
  for (size_t i = 0; i < names.size(); ++i) {
    CGateType* type = objects[i];
    const bool existing = type != nullptr;
    if (!existing) {
      type = new CGateType(names[i].c_str(), 0);
      reordered = true;
    } else if (type->name != names[i]) {
      type->SetName(names[i].c_str());
    }
    // Taken before SetGates, to see whether the pins' number lists must grow or shrink. Going from
    // 4 gates to 6 gives each pin of the type two empty numbers.
    const int oldCount = type->GetGateCount();
    type->SetGates(lists[i].c_str());
    if (existing && oldCount != type->GetGateCount()) {
      // The numbers follow the gates by position: new gates get empty
      // numbers, the numbers of dropped gates go.
      for (const auto& pkg : m_package->pkgTypes)
        if (auto* slot = BlockSlot(pkg.get(), type))
          for (const auto& pin : (*slot)->pins) pin->Resize(type->GetGateCount());
    }
    result.push_back(type);
  }
  // Deletes the types the result no longer holds. Their blocks go first, since BlockSlot reads the
  // type's name, and no block may keep a pointer to a deleted type.
  for (CGateType* old : m_package->gateTypes) {
    if (std::find(result.begin(), result.end(), old) != result.end()) continue;
    // The slot points into pinouts, so its distance from data() is the index to erase. It is
    // invalid afterwards and is looked up anew for each package type.
    for (const auto& pkg : m_package->pkgTypes)
      if (auto* slot = BlockSlot(pkg.get(), old)) pkg->pinouts.erase(pkg->pinouts.begin() + (slot - pkg->pinouts.data()));
    delete old;
    reordered = true;
  }
  if (reordered) {
    for (const auto& pkg : m_package->pkgTypes) {
      // Rebuilds the blocks in the order of the gate types. BlockSlot passes over those already
      // moved out, a type without a block gets an empty one, and each block is bound to its type
      // by pointer.
      std::vector<std::unique_ptr<CGatePinout>> blocks;
      for (CGateType* type : result) {
        auto* slot = BlockSlot(pkg.get(), type);
        if (slot) {
          blocks.push_back(std::move(*slot));
        } else {
          blocks.push_back(std::make_unique<CGatePinout>());
        }
        blocks.back()->gateType = type;
      }
      pkg->pinouts = std::move(blocks);
    }
  }
  m_package->gateTypes = std::move(result);
  m_package->hasGateTypes = true;
  char message[kTextRoom] = "";
  if (const int code = m_package->MapPins(message, sizeof message)) MsgBoxWarningId(static_cast<UINT>(code), message);
  // The total is built again from the types: two types of 4 and 2 gates give 6.
  m_package->gateCount = 0;
  for (const CGateType* type : m_package->gateTypes) m_package->gateCount += type->GetGateCount();
  m_gateTypeIndex = std::clamp(m_gateTypeIndex, 0, std::max(static_cast<int>(m_package->gateTypes.size()) - 1, 0));
  FillGateTypes();
  SetItemText(kGateCount, std::to_string(m_package->gateCount).c_str());
  ShowGates();
  FillPins();
  FillSharedPins();
  FillSwaps();
}

// A symbol found by gate type name comes first. The first source stands in only when the package
// has a single gate type or no name was asked for. Null otherwise, which CheckPackage reports as a
// missing symbol.
const CPackageDef* CPackageDefDlg::DesignatedSymbol(const char* gateTypeName) const {
  if (!m_pinSources || m_pinSources->empty()) return nullptr;
  const bool named = gateTypeName && *gateTypeName;
  if (named)
    if (const CPackageDef* symbol = FindPackageWithGateType(*m_pinSources, gateTypeName)) return symbol;
  if (m_package->gateTypes.size() == 1 || !named) return m_pinSources->front();
  return nullptr;
}

// False means there is no symbol to compare with, and pins is then left untouched. Only the
// symbol's first package type is read: the block of its first gate type, or else its first block.
bool CPackageDefDlg::SymbolPins(const CGateType* type, bool shared, StringList* pins) const {
  const CPackageDef* symbol = DesignatedSymbol(type ? type->name.c_str() : nullptr);
  if (!symbol || symbol->pkgTypes.empty()) return false;
  const CPkgType& first = *symbol->pkgTypes.front();
  pins->clear();
  if (!shared) {
    const CGateType* symbolType = symbol->gateTypes.empty() ? nullptr : symbol->gateTypes.front();
    const CGatePinout* block = symbolType ? first.BlockOf(symbolType) : nullptr;
    if (!block && !first.pinouts.empty()) block = first.pinouts.front().get();
    if (block)
      for (const auto& pin : block->pins) pins->push_back(pin->name);
    // For a type of one gate the symbol's shared pins are added to its own below; with two or more
    // gates they are left out.
    if (type && type->GetGateCount() >= 2) return true;
  }
  if (first.sharedPins)
    for (const auto& pin : first.sharedPins->pins) pins->push_back(pin->name);
  return true;
}

void CPackageDefDlg::EditPins() {
  CPkgType* pkg = SelectedPkgType();
  CGateType* type = SelectedGateType();
  if (!pkg || !type) return;
  std::string title = Field(kName);
  if (m_package->gateTypes.size() < 2) {
    title += DialogText(kTitlePins);
  } else {
    title += DialogText(kTitlePinsOfGateType) + type->name;
  }
  title = title.substr(0, kTitleRoom - 1);
  // The editor works on copies of the pins, so Cancel leaves the package as it was.
  CPinAssignRecord record;
  auto* slot = BlockSlot(pkg, type);
  if (slot)
    for (const auto& pin : (*slot)->pins) record.pins.push_back(std::make_unique<CPackagePin>(*pin));
  record.pkgTypeName = pkg->name.substr(0, kPkgNameRoom);
  record.hasSymbolPins = SymbolPins(type, false, &record.symbolPins);
  CPinAssignDlg editor(&record, type, title.c_str());
  if (RunNested(&editor) != IDOK) return;
  // An entry taken over from the base becomes the package's own.
  pkg->flags &= ~CPkgType::kFromAkoBase;
  if (!Same(record.pkgTypeName, pkg->name)) pkg->SetName(record.pkgTypeName.c_str());
  // A new block with the edited pins replaces the whole old one. It is bound to the type by
  // pointer, even where the old one was found by name alone.
  auto block = std::make_unique<CGatePinout>();
  block->pins = std::move(record.pins);
  block->gateType = type;
  if (slot) {
    *slot = std::move(block);
  } else {
    pkg->pinouts.push_back(std::move(block));
  }
  FillPkgTypes();
  FillPins();
}

void CPackageDefDlg::EditSharedPins() {
  CPkgType* pkg = SelectedPkgType();
  if (!pkg) return;
  const std::string title = (Field(kName) + DialogText(kTitleSharedPins)).substr(0, kTitleRoom - 1);
  CPinAssignRecord record;
  if (pkg->sharedPins)
    for (const auto& pin : pkg->sharedPins->pins) record.pins.push_back(std::make_unique<CPackagePin>(*pin));
  record.pkgTypeName = pkg->name.substr(0, kPkgNameRoom);
  record.hasSymbolPins = SymbolPins(SelectedGateType(), true, &record.symbolPins);
  CPinAssignDlg editor(&record, nullptr, title.c_str());
  if (RunNested(&editor) != IDOK) return;
  pkg->flags &= ~CPkgType::kFromAkoBase;
  // Having no shared pins is kept as no block at all, which FillSharedPins and SymbolPins test
  // for. Shared() is used below because sharedPins may still be null.
  if (record.pins.empty()) {
    pkg->sharedPins.reset();
  } else {
    pkg->Shared()->pins = std::move(record.pins);
  }
  FillSharedPins();
}

// Unlike the pin editors, this one gets the package itself. The name comes from the combo and must
// be that of a gate type of the package, or nothing opens.
void CPackageDefDlg::EditSwaps() {
  char name[kTextRoom] = "";
  GetComboSelText(kGateTypes, name);
  if (!m_package->FindGateType(name)) return;
  CPinSwapDlg editor(m_package, name);
  if (RunNested(&editor) != IDOK) return;
  FillSwaps();
}

// ---- the AKO ----

void CPackageDefDlg::ChangeAko() {
  // Starts from the present base and asks again until the name differs from the package's own,
  // offering the refused text once more.
  std::string name = m_package->GetBaseName();
  for (;;) {
    CEditTextDlg ask(DialogText(kPromptAko).c_str(), DialogText(kTitleChangeAko).c_str(), name.c_str(), kAkoRoom, 1);
    if (RunNested(&ask) != IDOK) return;
    name = ask.GetText();
    if (!Same(name, m_package->GetName())) break;
    MsgBoxWarningId(kMsgAkoIsName, nullptr);
  }
  SetItemText(kAkoName, name.c_str());
  // A name is resolved to a base through the library. An empty one ends the AKO state, and the
  // package is then completed if it has no types.
  if (!name.empty()) {
    if (const int code = m_package->ResolveAko(name.c_str(), m_library, nullptr)) {
      MsgBoxWarningId(static_cast<UINT>(code), name.c_str());
      // The package keeps the base it had.
      SetItemText(kAkoName, m_package->GetBaseName());
      return;
    }
  } else {
    m_package->ClearAko(true);
    CompleteNewPackage(m_package);
  }
  ShowPackage();
}

void CPackageDefDlg::CreateInstance() {
  // A base that is a kind of another has that one's definition: the copy
  // goes down the chain until the definition is a package's own.
  while (m_package->IsAko()) {
    // The base must be read before ClearAko, as CopyFrom needs it afterwards. A package whose base
    // has a base of its own goes round twice: the first copy is again an AKO, the second is not.
    auto* from = static_cast<CPackageDef*>(m_package->base);
    m_package->ClearAko(true);
    m_package->CopyFrom(*from, m_library);
  }
  for (const auto& pkg : m_package->pkgTypes) pkg->flags &= ~CPkgType::kFromAkoBase;
  ShowPackage();
  FocusItem(kName);
}

// ---- printing ----

void CPackageDefDlg::Print() {
  // The file layer's texts, for a program whose own tables do not give them.
  EnsureFileCodeTexts();
  CManagedFile* file = nullptr;
  // A zero code without a file is a failure too and is told as FILE_ERR_TEMP_FILE.
  if (const int code = OpenTempFile("wt", &file, nullptr, nullptr, "pkg", ".tmp"); code || !file) {
    MsgBoxWarningId(static_cast<UINT>(code ? code : FILE_ERR_TEMP_FILE), nullptr);
    return;
  }
  const CPathName path = file->m_path;
  m_package->WriteReport(file);
  // Closing comes before printing, so that the buffered text is in the file. If it fails nothing
  // is printed, but the file is deleted in either case.
  const int closed = file->Close();
  delete file;
  if (closed == 0)
    AppPrinterInfo().PrintTextFile(path, DialogText(kReportHeading).c_str(), static_cast<int>(kReportDocumentName),
                                   kPrintLeftMargin, kPrintRightMargin);
  PathDeleteFile(path);
}

// ---- OK and the check ----

bool CPackageDefDlg::AcceptEdits() {
  if (m_viewOnly) return true;
  const std::string name = Field(kName);
  if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
    MsgBoxWarningId(kMsgNameRequired, nullptr);
    FocusItem(kName);
    return false;
  }
  const std::string ako = m_package->GetBaseName();
  if (Same(name, ako)) {
    MsgBoxWarningId(kMsgAkoIsName, nullptr);
    return false;
  }
  // The new name goes into the entry before the check, so that the report and the question below
  // show it.
  if (!Same(name, m_package->GetName()) && m_package->entry) m_package->entry->SetName(name.c_str());
  if (m_package->IsAko() || !CheckPackage()) return true;
  const std::string question = DialogText(kMsgWarningsInPackage) + m_package->GetName() + ".\n" +
                               DialogText(kMsgContinueSaving);
  if (MsgBoxYesNo(Title().c_str(), question.c_str(), m_hWnd, 1) == MSGBOX_YES) return true;
  // On No the viewer with the reported problems comes to the front, and the dialog stays open.
  if (CMessageViewerClient* viewer = m_reporter->GetViewerClient()) viewer->BringToTop();
  return false;
}

// The level sets the indent, six spaces each: 0 is the package's heading, 1 a problem, 2 a pin
// below it. The id gives the text and goes to the reporter too. The heading's own call has level
// 0, so it is not counted and calls no further.
void CPackageDefDlg::Report(int level, UINT id, const std::string& name, const std::string& gateType,
                            const std::string& pkgType) {
  // The first problem of a check is preceded by the package's record.
  if (level > 0 && m_problems++ == 0) Report(0, kMsgWarningsInPackage, m_package->GetName(), "", "");
  std::string text(static_cast<size_t>(6 * level), ' ');
  text += DialogText(id);
  if (!name.empty()) text += " " + name;
  char line[3 * kTextRoom];
  // With gate type 1 and package type DIP14 the line ends in "(gate type = 1, pkg type = DIP14)";
  // an empty name is left out of the brackets.
  if (!gateType.empty() && !pkgType.empty()) {
    std::snprintf(line, sizeof line, kBothTypesFormat, text.c_str(), gateType.c_str(), pkgType.c_str());
  } else if (!gateType.empty()) {
    std::snprintf(line, sizeof line, kGateTypeFormat, text.c_str(), gateType.c_str());
  } else if (!pkgType.empty()) {
    std::snprintf(line, sizeof line, kPkgTypeFormat, text.c_str(), pkgType.c_str());
  } else {
    std::snprintf(line, sizeof line, "%s", text.c_str());
  }
  m_reporter->Report(id, line, nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
}

// Runs the package's checks one after another; they put the names at fault into list, which is
// then reported. The list must be empty before the next check, so the two lambdas and the clear
// calls empty it. True when a problem was reported.
bool CPackageDefDlg::CheckPackage() {
  m_problems = 0;
  const CPackageDef& p = *m_package;
  StringList gateTypes, pkgTypes;
  p.GetGateTypeNames(&gateTypes);
  p.AddPkgTypeNamesTo(&pkgTypes);
  StringList list;
  // Writes one full problem per name, while the pins lambda writes names as second-level lines
  // under a problem already reported.
  auto each = [&](UINT id, const std::string& gateType, const std::string& pkgType) {
    for (const std::string& name : list) Report(1, id, name, gateType, pkgType);
    list.clear();
  };
  auto pins = [&](UINT id) {
    for (const std::string& name : list) Report(2, id, name, "", "");
    list.clear();
  };

  // Pin names per gate type and of the shared pins, the same in every
  // package type.
  for (const std::string& type : gateTypes) {
    if (p.CheckPinNamesConsistent(type.c_str(), &list)) {
      Report(1, pkgcode::kPinNamesDiffer, "", type, "");
      pins(kMsgPinNotInAll);
    }
    list.clear();
  }
  if (p.CheckSharedPinsConsistent(&list)) {
    Report(1, pkgcode::kSharedPinsDiffer, "", "", "");
    pins(kMsgPinNotInAll);
  }
  list.clear();

  // Names and numbers used twice.
  p.CheckGateNames(&list);
  each(pkgcode::kDuplicateGateName, "", "");
  // Pin names are checked for each pair: three gate types and two package types make six checks.
  for (const std::string& pkg : pkgTypes)
    for (const std::string& type : gateTypes) {
      p.CheckPinNames(type.c_str(), pkg.c_str(), &list);
      each(pkgcode::kDuplicatePinName, type, pkg);
    }
  for (const std::string& type : gateTypes) {
    p.CheckSwapGroups(type.c_str(), &list);
    each(pkgcode::kPinInTwoSwaps, type, "");
  }
  for (const std::string& pkg : pkgTypes) {
    p.CheckPinNumbers(pkg.c_str(), &list);
    each(pkgcode::kDuplicateAssignment, "", pkg);
  }

  // Pins without numbers.
  for (const std::string& pkg : pkgTypes) {
    p.CheckIncompleteSharedPins(pkg.c_str(), &list);
    each(kMsgSharedUnassigned, "", pkg);
    for (const std::string& type : gateTypes) {
      p.CheckIncompletePins(type.c_str(), pkg.c_str(), &list);
      each(kMsgGatesUnassigned, type, "");
    }
  }

  // The symbols of the gate types.
  if (m_pinSources && !m_pinSources->empty()) {
    // A gate type without a symbol is reported and passed over. The others are compared, and a
    // mismatch yields four lists of names that one side lacks.
    for (const std::string& type : gateTypes) {
      const CPackageDef* symbol = DesignatedSymbol(type.c_str());
      if (!symbol) {
        Report(1, kMsgNoSymbol, type, "", "");
        continue;
      }
      StringList packageOnly, symbolOnly, hiddenMissing, sharedMissing;
      if (!p.CompareWithSymbol(*symbol, &packageOnly, &symbolOnly, &hiddenMissing, &sharedMissing)) continue;
      Report(1, pkgcode::kSymbolMismatch, "", type, "");
      // A pin on both sides but hidden on one and shown on the other is
      // told as that, and not as missing twice.
      auto takeOut = [](StringList* a, StringList* b, StringList* out) {
        // Moves names held by both lists to out, ignoring case. With VCC in a, and VCC and A in b,
        // out gets VCC, a ends up empty and b keeps A. The iterator is stepped only when nothing
        // is erased, as erase returns the next one.
        for (auto it = a->begin(); it != a->end();) {
          auto match = std::find_if(b->begin(), b->end(), [&](const std::string& s) { return Same(s, *it); });
          if (match == b->end()) {
            ++it;
            continue;
          }
          out->push_back(*it);
          b->erase(match);
          it = a->erase(it);
        }
      };
      // These two moves must come before the four lists are reported, or a pin hidden on one side
      // only would show up again as missing on both.
      takeOut(&sharedMissing, &packageOnly, &list);
      pins(kMsgHiddenNotShared);
      takeOut(&hiddenMissing, &symbolOnly, &list);
      pins(kMsgSharedNotHidden);
      // What is left is missing altogether. Each remainder is copied into list, the one the pins
      // lambda reports and empties.
      list = symbolOnly;
      pins(kMsgPackageMissingPin);
      list = packageOnly;
      pins(kMsgSymbolMissingPin);
      list = sharedMissing;
      pins(kMsgPackageMissingShared);
      list = hiddenMissing;
      pins(kMsgSymbolMissingHidden);
    }
  }
  return m_problems > 0;
}
