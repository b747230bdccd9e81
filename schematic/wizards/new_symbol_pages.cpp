// The new-symbol road's name, shape, package and library pages, and the
// page protocol the road's pages share.
#include "schematic/wizards/new_symbol_pages.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/window_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_wizard.h"
#include "schematic/view/symbol_picture.h"
#include "schematic/wizards/package_wizard.h"
#include "schematic/wizards/picture_pages.h"

namespace {

// Help topics of the pages.
constexpr int kNewSymbolHelp = 53763;
constexpr int kShapeHelp = 53764;
constexpr int kLibraryHelp = 53767;
constexpr int kFinishedHelp = 53768;

// Texts.
constexpr UINT kFileHeld = 2610;
constexpr UINT kNoDirectory = 27742;
constexpr UINT kLibraryFilter = 29308;
constexpr UINT kBrowseTitle = 27763;
constexpr UINT kNoFileName = 1036;          // "No file name "
constexpr UINT kLibraryInitError = 3002;    // "Library initialization error: restart"
constexpr UINT kCannotOpenLibrary = 3008;   // "Unable to open symbol library: "

constexpr int kNameField = 301;
constexpr int kDescriptionField = 302;
constexpr int kRectangular = 201;
constexpr int kSquare = 202;
constexpr int kOther = 203;
constexpr int kShapeList = 401;
constexpr int kPicture = 104;
constexpr int kPathField = 301;
constexpr int kBrowse = 103;
constexpr int kBodyElement = 10;
constexpr int kReadMode = 1;  // the application manager's mode for reading a file

}  // namespace

IWizardPage* MakeNewSymbolPage(CNewSymbolWizardData* data) { return new CNewSymbolPage(data); }

// ---- the shared page protocol ----

CNewSymbolStepPage::CNewSymbolStepPage(const char* templateName, int helpId, CNewSymbolWizardData* data)
    : CWizardPage(templateName, helpId), m_data(data) {}

// Looked up through the wizard on each call, not kept in the page, so a symbol the wizard swaps is
// seen at once. Null when the record or its wizard is missing: the pages must test the answer
// before they use it.
CSymbol* CNewSymbolStepPage::Symbol() const {
  return m_data && m_data->wizard ? m_data->wizard->GetSymbol() : nullptr;
}

// Only the leading characters are compared, and without regard to case, so a pin whose name goes
// on after the prefix counts as well. A null pin is no spacer.
bool CNewSymbolStepPage::IsSpacer(const CSymbolPin* pin) const {
  return pin && strncasecmp(pin->GetName(), kSpacerPrefix, std::strlen(kSpacerPrefix)) == 0;
}

// The editor's window is refreshed only when the editor holds the very symbol the wizard is
// building, compared by pointer; a symbol of the same name elsewhere does not count.
void CNewSymbolStepPage::RedrawEditor() {
  if (m_data && m_data->context && m_data->context->symbol == Symbol())
    if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->RefreshSymbolWindow();
}

// Pages that set the focus themselves call this first and then answer 0 instead of this 1.
int CNewSymbolStepPage::OnInitDialog() {
  PlacePage();
  return 1;
}

// Every control's message runs through the virtual OnButton, whose answer ends the page only for
// Next, Back, Cancel and Finish. An answer of 0 keeps the page open, which is how a failed check
// on Next holds the user there. Answers for other controls are dropped.
int CNewSymbolStepPage::OnControl(int id, int, LPARAM) {
  const int result = OnButton(id);
  if ((id == kNextId || id == kCancelId || id == kBackId || id == kFinishId) && result) {
    EndPage(result);
    return 1;
  }
  return 0;
}

// Next and Finish are not known here and get 0, so a page must handle them itself before it falls
// back on this, or those buttons do nothing. Help also answers 0: the topic is shown and the page
// stays.
int CNewSymbolStepPage::OnButton(int id) {
  if (id == kCancelId) return kWizardCancel;
  if (id == kBackId) return kWizardBack;
  if (id == kDlgHelpButtonId) CWizardPage::OnButton(id);
  return 0;
}

