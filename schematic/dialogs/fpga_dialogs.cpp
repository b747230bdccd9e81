// The programmable-logic dialogs: a block's implementation, the FPGA
// settings and the logic-synthesis advanced set-up.
#include <strings.h>

#include <cctype>
#include <cstring>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/netlist/bus_names.h"
#include "zovad/dialogs/file_select_dialog.h"  // kTextInvalidFileName

namespace {

// Runs five dialogs that set up programmable-logic blocks or pick a Xilinx net or design. The
// three set-up dialogs edit their own copy of the caller's values: OnInitDialog fills the controls
// from it and OnButton writes it back on OK. Where an entry has to be checked, a failed check
// shows a warning or a question, puts the focus back on the field and returns 0 before anything is
// stored in the set-up values. Check boxes and radios decide which controls are enabled and which
// values OK reads.
constexpr const char* kTargetXilinx = "XILINX";
constexpr UINT kMsgNoFileName = kTextInvalidFileName;  // "Please specify a valid file name"

// A box in the indeterminate state counts as not checked.
bool Checked(CDlgBase* dlg, int id) { return dlg->IsItemChecked(id) == BST_CHECKED; }

void SetEnabled(CDlgBase* dlg, int id, bool on) {
  if (on)
    dlg->EnableItem(id);
  else
    dlg->DisableItem(id);
}

// ---- Set Up Block ----
constexpr int kBlockFile = 301;
constexpr int kBlockType = 401;
constexpr int kBlockTarget = 402;
constexpr int kBlockFamily = 403;
constexpr int kBlockBrowse = 501;
constexpr int kBlockGroup = 603;
constexpr int kBlockFpgaBox = 201;
constexpr int kBlockTargetLabel = 604;
constexpr int kBlockFamilyLabel = 605;
constexpr int kBlockHelp = 53509;
constexpr int kBlockFpgaHelp = 53511;
// The types in list order: name, extension, browse filter.
struct BlockType {
  UINT nameId;
  const char* extension;  // null: no single extension
  UINT filterId;
};
// The position in this table is the position in the type combo, and the code tests it as a number:
// 0 schematic, 1 DSL, 2 XNF. A reordering has to change OnTypeChosen and OnButton as well.
constexpr BlockType kBlockTypes[] = {
    {29190, "sch", 29301},    // "Schematic"
    {29191, "dsl", 29322},    // "DSL"
    {29192, nullptr, 29323},  // "XNF Netlist"
};
constexpr UINT kBlockBrowseTitle = 23901;      // "Setup Block"
constexpr UINT kBlockBrowseExtension = 29300;  // ".sch"
constexpr UINT kMsgNeedsDslExtension = 13075;  // "File name must have .DSL extension."
constexpr UINT kMsgDslNamedAsSchematic = 13067;
constexpr UINT kAskLongFileName = 2685;

// ---- FPGA Settings ----
constexpr int kFpgaFor = 302;
constexpr int kFpgaBox = 201;
constexpr int kFpgaTarget = 401;
constexpr int kFpgaFamily = 402;
constexpr int kFpgaFunctional = 102;
constexpr int kFpgaTiming = 103;
constexpr int kFpgaUserFile = 104;
constexpr int kFpgaXblox = 105;
constexpr int kFpgaFile = 301;
constexpr int kFpgaBrowse = 501;
// The implementation controls the box switches: lists, radios, their
// labels, the group and the note.
constexpr int kFpgaImplementationControls[] = {kFpgaTarget, kFpgaFamily, 602, 603, 604, kFpgaFunctional,
                                               kFpgaTiming, kFpgaUserFile, kFpgaXblox, 606, 605};
constexpr int kFpgaHelp = 53521;
constexpr size_t kForRoom = 25;
// Counts the terminator: the field is limited to 259 characters so that OK can read it whole.
constexpr int kXnfRoom = 260;
constexpr UINT kFpgaBrowseExtension = 29319;  // ".xtf"
constexpr UINT kFpgaBrowseFilter = 29320;
// Radio by simulation mode 1 to 4.
constexpr int kModeRadios[] = {kFpgaFunctional, kFpgaTiming, kFpgaUserFile, kFpgaXblox};

// ---- Find Xilinx Net, Select Xilinx Sub Design ----
constexpr int kXilinxNetName = 301;
constexpr int kXilinxDesigns = 401;
constexpr UINT kMsgNoNetName = 13088;  // "You must enter a Xilinx net name"

// The first design is preselected. The dialog is centred over the main window only when the
// program has one.
void OfferDesigns(CDlgBase* dlg, const std::vector<std::string>& designs) {
  for (const std::string& name : designs) dlg->AddComboString(kXilinxDesigns, name.c_str());
  dlg->SetComboCurSel(kXilinxDesigns, 0);
  if (HWND main = GetProgramMainWindow()) dlg->CenterOver(main);
}

std::string ChosenDesign(CDlgBase* dlg) {
  char text[1100] = "";
  dlg->GetComboSelText(kXilinxDesigns, text);
  return text;
}

// ---- Kavro Advanced Setup ----
constexpr int kKavroTimingFirst = 101;     // 101 to 105: timing mode 0 to 4
constexpr int kKavroInterfaceFirst = 106;  // 106 to 110: level 0 to 4
constexpr int kKavroPower = 301;
constexpr int kKavroGround = 302;

// Characters the vendor's tools accept in a part of a path.
bool IsVendorPathChar(char c) {
  // The cast keeps characters above 127 from reaching isalnum as negative values, which is
  // undefined. A dot is not accepted, so callers have to split off the extension first.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '$' || c == '~';
}

}  // namespace

