// Configure Tools, Translators and App Settings: each works on copies its
// caller made and hands the edited copies back after OK.
#include "schematic/dialogs/tool_config_dialogs.h"

#include <strings.h>

#include <cstring>

#include "common/msgbox.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/shell/editor_settings.h"

namespace {

// Room of the command and path fields, and of the short ones.
constexpr int kCommandRoom = 1024;
constexpr int kExtensionRoom = 20;
constexpr int kTranslatorRoom = 100;

bool SameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// ---- App Settings ----

constexpr int kDefaultIniRadio = 101;
constexpr int kOtherIniRadio = 102;
constexpr int kSorvanRadio = 103;
constexpr int kSorvanAdRadio = 104;
constexpr int kSimulatorCommand = 301;
constexpr int kRowCommand = 302;
constexpr int kIniFileField = 303;
constexpr int kProgramList = 401;
constexpr int kProgramTabStop = 40;
constexpr char kSorvan[] = "SORVAN";
constexpr char kSorvanAd[] = "SORVANAD";

// The rows of the program list, in their order: the label's text and the
// command it shows.
struct ProgramRow {
  UINT label;
  int command;
};
constexpr ProgramRow kProgramRows[] = {
    {23910, kAppViewerCmd},       // "Zovad"
    {23911, kAppTivakCmd},        // "Tivak"
    {23912, kAppModelEditorCmd},  // "Varad"
    {23913, kAppSendrikCmd},      // "Sendrik"
    {23914, kAppSendtranCmd},     // "SendTran"
    {23915, kAppKavroCmd},        // "Kavro"
    {23916, kAppOptimizerCmd},    // "Devuzerev"
    {23952, kAppXnf2svCmd},       // "XNF2SV"
    {23946, kAppInkvaretCmd},     // "Text Editor"
    {23951, kAppNoxlumeCmd},      // "Noxlume"
};
constexpr int kProgramRowCount = static_cast<int>(sizeof kProgramRows / sizeof kProgramRows[0]);

// ---- Configure Tools ----

constexpr int kFormatCombo = 401;
constexpr int kExtensionField = 301;
constexpr int kEcoExtensionField = 302;
constexpr int kLayoutCommandField = 303;
// The rows that are no layout format.
constexpr const char* kNotLayoutRows[] = {"SORVAN", "SENDRIK", "XILINX"};

// ---- Translators ----

constexpr int kTranslatorCombo = 401;
constexpr int kViewField = 301;
constexpr int kApplyButton = 501;
constexpr UINT kSaveCaption = 23849;   // "Save"
constexpr UINT kSaveQuestion = 23850;  // "Save changes to current attribute?"

CDesignAttr* PairAt(CDesignAttrList* pairs, int index) {
  if (!pairs || index < 0) return nullptr;
  CPtrDListNode* node = pairs->GetHead();
  for (int i = 0; node && i < index; ++i) node = node->next;
  return node ? static_cast<CDesignAttr*>(node->data) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// App Settings

CAppSettingsDlg::CAppSettingsDlg(std::vector<std::string>* commands) : m_target(commands) {
  SetTemplate("DLGADCFG");
  if (m_target) m_commands = *m_target;
  m_commands.resize(kAppCommandCount);
}

int CAppSettingsDlg::ChosenSimulator() {
  return IsItemChecked(kSorvanRadio) ? kAppSorvanCmd : kAppSorvanAdCmd;
}

void CAppSettingsDlg::ShowSimulatorCommand() {
  SetItemText(kSimulatorCommand, m_commands[ChosenSimulator()].c_str());
}

std::string CAppSettingsDlg::RowLine(int row) const {
  return DialogText(kProgramRows[row].label) + "\t" + m_commands[kProgramRows[row].command];
}

int CAppSettingsDlg::OnInitDialog() {
  LimitItemText(kSimulatorCommand, kCommandRoom - 1);
  LimitItemText(kRowCommand, kCommandRoom - 1);
  LimitItemText(kIniFileField, kCommandRoom - 1);
  const bool sorvan = SameNoCase(m_commands[kAppSimulator], kSorvan);
  CheckItem(sorvan ? kSorvanRadio : kSorvanAdRadio);
  UncheckItem(sorvan ? kSorvanAdRadio : kSorvanRadio);
  ShowSimulatorCommand();
  SetListTabStops(kProgramList, 1, &kProgramTabStop);
  for (int row = 0; row < kProgramRowCount; ++row) AddListString(kProgramList, RowLine(row).c_str());
  SelectRow(0);
  const bool own = !m_commands[kAppIniFile].empty();
  CheckItem(own ? kOtherIniRadio : kDefaultIniRadio);
  UncheckItem(own ? kDefaultIniRadio : kOtherIniRadio);
  if (own) SetItemText(kIniFileField, m_commands[kAppIniFile].c_str());
  FocusItem(kSimulatorCommand);
  SelectAllText(kSimulatorCommand);
  return 0;
}

void CAppSettingsDlg::StoreRowCommand() {
  char text[kCommandRoom] = "";
  GetItemText(kRowCommand, text, sizeof text);
  std::string& command = m_commands[kProgramRows[m_row].command];
  if (command == text) return;
  command = text;
  DeleteListString(kProgramList, m_row);
  InsertListString(kProgramList, RowLine(m_row).c_str(), m_row);
}

void CAppSettingsDlg::SelectRow(int row) {
  m_row = row;
  SetListCurSel(kProgramList, row);
  SetItemText(kRowCommand, m_commands[kProgramRows[row].command].c_str());
}

int CAppSettingsDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if ((id == kSorvanRadio || id == kSorvanAdRadio) && code == BN_CLICKED) {
    ShowSimulatorCommand();
    return 1;
  }
  if (id == kProgramList && code == LBN_SELCHANGE) {
    const int row = static_cast<int>(GetListCurSel(kProgramList));
    if (row >= 0 && row < kProgramRowCount && row != m_row) {
      StoreRowCommand();
      SelectRow(row);
    }
    return 1;
  }
  return -1;
}

int CAppSettingsDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  char text[kCommandRoom] = "";
  m_commands[kAppIniFile] = IsItemChecked(kDefaultIniRadio) ? "" : GetItemText(kIniFileField, text, sizeof text);
  const int simulator = ChosenSimulator();
  m_commands[kAppSimulator] = simulator == kAppSorvanCmd ? kSorvan : kSorvanAd;
  GetItemText(kSimulatorCommand, text, sizeof text);
  if (m_commands[simulator] != text) m_commands[simulator] = text;
  StoreRowCommand();
  if (m_target) *m_target = m_commands;
  return 1;
}