// ---- Create New Symbol ----

CNewSymbolPage::CNewSymbolPage(CNewSymbolWizardData* data)
    : CNewSymbolStepPage("DLGWIZNEWSYM", kNewSymbolHelp, data) {}

int CNewSymbolPage::OnInitDialog() {
  CNewSymbolStepPage::OnInitDialog();
  if (CSymbol* s = Symbol()) {
    SetItemText(kNameField, s->GetName());
    SetItemText(kDescriptionField, s->GetDescription());
  }
  FocusItem(kNameField);
  SelectAllText(kNameField);
  return 0;
}

int CNewSymbolPage::OnButton(int id) {
  if (id == kNextId) return CheckName();
  if (id == kFinishId) return kWizardFinish;
  return CNewSymbolStepPage::OnButton(id);
}

// Nothing is stored in the symbol until the name has passed, so a refused name leaves the old name
// and description in place. Both texts are cut to 99 characters. Without a symbol there is nothing
// to check and the page simply moves on.
int CNewSymbolPage::CheckName() {
  CSymbol* s = Symbol();
  if (!s) return kWizardNext;
  const std::string name = PageItemText(this, kNameField).substr(0, 99);
  if (const int error = CheckSymbolName(name.c_str())) {
    // The check's answer is its message: 1213 empty, 1212 a blank.
    MsgBoxWarningId(static_cast<UINT>(error), nullptr);
    // The offending character is marked for the user: for "AB CD" the blank is at 2 and the
    // selection runs from 2 to 3. A name without one, such as the empty name, is selected whole.
    const std::size_t blank = name.find_first_of(" \t\r\n");
    if (blank == std::string::npos) {
      SelectAllText(kNameField);
    } else {
      SetEditSel(kNameField, static_cast<int>(blank), static_cast<int>(blank) + 1);
    }
    FocusItem(kNameField);
    return 0;
  }
  std::string description = PageItemText(this, kDescriptionField).substr(0, 99);
  // Each line-break character becomes a blank of its own, so a CR LF pair leaves two blanks.
  std::replace(description.begin(), description.end(), '\n', ' ');
  std::replace(description.begin(), description.end(), '\r', ' ');
  s->SetName(name.c_str());
  s->SetDescription(description.c_str());
  s->EnsureTypeAttributes();
  // The modified mark is set only when the editor is showing this symbol. m_data needs no test
  // here, since Symbol() could not have answered a symbol without it.
  if (m_data->context && m_data->context->symbol == s) s->SetModified();
  RedrawEditor();
  return kWizardNext;
}

IWizardPage* CNewSymbolPage::CreateNextPage() { return new CSymbolShapePage(m_data); }

// ---- Select Symbol Shape ----

CSymbolShapePage::CSymbolShapePage(CNewSymbolWizardData* data)
    : CNewSymbolStepPage("DLGWIZSELSHAPE", kShapeHelp, data) {}

// The shape file stays held from the application manager for as long as the library is loaded.
// m_shapes is set only after the request was granted and the read succeeded, so a non-null pointer
// means there is exactly one hold to give back, under m_shapesPath.
CSymbolShapePage::~CSymbolShapePage() {
  delete m_device;
  if (m_shapes) {
    IpcReleaseFile(m_shapesPath.c_str(), kReadMode);
    delete m_shapes;
  }
}

// Answers in the numbering of shapeChoice. With no button checked the answer is 0, the rectangle.
// It reads the page's controls, so it is of use only while the page's window exists; the cast is
// there because IsItemChecked is not const.
int CSymbolShapePage::Choice() const {
  if (const_cast<CSymbolShapePage*>(this)->IsItemChecked(kOther)) return 2;
  if (const_cast<CSymbolShapePage*>(this)->IsItemChecked(kSquare)) return 1;
  return 0;
}