// ---------------------------------------------------------------------------
// Set Up Block

CSetUpBlockDlg::CSetUpBlockDlg(const CSetUpBlockRecord& record, const std::vector<std::string>* families,
                               const char* caption)
    : m_record(record), m_fpga(families != nullptr), m_caption(caption ? caption : "") {
  if (families != nullptr) m_families = *families;
  SetTemplate(m_fpga ? "DLGBLKSTFPGA" : "DLGBLKST");
  m_helpId = m_fpga ? kBlockFpgaHelp : kBlockHelp;
}

void CSetUpBlockDlg::EnableTarget(bool on) {
  for (int id : {kBlockTarget, kBlockTargetLabel, kBlockFamily, kBlockFamilyLabel}) SetEnabled(this, id, on);
}

int CSetUpBlockDlg::OnInitDialog() {
  for (const BlockType& type : kBlockTypes) AddComboString(kBlockType, DialogText(type.nameId).c_str());
  SetComboCurSel(kBlockType, 0);
  if (m_fpga) {
    for (const std::string& family : m_families) AddComboString(kBlockFamily, family.c_str());
    SetComboCurSel(kBlockFamily, 0);
    AddComboString(kBlockTarget, kTargetXilinx);
    SetComboCurSel(kBlockTarget, 0);
    // A block that already has a target is locked to it: the box is checked, then box and target
    // are disabled. For XILINX the family is locked too, after falling back to the first one when
    // the record's family is empty or not in the list.
    if (!m_record.target.empty()) {
      SelectComboString(kBlockTarget, m_record.target.c_str());
      CheckItem(kBlockFpgaBox);
      DisableItem(kBlockTarget);
      DisableItem(kBlockFpgaBox);
      if (strcasecmp(m_record.target.c_str(), kTargetXilinx) == 0) {
        if (m_record.family.empty() || SelectComboString(kBlockFamily, m_record.family.c_str()) < 0)
          SetComboCurSel(kBlockFamily, 0);
        DisableItem(kBlockFamily);
      }
    } else {
      UncheckItem(kBlockFpgaBox);
      EnableTarget(false);
    }
  }
  // The limit and the cut both leave room for the terminator in the buffer of kFileNameRoom
  // characters that OK reads into.
  LimitItemText(kBlockFile, kFileNameRoom - 1);
  SetItemText(kBlockFile, m_record.fileName.substr(0, kFileNameRoom - 1).c_str());
  if (!m_caption.empty()) SetTitle(m_caption.c_str());
  FocusItem(kBlockFile);
  return 0;
}