bool RunAppSettingsDialog(CDlgBase* owner, std::vector<std::string>* commands) {
  if (!commands || commands->size() != kAppCommandCount) return false;
  CAppSettingsDlg dialog(commands);
  return dialog.DoModalOver(owner) == IDOK;
}

// ---------------------------------------------------------------------------
// Configure Tools

CConfigureToolsDlg::CConfigureToolsDlg(std::vector<CToolInterface*> formats, const char* format,
                                       const char* command)
    : m_formats(std::move(formats)), m_format(format ? format : ""), m_command(command ? command : "") {
  SetTemplate("DLGTOOLS");
}

void CConfigureToolsDlg::ShowFormat(int index) {
  const CToolInterface* row = index >= 0 && index < static_cast<int>(m_formats.size()) ? m_formats[index] : nullptr;
  SetItemText(kExtensionField, row ? row->ext.c_str() : "");
  SetItemText(kEcoExtensionField, row ? row->ecoExt.c_str() : "");
}

int CConfigureToolsDlg::OnInitDialog() {
  LimitItemText(kExtensionField, kExtensionRoom - 1);
  LimitItemText(kEcoExtensionField, kExtensionRoom - 1);
  LimitItemText(kLayoutCommandField, kCommandRoom - 1);
  int selected = -1;
  for (size_t i = 0; i < m_formats.size(); ++i) {
    AddComboString(kFormatCombo, m_formats[i]->name.c_str());
    if (selected < 0 && SameNoCase(m_formats[i]->name, m_format)) selected = static_cast<int>(i);
  }
  SetComboCurSel(kFormatCombo, selected);
  ShowFormat(selected);
  SetItemText(kLayoutCommandField, m_command.c_str());
  return 1;
}

int CConfigureToolsDlg::OnCommand(int id, WPARAM wParam) {
  if (id == kFormatCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    ShowFormat(static_cast<int>(GetComboCurSel(kFormatCombo)));
    return 1;
  }
  return -1;
}

int CConfigureToolsDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  const int selected = static_cast<int>(GetComboCurSel(kFormatCombo));
  char text[kCommandRoom] = "";
  if (selected >= 0 && selected < static_cast<int>(m_formats.size())) {
    CToolInterface* row = m_formats[selected];
    row->SetExt(GetItemText(kExtensionField, text, kExtensionRoom));
    row->SetEcoExt(GetItemText(kEcoExtensionField, text, kExtensionRoom));
    m_format = row->name;
  } else {
    m_format.clear();
  }
  m_command = GetItemText(kLayoutCommandField, text, sizeof text);
  return 1;
}

int ConfigureLayoutTools(CToolInterfaceList* table, HWND owner) {
  if (!table) return IDCANCEL;
  std::vector<std::unique_ptr<CToolInterface>> copies;
  for (const auto& row : table->rows) {
    bool layout = true;
    for (const char* name : kNotLayoutRows) layout = layout && !SameNoCase(row->name, name);
    if (!layout) continue;
    copies.push_back(std::make_unique<CToolInterface>(*row));
    copies.back()->modified = 0;
  }
  std::vector<CToolInterface*> formats;
  for (const auto& copy : copies) formats.push_back(copy.get());
  CConfigureToolsDlg dialog(formats, g_layoutFormat.m_value, g_layoutCmd.m_value);
  const int answer = dialog.Run(owner);
  if (answer != IDOK) return answer;
  if (!SameNoCase(dialog.GetCommand(), g_layoutCmd.m_value)) g_layoutCmd.Set(dialog.GetCommand().c_str());
  if (!SameNoCase(dialog.GetFormat(), g_layoutFormat.m_value)) g_layoutFormat.Set(dialog.GetFormat().c_str());
  for (const auto& copy : copies) {
    if (!copy->modified) continue;
    CToolInterface* row = table->FindByName(copy->name.c_str());
    if (!row) continue;
    row->modified = 1;
    row->ext = copy->ext;
    row->ecoExt = copy->ecoExt;
  }
  return answer;
}

// ---------------------------------------------------------------------------
// Translators

CTranslatorsDlg::CTranslatorsDlg(CDesignAttrList* pairs) : m_pairs(pairs) { SetTemplate("DLGTLATE"); }

void CTranslatorsDlg::ShowEntry(int index) {
  const CDesignAttr* pair = PairAt(m_pairs, index);
  m_selected = pair ? index : -1;
  SetItemText(kViewField, pair && pair->value ? pair->value : "");
}

void CTranslatorsDlg::ApplyEntry() {
  CDesignAttr* pair = PairAt(m_pairs, m_selected);
  if (!pair) return;
  char text[kTranslatorRoom] = "";
  pair->SetValue(GetItemText(kViewField, text, sizeof text));
}

int CTranslatorsDlg::OnInitDialog() {
  LimitItemText(kViewField, kTranslatorRoom - 1);
  if (m_pairs)
    for (CPtrDListNode* n = m_pairs->GetHead(); n; n = n->next)
      AddComboString(kTranslatorCombo, static_cast<CDesignAttr*>(n->data)->name);
  const int first = m_pairs && m_pairs->GetHead() ? 0 : -1;
  SetComboCurSel(kTranslatorCombo, first);
  ShowEntry(first);
  return 1;
}

int CTranslatorsDlg::OnCommand(int id, WPARAM wParam) {
  if (id == kTranslatorCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    ShowEntry(static_cast<int>(GetComboCurSel(kTranslatorCombo)));
    return 1;
  }
  return -1;
}

int CTranslatorsDlg::OnButton(int id) {
  if (id == kApplyButton) {
    ApplyEntry();
    return 0;
  }
  if (id != IDOK) return 1;
  const CDesignAttr* pair = PairAt(m_pairs, m_selected);
  if (!pair) return 1;
  char text[kTranslatorRoom] = "";
  GetItemText(kViewField, text, sizeof text);
  if (SameNoCase(text, pair->value ? pair->value : "")) return 1;
  CYesNoCancelQuestion question(DialogText(kSaveQuestion).c_str(), DialogText(kSaveCaption).c_str(), 0);
  const int answer = question.Ask(this);
  if (answer == IDCANCEL) return 0;
  if (answer == MSGBOX_YES) ApplyEntry();
  return 1;
}

int RunTranslatorsDialog(CDesignAttrList* pairs) {
  CTranslatorsDlg dialog(pairs);
  return dialog.Run(nullptr);
}