int CSymbolShapePage::OnInitDialog() {
  CNewSymbolStepPage::OnInitDialog();
  DisableItem(kShapeList);
  const int choice = m_data->shapeChoice;
  CheckItem(choice == 1 ? kSquare : choice == 2 ? kOther : kRectangular);
  if (choice == 2) EnableItem(kShapeList);
  if (m_shapes || LoadShapes()) {
    // The list is filled on every showing (the page's window is new each
    // time); the library stays loaded.
    CLibIndexPos pos;
    for (CLibEntry* e = m_shapes->GetIndex()->GetFirst(&pos); e; e = m_shapes->GetIndex()->GetNext(&pos))
      if (e->name) AddListString(kShapeList, e->name);
    const int count = static_cast<int>(GetListCount(kShapeList));
    char line[260];
    for (int i = 0; i < count; ++i) {
      GetListText(kShapeList, line, i);
      // Only as many characters as the remembered name has are compared, so a name that was cut to
      // 99 characters still finds its longer line. With no name remembered the length is 0, every
      // line matches and the first is selected.
      if (strncasecmp(line, m_data->otherShapeName.c_str(), m_data->otherShapeName.size()) == 0) {
        SetListCurSel(kShapeList, i);
        break;
      }
    }
  } else {
    // Without the shape library the third choice cannot be met, so it is disabled, and a
    // remembered choice of it falls back to the rectangle.
    if (IsItemChecked(kOther)) {
      UncheckItem(kOther);
      CheckItem(kRectangular);
    }
    DisableItem(kShapeList);
    DisableItem(kOther);
  }
  // The body is made anew when the page is left forward.
  if (CSymbol* s = Symbol()) s->DeleteGraphics();
  return 1;
}

// Finds, requests and reads "wizard.slb". Each failure shows its message and answers false, and
// those after the grant also release the file. On success the hold is kept on purpose and ends in
// the destructor. The two members are set together at the end, so a failed load leaves the page as
// it was and the next showing tries again.
bool CSymbolShapePage::LoadShapes() {
  CPathName found;
  if (!FindFileOnPath(nullptr, g_libPath.m_value, "wizard.slb", nullptr, found)) {
    MsgBoxWarningId(kCannotOpenLibrary, "wizard.slb");
    return false;
  }
  const std::string path = static_cast<const char*>(found.GetFullPath());
  BOOL granted = TRUE;
  DWORD holder = 0;
  IpcRequestFile(path.c_str(), kReadMode, &granted, &holder);
  if (!granted) {
    MsgBoxWarningId(kFileHeld, path.c_str());
    return false;
  }
  // The nothrow form gives null when memory runs out, so the hold on the file can be released
  // before leaving.
  auto* library = new (std::nothrow) CSymbolLibrary();
  if (!library) {
    IpcReleaseFile(path.c_str(), kReadMode);
    MsgBoxWarningId(kLibraryInitError, nullptr);
    return false;
  }
  int rc = 0;
  {
    // The inner block ends the life of wait before any message box below can open.
    CWaitShape wait;
    rc = library->Read(found);
  }
  if (rc) {
    MsgBoxWarningId(static_cast<UINT>(rc), path.c_str());
    IpcReleaseFile(path.c_str(), kReadMode);
    delete library;
    return false;
  }
  m_shapes = library;
  m_shapesPath = path;
  return true;
}

// A new selection only has the picture repainted, which comes back through OnDrawItem. A double
// click does the same and does not move to the next page.
int CSymbolShapePage::OnControl(int id, int code, LPARAM lParam) {
  if (id == kShapeList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    InvalidateRect(GetDlgItem(m_hWnd, kPicture), nullptr, TRUE);
    return 0;
  }
  return CNewSymbolStepPage::OnControl(id, code, lParam);
}

int CSymbolShapePage::OnButton(int id) {
  switch (id) {
    case kRectangular:
    case kSquare:
      DisableItem(kShapeList);
      InvalidateRect(GetDlgItem(m_hWnd, kPicture), nullptr, TRUE);
      return 0;
    case kOther:
      EnableItem(kShapeList);
      // A line is selected at once if none is, so that the picture and ApplyShape have a name to
      // work with.
      if (GetListCurSel(kShapeList) < 0 && GetListCount(kShapeList) > 0) SetListCurSel(kShapeList, 0);
      InvalidateRect(GetDlgItem(m_hWnd, kPicture), nullptr, TRUE);
      return 0;
    // Finish applies the shape just as Next does, so a symbol finished from this page still gets
    // its body.
    case kNextId:
    case kFinishId:
      ApplyShape();
      return id == kNextId ? kWizardNext : kWizardFinish;
    default:
      return CNewSymbolStepPage::OnButton(id);
  }
}

