// The part, parameter and trace dialogs.
#include "parts/dialogs/part_dialogs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "parts/fit/numeric.h"
#include "parts/model/model_text.h"
#include "parts/model/small_utils.h"
#include "parts/model/spec.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "schematic/modelfiles/model_library.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr UINT kTextNoSuchPart = 12222;
constexpr UINT kTextNotInLibrary = 12223;
constexpr UINT kTextNoNewName = 12224;
constexpr UINT kTextNameInLibrary = 12225;
constexpr UINT kTextChangeOrOk = 12226;
constexpr UINT kTextBlankName = 12470;
constexpr UINT kTextUnknownType = 12471;
constexpr UINT kTextGetFrom = 12472;
constexpr UINT kTextGetFromAny = 12473;
constexpr UINT kTextNotSupported = 12474;
constexpr UINT kTextEditTitle = 12475;
constexpr UINT kTextValueEmpty = 12476;
constexpr UINT kTextLowerEmpty = 12477;
constexpr UINT kTextUpperEmpty = 12478;
constexpr UINT kTextNoTrace = 12479;
constexpr UINT kTextTraceFull = 12480;
constexpr UINT kTextTemperature = 12481;
constexpr UINT kTextIndexRange = 12482;
constexpr UINT kTextNoEntry = 12483;
constexpr UINT kTextNoLibrary = 12484;
constexpr UINT kTextTypeUnknown = 12485;
constexpr UINT kTextValueNotNumber = 12486;
constexpr UINT kTextLowerNotNumber = 12487;
constexpr UINT kTextUpperNotNumber = 12488;
constexpr UINT kTextEntryNotNumber = 12489;

constexpr int kIdName = 301, kIdExisting = 302, kIdList = 401, kIdFileName = 604;
constexpr int kIdValue = 301, kIdLower = 302, kIdUpper = 303, kIdFreeze = 201;
constexpr int kIdHelp = 101, kIdLabel = 601, kIdEntry = 301;
constexpr int kIdBipolar = 101, kIdJfet = 102, kIdInputN = 103, kIdInputP = 104;
constexpr int kIdInternal = 105, kIdExternal = 106;

constexpr int kHelpParts = 12288, kHelpOpamp = 53791, kHelpParam = 8192, kHelpTraces = 16384;
constexpr int kHelpExtract = 28672;

constexpr int kNameLimit = 12;
constexpr int kParamFieldLimit = 36;
constexpr int kEntryLimit = 128;
constexpr std::size_t kCopyNameRoom = 99;
constexpr int kParamNumbers = 200;

// Two libraries of the program hold a template "DLGADDTR": the model
// editor's own is looked up in this folder's module.
constexpr char kModule[] = "kstv_parts_dialogs";

std::string text(UINT id) { return partsText(id); }

// The string's format with one text put in.
std::string formatted(UINT id, const char* value) { return partsTextWith(id, value); }

bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (sameText(n, name)) return true;
  return false;
}

std::string trimmed(const char* s) {
  std::string t = s ? s : "";
  const std::size_t first = t.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const std::size_t last = t.find_last_not_of(" \t\r\n");
  return t.substr(first, last - first + 1);
}

// Whether the text begins with a number parseValue reads (as its own
// answer -1 also stands for "no number").
bool holdsNumber(const char* s) {
  if (!s) return false;
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  return end != s && std::isfinite(v);
}

// The names of a library's parts in list order (with their kind tag).
std::vector<std::string> partNames(modLib* library, int withTag) {
  std::vector<std::string> names;
  if (!library) return names;
  for (char* name = library->firstName(withTag); name; name = library->nextName(withTag)) {
    names.emplace_back(name);
    std::free(name);
  }
  return names;
}