void CSetUpBlockDlg::OnTypeChosen() {
  const int type = static_cast<int>(GetComboCurSel(kBlockType));
  // An XNF netlist implies the Xilinx target, so it is selected and the box checked before the
  // controls are disabled below. OnButton looks at the check, not at whether the box is enabled,
  // so the target is still stored.
  if (type == 2) {
    SelectComboString(kBlockTarget, kTargetXilinx);
    CheckItem(kBlockFpgaBox);
  }
  const bool schematic = type == 0;
  for (int id : {kBlockGroup, kBlockFpgaBox}) SetEnabled(this, id, schematic);
  EnableTarget(schematic);
}

int CSetUpBlockDlg::OnCommand(int id, WPARAM wParam) {
  // Only a new selection in the type or target combo is handled here; everything else is answered
  // -1.
  if (HIWORD(wParam) != CBN_SELCHANGE || (id != kBlockType && id != kBlockTarget)) return -1;
  if (id == kBlockType && m_fpga) OnTypeChosen();
  if (id == kBlockTarget) {
    char target[64] = "";
    GetComboSelText(kBlockTarget, target);
    if (strcasecmp(target, kTargetXilinx) == 0) {
      EnableItem(kBlockFamily);
      EnableItem(kBlockFamilyLabel);
      SetComboCurSel(kBlockFamily, 0);
    }
  }
  return 1;
}

void CSetUpBlockDlg::Browse() {
  int type = static_cast<int>(GetComboCurSel(kBlockType));
  // The combo gives -1 when nothing is selected; that is treated as a schematic so that the table
  // index stays in range.
  if (type < 0 || type > 2) type = 0;
  ChooseFileInto(this, kBlockFile, DialogText(kBlockBrowseTitle).c_str(), DialogText(kBlockBrowseExtension).c_str(),
                 kBlockTypes[type].filterId);
}

// The 0 is for OnButton to return, which keeps the dialog open with the file field ready for
// correction.
int CSetUpBlockDlg::Refuse(UINT message) {
  MsgBoxWarningOwnedId(message, m_hWnd);
  FocusItem(kBlockFile);
  return 0;
}

// Tests each part of the path for at most 8 characters, the last one with an extension of at most
// 3, all from the accepted set. "C:\work\my-net.sch" passes; "C:\projects1\a.sch" fails because
// "projects1" has 9 characters. A null or empty path passes.
bool CSetUpBlockDlg::IsShortVendorPath(const char* path) {
  std::string text = path ? path : "";
  // The drive stays out of the check.
  if (text.size() >= 2 && text[1] == ':') text.erase(0, 2);
  // Starts with one empty part so that back() is valid for the first character. A leading
  // separator leaves that part empty, which passes the checks.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '\\' || c == '/')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    std::string extension;
    const bool last = i + 1 == parts.size();
    if (last) {
      // Only the last dot of the file name separates an extension. A dot in a folder name, or the
      // first one in "a.b.sch", stays in the part and fails the character check.
      const size_t dot = part.rfind('.');
      if (dot != std::string::npos) {
        extension = part.substr(dot + 1);
        part.erase(dot);
      }
    }
    if (part.size() > 8 || extension.size() > 3) return false;
    for (char c : part + extension)
      if (!IsVendorPathChar(c)) return false;
  }
  return true;
}

int CSetUpBlockDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  if (id == kBlockFpgaBox) {
    // The target and family controls follow the box as the user switches it.
    EnableTarget(Checked(this, kBlockFpgaBox));
    return 1;
  }
  if (id == kBlockBrowse) {
    Browse();
    return 1;
  }
  if (id != IDOK) return 1;

  char text[kFileNameRoom] = "";
  GetItemText(kBlockFile, text, sizeof text);
  std::string name = text;
  if (name.empty()) return Refuse(kMsgNoFileName);
  int type = static_cast<int>(GetComboCurSel(kBlockType));
  if (type < 0 || type > 2) type = 0;
  // Completes the name for its type. For a schematic "amp" and "amp." both become "amp.sch", and
  // "amp.v1" becomes "amp.v1.sch". A DSL name without a dot gets ".dsl", but one with another
  // extension is refused. XNF names stay as typed.
  if (const char* wanted = kBlockTypes[type].extension) {
    // Looks at the file name alone, so the dot in a folder such as "lib.v2\amp" is not taken for
    // an extension.
    const std::string fileName = PathGetFileName(name.c_str()).c_str();
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
      name += std::string(".") + wanted;
    } else if (strcasecmp(fileName.c_str() + dot + 1, wanted) != 0) {
      if (type == 1) return Refuse(kMsgNeedsDslExtension);
      name += dot + 1 == fileName.size() ? wanted : std::string(".") + wanted;
    }
  }
  const CPathName full(name.c_str());
  int code = 0;
  // Refuses only when the check returns 0 and also sets a code, which is then the id of the
  // warning shown.
  if (full.IsValidOnVolume(&code) == 0 && code != 0) return Refuse(static_cast<UINT>(code));
  // Goes by the extension of the name, not the chosen type, so an XNF entry typed with .dsl is
  // compared too. A record without a schematic path skips the test.
  if (HasDslExtension(name.c_str()) && !m_record.schematicPath.empty() &&
      strcasecmp(PathGetBaseName(name.c_str()).c_str(), PathGetBaseName(m_record.schematicPath.c_str()).c_str()) == 0)
    return Refuse(kMsgDslNamedAsSchematic);

  // Both stay empty unless the FPGA box is checked, so an unchecked box clears the target and
  // family in the record. The family is read only for XILINX.
  std::string target, family;
  if (m_fpga && Checked(this, kBlockFpgaBox)) {
    char buffer[256] = "";
    GetComboSelText(kBlockTarget, buffer);
    target = buffer;
    if (strcasecmp(target.c_str(), kTargetXilinx) == 0) {
      buffer[0] = '\0';
      GetComboSelText(kBlockFamily, buffer);
      family = buffer;
    }
  }
  // Tests the full path, since long folder names count as well. The question is asked only for a
  // Xilinx target whose path fails, and any answer but yes returns to the dialog.
  if (strcasecmp(target.c_str(), kTargetXilinx) == 0 && !IsShortVendorPath(full.GetFullPath()) &&
      MsgBoxYesNoId(kAskLongFileName, 0, m_hWnd, 1) != MSGBOX_YES) {
    FocusItem(kBlockFile);
    return 0;
  }
  // Stored last, so a refused OK leaves the record as it was.
  m_record.fileName = name;
  m_record.target = target;
  m_record.family = family;
  return 1;
}

// ---------------------------------------------------------------------------
// FPGA Settings

CFpgaSettingsDlg::CFpgaSettingsDlg(const CXilinxSetupData& data, const std::vector<std::string>& families,
                                   const char* name)
    : m_data(data), m_families(families), m_name(name ? name : "") {
  SetTemplate("DLGFPGASETTINGS");
  m_helpId = kFpgaHelp;
}

void CFpgaSettingsDlg::EnableImplementation(bool on) {
  for (int id : kFpgaImplementationControls) SetEnabled(this, id, on);
  // The file field needs both the box and the user file radio. This reads the radio, so it has to
  // be set before the call.
  EnableFile(on && Checked(this, kFpgaUserFile));
}

void CFpgaSettingsDlg::EnableFile(bool on) {
  SetEnabled(this, kFpgaFile, on);
  SetEnabled(this, kFpgaBrowse, on);
}