// Moves the choice from the controls into the shared record, where it outlives the page's window,
// and then builds the body. Graphics are added, not replaced: this relies on OnInitDialog having
// emptied the symbol, or going back and forth would pile one body on another.
void CSymbolShapePage::ApplyShape() {
  CSymbol* s = Symbol();
  const int choice = Choice();
  m_data->shapeChoice = choice;
  std::string selected;
  if (choice == 2) {
    const LRESULT line = GetListCurSel(kShapeList);
    if (line >= 0) {
      char text[260] = "";
      GetListText(kShapeList, text, static_cast<int>(line));
      selected = text;
    }
  }
  // For the rectangle and the square this is empty, so an earlier shape name is forgotten.
  m_data->otherShapeName = selected.substr(0, 99);
  if (!s) return;
  if (choice == 0 || choice == 1) {
    // The box runs from (10, 0) to (60, 20) for the rectangle and to (60, 50) for the square. The
    // size set below is 10 more than the far edges: 70 by 30, or 70 by 60.
    s->AddGraphic(new CBoxItem(10, 0, 60, choice == 0 ? 20 : 50, kBodyElement));
    s->SetOrigin(CSchPoint(0, 10));
    s->SetSize(70, choice == 0 ? 30 : 60);
  } else if (!selected.empty() && m_shapes) {
    CSymbol* shape = nullptr;
    // FindEntry answers 0 when it succeeds. If the shape cannot be had, the symbol is left without
    // a body and the page still moves on.
    if (m_shapes->FindEntry(selected.c_str(), &shape) == 0 && shape) {
      s->AddGraphicsOf(*shape, nullptr);
      s->SetOrigin(*shape->GetOrigin());
      s->SetSize(shape->GetWidth(), shape->GetHeight());
    }
  }
}

int CSymbolShapePage::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // Only a request to draw the whole control is met; those for a change of focus or selection
  // alone are ignored.
  if (id == kPicture && item && (item->itemAction & ODA_DRAWENTIRE)) DrawPicture(*item);
  return 0;
}

void CSymbolShapePage::DrawPicture(const DRAWITEMSTRUCT& request) {
  // The page's window, and so its picture control, is made anew each time
  // the page shows: a device over an earlier showing's control would size
  // the picture by a window that is gone.
  HWND control = GetDlgItem(m_hWnd, kPicture);
  if (m_device && m_device->GetWindow() != control) {
    delete m_device;
    m_device = nullptr;
  }
  if (!m_device) m_device = new CPreviewDevice(control);
  if (!BeginControlPicture(m_device, request.hDC, request.rcItem)) return;
  DrawChoice();
  m_device->EndDocument(0, 0);
}

// Runs between BeginControlPicture and EndDocument, both in DrawPicture. The choice is drawn
// through a symbol on the stack, so the wizard's own symbol is not touched by previewing. When no
// shape is selected or found it returns early and no symbol is drawn.
void CSymbolShapePage::DrawChoice() {
  const int choice = Choice();
  CSymbol picture("");
  if (choice == 2) {
    const LRESULT line = GetListCurSel(kShapeList);
    char text[260] = "";
    if (line >= 0) GetListText(kShapeList, text, static_cast<int>(line));
    CSymbol* shape = nullptr;
    if (!text[0] || !m_shapes || m_shapes->FindEntry(text, &shape) != 0 || !shape) return;
    picture.AddGraphicsOf(*shape, nullptr);
    picture.SetOrigin(*shape->GetOrigin());
    picture.SetSize(shape->GetWidth(), shape->GetHeight());
    DrawSymbolPicture(m_device, &picture);
    return;
  }
  // A tall box for the rectangle, a square one for the square.
  const bool square = choice == 1;
  picture.AddGraphic(new CBoxItem(20, 20, square ? 160 : 100, square ? 160 : 180, kBodyElement));
  // The far corner leaves the same margin of 20 that the box has at its near corner: 160 + 20 =
  // 180 both ways for the square, 100 + 20 by 180 + 20 for the rectangle.
  DrawSymbolInWindow(m_device, &picture, CSchPoint(0, 0), CSchPoint(square ? 180 : 120, square ? 180 : 200),
                     CSchPoint(0, 0));
}