// The Copy dialog's reading of a name: at most 99 characters, upper-cased,
// cut at the first blank.
std::string copyName(const char* typed) {
  std::string name = typed ? std::string(typed).substr(0, kCopyNameRoom) : std::string();
  const std::size_t blank = name.find(' ');
  if (blank != std::string::npos) name.resize(blank);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string itemText(CDlgBase& dialog, int id, int room) {
  std::vector<char> buffer(static_cast<std::size_t>(room) + 1, '\0');
  dialog.GetItemText(id, buffer.data(), room + 1);
  return buffer.data();
}

void openHelp(int context) {
  if (CWinHelp* help = GetDlgHelpService()) help->ShowContext(static_cast<DWORD>(context));
}

struct typeWord {
  const char* word;
  int kind;
  int polarity;
  bool readable;
};
const typeWord kTypeWords[] = {
    {"DIODE", kKindDiode, 1, true},       {"NPN", kKindBipolar, 1, true},     {"PNP", kKindBipolar, -1, true},
    {"NJF", kKindJfet, 1, true},          {"PJF", kKindJfet, -1, true},       {"NMOS", kKindMosfet, 1, true},
    {"PMOS", kKindMosfet, -1, true},      {"CORE", kKindCore, 1, true},       {"NIGBT", kKindIgbt, 1, true},
    {"PIGBT", kKindIgbt, -1, false},      {"OPAMP", kKindOpamp, 1, true},     {"VCOMP", kKindComparator, 1, true},
    {"VREG", kKindRegulator, 1, true},    {"VREF", kKindReference, 1, true},
};

// The kinds whose word does not depend on the polarity.
bool singleWord(int kind) {
  return kind == kKindDiode || kind == kKindCore || kind >= kKindOpamp;
}

}  // namespace

const partTypeEntry kPartTypeTable[13] = {
    {"DIODE", kKindDiode, 1},
    {"BJT (NPN)", kKindBipolar, 1},
    {"BJT (PNP)", kKindBipolar, -1},
    {"JFET (N-CHANNEL)", kKindJfet, 1},
    {"JFET (P-CHANNEL)", kKindJfet, -1},
    {"POWER MOSFET (NMOS)", kKindMosfet, 1},
    {"POWER MOSFET (PMOS)", kKindMosfet, -1},
    {"CORE", kKindCore, 1},
    {"IGBT (N-CHANNEL)", kKindIgbt, 1},
    {"OPAMP", kKindOpamp, 1},
    {"VOLT. COMPARATOR", kKindComparator, 1},
    {"VOLT. REGULATOR", kKindRegulator, 1},
    {"VOLT. REFERENCE", kKindReference, 1},
};

const char* partTypeWord(int kind, int polarity) {
  for (const typeWord& w : kTypeWords)
    if (w.kind == kind && (singleWord(kind) || (w.polarity < 0) == (polarity < 0))) return w.word;
  return "type unknown";
}

bool partTypeOfWord(const char* word, int* kind, int* polarity) {
  const std::string given = trimmed(word);
  for (const typeWord& w : kTypeWords) {
    if (!w.readable || !sameText(given, w.word)) continue;
    *kind = w.kind;
    *polarity = w.polarity;
    return true;
  }
  return false;
}

// --- Create New Part -------------------------------------------------------------

NewPartDialog::NewPartDialog(const char* initialName) : CCmdDialog(0), m_name(initialName ? initialName : "") {
  SetTemplate("DLGNEWPT");
  SetTemplateModule(kModule);
  m_helpId = kHelpParts;
  if (m_name.size() > static_cast<std::size_t>(kNameLimit)) m_name.resize(kNameLimit);
}

int NewPartDialog::OnInitDialog() {
  LimitItemText(kIdName, kNameLimit);
  SetItemText(kIdName, m_name.c_str());
  for (const partTypeEntry& e : kPartTypeTable) AddListString(kIdList, e.text);
  SetListCurSel(kIdList, 0);
  return 1;
}

bool NewPartDialog::validate() {
  const std::string name = itemText(*this, kIdName, kNameLimit);
  if (name.empty()) {
    MsgBoxWarning(text(kTextBlankName).c_str(), m_hWnd);
    return false;
  }
  m_name = name;
  const LRESULT line = GetListCurSel(kIdList);
  if (line >= 0 && line < 13) {
    m_kind = kPartTypeTable[line].kind;
    m_polarity = kPartTypeTable[line].polarity;
  }
  CommandLogPrintf("%s %s\n", m_name.c_str(), partTypeWord(m_kind, m_polarity));
  return true;
}