int CFpgaSettingsDlg::OnInitDialog() {
  SetItemText(kFpgaFor, m_name.substr(0, kForRoom).c_str());
  AddComboString(kFpgaTarget, kTargetXilinx);
  SetComboCurSel(kFpgaTarget, 0);
  // A family the settings no longer configure is still offered.
  if (!m_data.family.empty()) {
    bool configured = false;
    for (const std::string& family : m_families) configured = configured || strcasecmp(family.c_str(), m_data.family.c_str()) == 0;
    // Put in front, so the selection of entry 0 below shows it. The comparison ignores case, which
    // avoids offering the same family twice.
    if (!configured) m_families.insert(m_families.begin(), m_data.family);
  }
  for (const std::string& family : m_families) AddComboString(kFpgaFamily, family.c_str());
  SetComboCurSel(kFpgaFamily, 0);
  // A kind outside 1 to 4 leaves all four radios clear. Kind 3 checks the third radio, the user
  // file.
  if (m_data.kind >= 1 && m_data.kind <= 4) CheckItem(kModeRadios[m_data.kind - 1]);
  LimitItemText(kFpgaFile, kXnfRoom - 1);
  SetItemText(kFpgaFile, m_data.xnfFile.substr(0, kXnfRoom - 1).c_str());
  const bool hasTarget = !m_data.target.empty();
  if (hasTarget) {
    SelectComboString(kFpgaTarget, m_data.target.c_str());
    CheckItem(kFpgaBox);
    if (strcasecmp(m_data.target.c_str(), kTargetXilinx) == 0 && !m_data.family.empty())
      SelectComboString(kFpgaFamily, m_data.family.c_str());
  }
  // Runs after the radios are set because the state of the file field depends on them.
  EnableImplementation(hasTarget);
  return 0;
}

int CFpgaSettingsDlg::OnCommand(int, WPARAM) { return -1; }

int CFpgaSettingsDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 1;
    case kFpgaBox:
      EnableImplementation(Checked(this, kFpgaBox));
      return 1;
    case kFpgaFunctional:
    case kFpgaTiming:
    case kFpgaXblox:
      // The file field and its browse button belong to the user file mode only, so the other three
      // modes disable them.
      EnableFile(false);
      return 1;
    case kFpgaUserFile:
      EnableFile(true);
      return 1;
    case kFpgaBrowse:
      ChooseFileInto(this, kFpgaFile, "FPGA Settings", DialogText(kFpgaBrowseExtension).c_str(), kFpgaBrowseFilter);
      return 1;
    case IDOK:
      break;
    default:
      return 1;
  }
  char target[256] = "";
  char family[256] = "";
  // With the box unchecked both texts stay empty, and OK then clears the stored target and family.
  if (Checked(this, kFpgaBox)) {
    GetComboSelText(kFpgaTarget, target);
    GetComboSelText(kFpgaFamily, family);
  }
  // Starts from the stored kind, which survives when no radio is checked. A checked third radio (k
  // = 2) gives kind 3.
  int kind = m_data.kind;
  for (int k = 0; k < 4; ++k)
    if (Checked(this, kModeRadios[k])) kind = k + 1;
  char file[kXnfRoom] = "";
  GetItemText(kFpgaFile, file, sizeof file);
  // The file is required and stored only in the user file mode; another mode keeps the earlier
  // file name in the data.
  if (kind == 3) {
    if (file[0] == '\0') {
      MsgBoxWarningOwnedId(kMsgNoFileName, m_hWnd);
      FocusItem(kFpgaFile);
      return 0;
    }
    m_data.xnfFile = file;
  }
  m_data.target = target;
  m_data.family = family;
  m_data.kind = kind;
  return 1;
}

// ---------------------------------------------------------------------------
// Kavro Advanced Setup

CKavroSetupDlg::CKavroSetupDlg(const CImplSetup& values) : m_values(values) { SetTemplate("DLGLEVER"); }