IWizardPage* CSymbolShapePage::CreateNextPage() { return new CAddPinsPage(m_data, 0); }

// ---- the package step ----

CSymbolPackagingPage::CSymbolPackagingPage(CNewSymbolWizardData* data)
    : CSubWizardPage(nullptr, 0), m_data(data) {
  CSymbol* s = data->wizard ? data->wizard->GetSymbol() : nullptr;
  if (!s) return;
  // The pins must be cloned before the spacers are dropped: the clones are the only record of
  // where the spacers stood, and Back needs them to restore the pin list.
  for (int i = 0; i < s->GetPinCount(); ++i) m_pins.push_back(s->GetPin(i)->Clone());
  data->wizard->DropSpacerPins();
}

// Deletes the clones that were never handed back. After Back has restored them m_pins is empty and
// nothing is deleted twice.
CSymbolPackagingPage::~CSymbolPackagingPage() {
  for (CSymbolPin* pin : m_pins) delete pin;
}

CWizard* CSymbolPackagingPage::CreateSubWizard() {
  CSymbolWizard* wizard = m_data->wizard;
  CSymbol* s = wizard ? wizard->GetSymbol() : nullptr;
  if (!s) return nullptr;
  CPackageDef* package = wizard->GetPackage();
  // A package of the symbol's name, compared without case, is kept and only brought in line with
  // the pins, so what was set in it earlier is not lost. Any other package, or none, is replaced
  // by one made from the symbol and given to the wizard, where it outlives this page.
  if (!package || lstrcmpi(package->GetName(), s->GetName()) != 0) {
    CPackageDef* made = nullptr;
    if (s->MakePackage(&made, nullptr, 1, 0, "1", "DIP14") != 0 || !made) return nullptr;
    wizard->SetPackage(made);
    package = made;
  } else {
    SyncPackagePins(package, s);
  }
  // Pins come from the symbol; Back out of the first page returns here and
  // the last page ends with Next.
  return new CPackageWizard(package, 0, nullptr, 1, 1, 1);
}

int CSymbolPackagingPage::OnSubWizardResult(int code) {
  // Going back, the symbol gets the full pin list again, spacers included. m_pins is cleared
  // before the hand-over because the pins now belong to the symbol. Going forward, the symbol
  // stays without spacers and the clones go with the page.
  if (code == kWizardBack && !m_pins.empty()) {
    CSymbol* s = m_data->wizard->GetSymbol();
    auto* pins = new std::vector<CSymbolPin*>(m_pins);
    m_pins.clear();
    s->SetPins(pins, nullptr);
  }
  // The package stays with the wizard, whose Finish makes it the editor's
  // current package.
  return code;
}

IWizardPage* CSymbolPackagingPage::CreateNextPage() { return new CSymbolLibraryPage(m_data); }