int NewPartDialog::OnButton(int id) {
  if (id == IDOK) return validate() ? 1 : 0;
  return CCmdDialog::OnButton(id);
}

int NewPartDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == kIdList) {
    if (code == LBN_DBLCLK && validate()) {
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
    }
    return 1;
  }
  return CCmdDialog::OnControl(id, code, lParam);
}

void NewPartDialog::Replay() { ReplayLines(); }

int NewPartDialog::Record() {
  if (m_result == IDOK) CommandLogPrintf("%s %s\n", m_name.c_str(), partTypeWord(m_kind, m_polarity));
  return 1;
}

bool NewPartDialog::TakeReplayLine(const char* line) {
  // The name may hold blanks as typed: the type word is the last word.
  const std::string whole = line;
  const std::size_t blank = whole.find_last_of(" \t");
  int kind = 0, polarity = 1;
  if (blank == std::string::npos || !partTypeOfWord(whole.c_str() + blank + 1, &kind, &polarity)) return false;
  m_name = trimmed(whole.substr(0, blank).c_str()).substr(0, kNameLimit);
  m_kind = kind;
  m_polarity = polarity;
  return true;
}

void NewPartDialog::RefuseReplayLine(const char* line) { CmdFileWarning(line, text(kTextUnknownType).c_str()); }

// --- Copy Part -------------------------------------------------------------------

CopyPartDialog::CopyPartDialog(modLib* target, modLib* source) : CCmdDialog(0), m_targetNames(partNames(target, 0)) {
  SetTemplate("DLGCPPRT");
  SetTemplateModule(kModule);
  m_helpId = kHelpParts;
  m_sourceFile = text(kTextNoLibrary);
  setSource(source);
}

void CopyPartDialog::setSource(modLib* source) {
  m_sourceNames = partNames(source, 0);
  m_sourceFile = source ? std::string(static_cast<const char*>(source->title())) : text(kTextNoLibrary);
  if (m_hWnd) fillSource();
}

void CopyPartDialog::fillSource() {
  SendMessage(GetDlgItem(m_hWnd, kIdList), LB_RESETCONTENT, 0, 0);
  for (const std::string& name : m_sourceNames) AddListString(kIdList, name.c_str());
  SetItemText(kIdFileName, m_sourceFile.c_str());
}

int CopyPartDialog::OnInitDialog() {
  fillSource();
  SetItemText(kIdName, "");
  SetItemText(kIdExisting, "");
  FocusItem(kIdName);
  return 0;
}

bool CopyPartDialog::accept(const char* existing, const char* newName) {
  const std::string from = copyName(existing);
  const std::string to = copyName(newName);
  const std::string again = text(kTextChangeOrOk);
  if (from.empty()) {
    MsgBoxWarningId(kTextNoSuchPart, nullptr);
    return false;
  }
  if (!m_confirmed && !listed(m_sourceNames, from)) {
    MsgBoxWarningId(kTextNotInLibrary, again.c_str());
    m_confirmed = 1;
    return false;
  }
  if (to.empty()) {
    MsgBoxWarningId(kTextNoNewName, nullptr);
    return false;
  }
  if (!m_confirmed && listed(m_targetNames, to)) {
    MsgBoxWarningId(kTextNameInLibrary, again.c_str());
    m_confirmed = 1;
    return false;
  }
  m_existing = from;
  m_new = to;
  return true;
}

int CopyPartDialog::OnButton(int id) {
  switch (id) {
    case IDOK: {
      const std::string existing = itemText(*this, kIdExisting, static_cast<int>(kCopyNameRoom));
      const std::string name = itemText(*this, kIdName, static_cast<int>(kCopyNameRoom));
      return accept(existing.c_str(), name.c_str()) ? 1 : 0;
    }
    case kCopySelectLibrary:
      m_result = kCopySelectLibrary;
      EndDialog(m_hWnd, 1);
      return 1;
    case kIdHelp:
      openHelp(kHelpParts);
      return 1;
    default:
      return CCmdDialog::OnButton(id);
  }
}

int CopyPartDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == kIdList) {
    if (code == LBN_SELCHANGE) {
      // The list holds the source's names in order: the line is read from
      // them, as a library's name may be longer than any fixed buffer.
      const LRESULT at = GetListCurSel(kIdList);
      if (at >= 0 && at < static_cast<LRESULT>(m_sourceNames.size())) {
        std::string name = m_sourceNames[static_cast<std::size_t>(at)];
        const std::size_t blank = name.find(' ');
        if (blank != std::string::npos) name.resize(blank);
        m_typing = true;  // the name put in is no typing of the user's
        SetItemText(kIdName, name.c_str());
        SetItemText(kIdExisting, name.c_str());
        m_typing = false;
      }
    } else if (code == LBN_DBLCLK && OnButton(IDOK) == 1) {
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
    }
    return 1;
  }
  if (id == kIdName && code == EN_CHANGE) {
    if (!m_typing) {
      const std::string typed = itemText(*this, kIdName, static_cast<int>(kCopyNameRoom));
      if (!typed.empty()) {
        const LRESULT at = FindListString(kIdList, typed.c_str(), -1);
        if (at >= 0) SetListCurSel(kIdList, static_cast<int>(at));
      }
    }
    return 1;
  }
  return CCmdDialog::OnControl(id, code, lParam);
}

// --- Get Part From Library -------------------------------------------------------

GetPartDialog::GetPartDialog(modLib* library) : CCmdDialog(0), m_lines(partNames(library, 1)) {
  SetTemplate("DLGOPART");
  SetTemplateModule(kModule);
  m_helpId = kHelpParts;
  m_title = library ? formatted(kTextGetFrom, static_cast<const char*>(library->title())) : text(kTextGetFromAny);
}

int GetPartDialog::OnInitDialog() {
  SetTitle(m_title.c_str());
  ListSetHorizontalExtent(kIdList, 135);
  const int stops[] = {60, 120};
  SetListTabStops(kIdList, 2, stops);
  for (const std::string& line : m_lines) AddListString(kIdList, line.c_str());
  SetListCurSel(kIdList, 0);
  return 1;
}

bool GetPartDialog::take(const std::string& line) {
  const std::size_t tab = line.find('\t');
  const std::string name = line.substr(0, tab);
  if (tab != std::string::npos && line.compare(tab + 1, std::string::npos, "unknown") == 0) {
    MsgBoxWarning(formatted(kTextNotSupported, name.c_str()).c_str(), m_hWnd);
    m_chosen.clear();
    return false;
  }
  m_chosen = name;
  return !m_chosen.empty();
}

int GetPartDialog::OnButton(int id) {
  if (id != IDOK) return CCmdDialog::OnButton(id);
  const LRESULT at = GetListCurSel(kIdList);
  if (at >= 0 && at < static_cast<LRESULT>(m_lines.size()) && take(m_lines[static_cast<std::size_t>(at)])) {
    CommandLogPrintf("%s\n", m_chosen.c_str());
    return 1;
  }
  // Nothing chosen, or nothing the program can edit: the dialog ends as
  // cancelled.
  m_result = IDCANCEL;
  EndDialog(m_hWnd, 1);
  return 0;
}

int GetPartDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == kIdList) {
    if (code == LBN_DBLCLK && OnButton(IDOK) == 1) {
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
    }
    return 1;
  }
  return CCmdDialog::OnControl(id, code, lParam);
}

void GetPartDialog::Replay() {
  ReplayLines();
  // OK without a name chooses nothing, as the shown dialog does.
  if (m_result == IDOK && m_chosen.empty()) m_result = IDCANCEL;
}

int GetPartDialog::Record() {
  if (m_result == IDOK) CommandLogPrintf("%s\n", m_chosen.c_str());
  return 1;
}

bool GetPartDialog::TakeReplayLine(const char* line) {
  m_chosen = line;
  return true;
}

// --- Opamp Type Selection --------------------------------------------------------

OpampTypeDialog::OpampTypeDialog() : CCmdDialog(0) {
  SetTemplate("DLGOPAMP");
  SetTemplateModule(kModule);
  m_helpId = kHelpOpamp;
}