int CKavroSetupDlg::OnInitDialog() {
  // A value outside 0 to 4 checks no radio in its group. Timing mode 3 checks control 104, and
  // level 2 checks control 108.
  if (m_values.timingMode >= 0 && m_values.timingMode <= 4) CheckItem(kKavroTimingFirst + m_values.timingMode);
  if (m_values.adLevel >= 0 && m_values.adLevel <= 4) CheckItem(kKavroInterfaceFirst + m_values.adLevel);
  // The limit leaves room for the terminator in the buffer that OK uses for both node names.
  for (int id : {kKavroPower, kKavroGround}) LimitItemText(id, kAnalysisTextSize - 1);
  SetItemText(kKavroPower, m_values.texts[CImplSetup::kPowerNode].substr(0, kAnalysisTextSize - 1).c_str());
  SetItemText(kKavroGround, m_values.texts[CImplSetup::kGroundNode].substr(0, kAnalysisTextSize - 1).c_str());
  FocusItem(IDOK);
  return 0;
}

int CKavroSetupDlg::OnButton(int id) {
  // Any other button leaves the values unchanged.
  if (id != IDOK) return 1;
  char text[kAnalysisTextSize] = "";
  GetItemText(kKavroPower, text, sizeof text);
  m_values.texts[CImplSetup::kPowerNode] = text;
  GetItemText(kKavroGround, text, sizeof text);
  m_values.texts[CImplSetup::kGroundNode] = text;
  // One pass reads both groups, as each has five radios with consecutive ids. A group with none
  // checked keeps its old value.
  for (int k = 0; k <= 4; ++k) {
    if (Checked(this, kKavroTimingFirst + k)) m_values.timingMode = k;
    if (Checked(this, kKavroInterfaceFirst + k)) m_values.adLevel = k;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Find Xilinx Net

CFindXilinxNetDlg::CFindXilinxNetDlg(const std::vector<std::string>& designs) : m_designs(designs) {
  SetTemplate("DLGNETXILINX");
}

int CFindXilinxNetDlg::OnInitDialog() {
  OfferDesigns(this, m_designs);
  // Keeps the entry within the buffer that Validate reads it into.
  LimitItemText(kXilinxNetName, kNetNameRoom - 1);
  SetItemText(kXilinxNetName, "");
  FocusItem(kXilinxNetName);
  return 0;
}

// Stores the net name with its white space tidied, and the design only when a name remains. An
// empty result warns and returns the focus to the field.
bool CFindXilinxNetDlg::Validate() {
  char text[kNetNameRoom] = "";
  GetItemText(kXilinxNetName, text, sizeof text);
  std::string name;
  for (const char* c = text; *c; ++c) {
    if (std::isspace(static_cast<unsigned char>(*c))) {
      // Leading white space is dropped and each later run becomes one space: "  clk \t out " gives
      // "clk out " here.
      if (!name.empty() && name.back() != ' ') name += ' ';
    } else {
      name += *c;
    }
  }
  // A run leaves one space at most, so removing a single character is enough to end with "clk
  // out".
  if (!name.empty() && name.back() == ' ') name.pop_back();
  m_netName = name;
  if (name.empty()) {
    MsgBoxWarningOwnedId(kMsgNoNetName, m_hWnd);
    FocusItem(kXilinxNetName);
    return false;
  }
  m_design = ChosenDesign(this);
  return true;
}

int CFindXilinxNetDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  if (id != IDOK) return 1;
  // A failed validation becomes 0 and keeps the dialog open.
  return Validate() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Select Xilinx Sub Design

CSelectXilinxDesignDlg::CSelectXilinxDesignDlg(const std::vector<std::string>& designs) : m_designs(designs) {
  SetTemplate("DLGSELXILINX");
}

int CSelectXilinxDesignDlg::OnInitDialog() {
  OfferDesigns(this, m_designs);
  return 1;
}

int CSelectXilinxDesignDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  // The design is taken only on OK and without a check; any other button leaves m_design as it
  // was.
  if (id == IDOK) m_design = ChosenDesign(this);
  return 1;
}