// Works on the package's first gate type and first package type only. The package's pin names are
// listed, each symbol pin strikes its own name off, and a pin with no name to strike is added;
// what remains is removed. With A, B, C in the package and A, B, D in the symbol, D is added and C
// removed.
void CSymbolPackagingPage::SyncPackagePins(CPackageDef* package, const CSymbol* symbol) {
  if (!package || !symbol || package->gateTypes.empty()) return;
  const std::string gate = package->gateTypes[0]->name;
  const std::string packageType = package->pkgTypes.empty() ? "" : package->pkgTypes[0]->name;
  StringList left;
  package->AddBlockPinNames(&left, gate.c_str(), packageType.c_str());
  package->AddSharedPinNames(&left, packageType.c_str());
  // A symbol pin carries one number, which is enough only where the gate occurs once; with more
  // gates the added pin's numbers are not set here.
  const bool oneGate = package->GetGateCount(gate.c_str()) == 1;
  for (int i = 0; i < symbol->GetPinCount(); ++i) {
    const CSymbolPin* pin = symbol->GetPin(i);
    auto it = std::find_if(left.begin(), left.end(),
                           [&](const std::string& n) { return lstrcmpi(n.c_str(), pin->GetName()) == 0; });
    if (it != left.end()) {
      // One entry is struck off for one pin, so repeated names are paired one to one: a second GND
      // in the symbol needs a second GND in the list, or it goes on to AddPin.
      left.erase(it);
      continue;
    }
    if (package->AddPin(pin->GetName(), gate.c_str()) == 0 && oneGate && !packageType.empty())
      package->SetPinNumbers(pin->GetName(), StringList{pin->GetPinNumber() ? pin->GetPinNumber() : ""},
                             gate.c_str(), packageType.c_str());
  }
  // A name left over may be the gate's own pin or a shared one, as both went into the list. The
  // gate's pin is tried first, and the shared pins only when that fails.
  for (const std::string& name : left)
    if (package->RemovePin(name.c_str(), gate.c_str()) != 0) package->RemoveSharedPin(name.c_str());
}

// ---- Setup Library ----

CSymbolLibraryPage::CSymbolLibraryPage(CNewSymbolWizardData* data)
    : CNewSymbolStepPage("DLGWIZLIBRARY", kLibraryHelp, data) {}

int CSymbolLibraryPage::OnInitDialog() {
  CNewSymbolStepPage::OnInitDialog();
  // A path set earlier in the wizard comes before the library the editor has open, so a user who
  // returns to this page finds the earlier entry.
  std::string path = m_data->wizard ? m_data->wizard->GetTargetPath() : "";
  if (path.empty() && m_data->context) path = m_data->context->symbolLibraryPath;
  SetItemText(kPathField, path.c_str());
  FocusItem(kPathField);
  SelectAllText(kPathField);
  return 0;
}

int CSymbolLibraryPage::OnButton(int id) {
  if (id == kBrowse) {
    Browse();
    return 0;
  }
  if (id == kNextId || id == kFinishId) {
    // A failed check answers 0, which keeps the page open for Finish as well as for Next.
    if (!CheckLibrary()) return 0;
    return id == kNextId ? kWizardNext : kWizardFinish;
  }
  return CNewSymbolStepPage::OnButton(id);
}

void CSymbolLibraryPage::Browse() {
  ChooseFileInto(this, kPathField, DialogText(kBrowseTitle).c_str(), ".slb", kLibraryFilter);
}

// Only the directory has to exist; the library file itself is not looked for, so a new name is
// accepted. The typed text is cut to 259 characters and an empty one is refused before anything is
// stored.
bool CSymbolLibraryPage::CheckLibrary() {
  const std::string typed = PageItemText(this, kPathField).substr(0, 259);
  if (typed.empty()) {
    MsgBoxWarningId(kNoFileName, nullptr);
    return false;
  }
  CPathName path(typed.c_str());
  // A missing directory does not end the check at once: the path is still completed and given to
  // the wizard, and the field is selected for correction, before false is answered.
  bool good = true;
  const CString directory = PathGetDriveDir(path.GetFullPath());
  if (directory.IsEmpty() || !PathIsDirectory(directory)) {
    MsgBoxWarningId(kNoDirectory, typed.c_str());
    good = false;
  }
  CString full(path.GetFullPath());
  // Only a name without an extension is completed: "parts" ends in "parts.slb", while "parts.old"
  // stays as typed.
  if (PathGetExt(full).IsEmpty()) PathChangeExt(full, ".slb");
  if (m_data->wizard) m_data->wizard->SetTargetPath(static_cast<const char*>(full));
  FocusItem(kPathField);
  SelectAllText(kPathField);
  return good;
}

IWizardPage* CSymbolLibraryPage::CreateNextPage() { return new CWizardFinalPage("DLGWIZFINISHED", kFinishedHelp); }