std::string OpampTypeDialog::recordLine() const {
  const char* input = m_inputType == 2 ? "NPN" : m_inputType == 3 ? "PNP" : m_inputType == 4 ? "NJF" : "PJF";
  return std::string(input) + "," + (m_compensation == 6 ? "INT" : "EXT");
}

int OpampTypeDialog::OnInitDialog() {
  CheckItem(m_technology == 0 ? kIdBipolar : kIdJfet);
  CheckItem(m_inputType == 2 || m_inputType == 4 ? kIdInputN : kIdInputP);
  CheckItem(m_compensation == 6 ? kIdInternal : kIdExternal);
  SetItemText(kIdInputN, m_technology == 0 ? "NPN" : "NJF");
  SetItemText(kIdInputP, m_technology == 0 ? "PNP" : "PJF");
  return 1;
}

void OpampTypeDialog::choose(int id) {
  switch (id) {
    case kIdBipolar:
      m_technology = 0;
      if (m_inputType == 4) m_inputType = 2;
      if (m_inputType == 5) m_inputType = 3;
      SetItemText(kIdInputN, "NPN");
      SetItemText(kIdInputP, "PNP");
      break;
    case kIdJfet:
      m_technology = 1;
      if (m_inputType == 2) m_inputType = 4;
      if (m_inputType == 3) m_inputType = 5;
      SetItemText(kIdInputN, "NJF");
      SetItemText(kIdInputP, "PJF");
      break;
    case kIdInputN: m_inputType = m_technology == 1 ? 4 : 2; break;
    case kIdInputP: m_inputType = m_technology == 1 ? 5 : 3; break;
    case kIdInternal: m_compensation = 6; break;
    case kIdExternal: m_compensation = 7; break;
    default: break;
  }
}

int OpampTypeDialog::OnButton(int id) {
  if (id == IDOK) {
    CommandLogPrintf("%s\n", recordLine().c_str());
    return 1;
  }
  if (id >= kIdBipolar && id <= kIdExternal) {
    choose(id);
    return 1;
  }
  return CCmdDialog::OnButton(id);
}

int OpampTypeDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == IDCANCEL) return 1;  // the choice has no Cancel, not even Escape
  return CCmdDialog::OnControl(id, code, lParam);
}

void OpampTypeDialog::Replay() { ReplayLines(); }

int OpampTypeDialog::Record() {
  if (m_result == IDOK) CommandLogPrintf("%s\n", recordLine().c_str());
  return 1;
}

bool OpampTypeDialog::TakeReplayLine(const char* line) {
  const std::string whole = line;
  const std::size_t comma = whole.find(',');
  const std::string input = trimmed(whole.substr(0, comma).c_str());
  const std::string compensation = comma == std::string::npos ? std::string() : trimmed(whole.c_str() + comma + 1);
  const struct {
    const char* word;
    int technology;
    int input;
  } inputs[] = {{"NPN", 0, 2}, {"PNP", 0, 3}, {"NJF", 1, 4}, {"PJF", 1, 5}};
  for (const auto& w : inputs)
    if (sameText(input, w.word)) {
      m_technology = w.technology;
      m_inputType = w.input;
    }
  if (sameText(compensation, "INT")) m_compensation = 6;
  if (sameText(compensation, "EXT")) m_compensation = 7;
  return true;
}

// --- Modify Model Parameter ------------------------------------------------------

ParamDialog::ParamDialog(modelParam& param) : CCmdDialog(0), m_param(param) {
  SetTemplate("DLGParam");
  SetTemplateModule(kModule);
  m_helpId = kHelpParam;
  m_title = formatted(kTextEditTitle, param.name ? param.name : "");
}

int ParamDialog::OnInitDialog() {
  SetTitle(m_title.c_str());
  const int ids[] = {kIdValue, kIdLower, kIdUpper};
  const double values[] = {m_param.value, m_param.lowerBound, m_param.upperBound};
  for (int i = 0; i < 3; ++i) {
    LimitItemText(ids[i], kParamFieldLimit);
    SetItemText(ids[i], formatModelNumber(values[i], 5).c_str());
  }
  if (m_param.fixed) CheckItem(kIdFreeze);
  return 1;
}

void ParamDialog::apply(const char* value, const char* lower, const char* upper, bool fixed) {
  // An empty field, or one without a number, keeps what the parameter had.
  const auto read = [this](const char* typed, UINT emptyText, UINT notNumberText, double* into) {
    const std::string t = trimmed(typed);
    if (t.empty()) {
      MsgBoxWarning(text(emptyText).c_str(), m_hWnd);
      return false;
    }
    if (!holdsNumber(t.c_str())) {
      MsgBoxWarning(text(notNumberText).c_str(), m_hWnd);
      return false;
    }
    *into = parseValue(t.c_str());
    return true;
  };
  double v = m_param.value;
  if (read(value, kTextValueEmpty, kTextValueNotNumber, &v) && v != m_param.value) {
    m_param.value = v;
    m_changed = true;
  }
  read(lower, kTextLowerEmpty, kTextLowerNotNumber, &m_param.lowerBound);
  read(upper, kTextUpperEmpty, kTextUpperNotNumber, &m_param.upperBound);
  m_param.fixed = fixed ? 1 : 0;
  record();
}

void ParamDialog::record() const {
  CommandLogPrintf("Edit Parameter\n_%s=%lg (%lg,%lg,%d)\n", m_param.name ? m_param.name : "", m_param.value,
                   m_param.lowerBound, m_param.upperBound, m_param.fixed);
}

int ParamDialog::OnButton(int id) {
  if (id != IDOK) return CCmdDialog::OnButton(id);
  const std::string value = itemText(*this, kIdValue, kParamFieldLimit);
  const std::string lower = itemText(*this, kIdLower, kParamFieldLimit);
  const std::string upper = itemText(*this, kIdUpper, kParamFieldLimit);
  apply(value.c_str(), lower.c_str(), upper.c_str(), IsItemChecked(kIdFreeze) != 0);
  return 1;
}

void ParamDialog::Replay() { ReplayLines(); }

int ParamDialog::Record() {
  if (m_result == IDOK) record();
  return 1;
}

bool ParamDialog::TakeReplayLine(const char* line) {
  // The dialog's own record: "_NAME=value (lower,upper,fixed)".
  if (line[0] != '_' || !m_param.name) return false;
  const char* equals = std::strchr(line, '=');
  if (!equals || !sameText(std::string(line + 1, equals), m_param.name)) return false;
  double value = 0, lower = 0, upper = 0;
  int fixed = 0;
  char end = 0;
  if (std::sscanf(equals + 1, "%lg (%lg,%lg,%d%c", &value, &lower, &upper, &fixed, &end) != 5 || end != ')')
    return false;
  if (!std::isfinite(value) || !std::isfinite(lower) || !std::isfinite(upper)) return false;
  if (value != m_param.value) m_changed = true;
  m_param.value = value;
  m_param.lowerBound = lower;
  m_param.upperBound = upper;
  m_param.fixed = fixed ? 1 : 0;
  return true;
}

int partsParamEditor::run(modelParam& param, bool& changed) {
  ParamDialog dialog(param);
  const int result = dialog.DoModal(nullptr);
  changed = dialog.changed();
  return result;
}

// --- Add Traces ------------------------------------------------------------------

AddTracesDialog::AddTracesDialog(specTrace* trace, const device* part, const char* title)
    : CCmdDialog(0), m_trace(trace), m_title(title ? title : "") {
  SetTemplate("DLGADDTR");
  SetTemplateModule(kModule);
  m_helpId = kHelpTraces;
  if (!m_trace) {
    MsgBoxWarning(text(kTextNoTrace).c_str(), nullptr);
    return;
  }
  if (m_trace->valueCount >= kTraceFamilyCapacity) {
    MsgBoxWarning(text(kTextTraceFull).c_str(), nullptr);
    return;
  }
  m_usable = true;
  const int number = m_trace->familyParam;
  if (m_trace->traceOption < 0)
    m_label = text(kTextTemperature);
  else if (number >= 0 && number < kParamNumbers && part && number < part->paramCount)
    m_label = part->paramName(number);
  else
    m_label = text(kTextIndexRange);
}

namespace {

// A refused dialog still has its lines in a recorded command file: the
// answer word its refusal wrote, or the values and answer of a run that
// was not refused. They are read here so that none plays as a command; a
// line that is neither is left for the next command.
void skipRecordedAnswer() {
  CommandSource* source = g_playback.active;
  if (!source) return;
  char line[kCommandLineRoom];
  while (source->ReadLine(line, sizeof line)) {
    char word[kCommandLineRoom];
    std::snprintf(word, sizeof word, "%s", line);
    if (LookupAnswerWord(word)) return;
    if (!holdsNumber(trimmed(line).c_str())) {
      // A source that gave its last line plays on with the one given back.
      source->PushBack(line);
      g_playback.active = source;
      return;
    }
  }
}

}  // namespace

int AddTracesDialog::DoModal(HWND owner) {
  if (!m_usable) {
    skipRecordedAnswer();
    m_result = IDCANCEL;
    return m_result;
  }
  return CCmdDialog::DoModal(owner);
}

int AddTracesDialog::OnInitDialog() {
  SetItemText(kIdLabel, m_label.c_str());
  if (!m_title.empty()) SetTitle(m_title.c_str());
  LimitItemText(kIdEntry, kEntryLimit);
  SetItemText(kIdEntry, "");
  FocusItem(kIdEntry);
  return 0;
}

bool AddTracesDialog::add(const char* typed) {
  const std::string t = trimmed(typed);
  UINT refused = 0;
  if (t.empty())
    refused = kTextNoEntry;
  else if (!holdsNumber(t.c_str()))
    refused = kTextEntryNotNumber;
  else if (!m_trace || m_trace->valueCount >= kTraceFamilyCapacity)
    refused = kTextTraceFull;
  if (refused) {
    MsgBoxWarning(text(refused).c_str(), m_hWnd);
    return false;
  }
  const double value = parseValue(t.c_str());
  m_trace->values[m_trace->valueCount++] = value;
  CommandLogPrintf("%lg\n", value);
  return true;
}

int AddTracesDialog::OnButton(int id) {
  if (id != IDOK) return CCmdDialog::OnButton(id);
  const std::string typed = itemText(*this, kIdEntry, kEntryLimit);
  return add(typed.c_str()) ? 1 : 0;
}

void AddTracesDialog::Replay() {
  m_refusal = 0;
  ReplayLines();
}

bool AddTracesDialog::TakeReplayLine(const char* line) {
  if (!holdsNumber(line)) {
    m_refusal = 0;
    return false;
  }
  if (m_trace->valueCount >= kTraceFamilyCapacity) {
    m_refusal = kTextTraceFull;
    return false;
  }
  const double value = parseValue(line);
  m_trace->values[m_trace->valueCount++] = value;
  CommandLogPrintf("%lg\n", value);
  return true;
}

void AddTracesDialog::RefuseReplayLine(const char* line) {
  if (m_refusal)
    CmdFileWarning(line, text(m_refusal).c_str());
  else
    CCmdDialog::RefuseReplayLine(line);
}

// --- Advance Extraction Options --------------------------------------------------

ExtractOptionsDialog::ExtractOptionsDialog() : CCmdDialog(0) {
  SetTemplate("DLGExtract");
  SetTemplateModule(kModule);
  m_helpId = kHelpExtract;
}

int ExtractOptionsDialog::OnInitDialog() {
  LimitItemText(301, kParamFieldLimit);
  LimitItemText(302, kParamFieldLimit);
  return 1;
}

void ExtractOptionsDialog::Replay() { ReplayLines(); }

// --- the copied part's text --------------------------------------------------------

std::string renamedPartText(const std::string& text, const char* keyword, const char* newName) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string key = keyword ? keyword : "";
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = key.empty() ? std::string::npos : lower.find(key);
  if (at == std::string::npos) return text;
  std::size_t start = at + key.size();
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '(')) ++start;
  std::size_t end = start;
  while (end < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[end]);
    if (!std::isalnum(c) && c != '-' && c != '/' && c != '_') break;
    ++end;
  }
  return text.substr(0, start) + (newName ? newName : "") + text.substr(end);
}
