// The analysis records: their defaults, their set-up dialogs and their
// enabled state.
#include "schematic/analysis/analysis_records.h"

#include <strings.h>

#include "common/appenv.h"
#include "common/settings.h"
#include "schematic/analysis/analysis_dialog_seam.h"

namespace {

// The viewer set-up and the programmable-logic set-up start from these.
CBoolSetting g_autoRunProbe("AUTORUNPROBE", 1, nullptr, 0);
CBoolSetting g_autoUpdProbe("AUTOUPDPROBE", 0, nullptr, 0);
CIntSetting g_autoProbeShow("AUTOPROBESHOW", 2, nullptr, 0);
CStringSetting g_kavroPower("kavroPower", "$G_DPWR", nullptr, 0);
CStringSetting g_kavroGround("kavroGround", "$G_DGND", nullptr, 0);

std::string StringTableText(int id) {
  char text[256] = "";
  AppLoadText(static_cast<UINT>(id), text, sizeof text);
  return text;
}

// The common edit: the dialog works on a copy, which replaces the record on
// OK.
template <class Record>
int EditCopy(Record* record, const char* templateName, HWND owner) {
  Record copy(*record);
  if (GetAnalysisDialogs()->EditAnalysis(templateName, &copy, nullptr, owner) != 1) return 0;
  *record = copy;
  record->defined = 1;
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The base

int CAnalysis::EditDigital(HWND, CImplSetup*) { return 0; }

void CAnalysis::SetEnabled(int value) {
  int* flag = EnabledFlag();
  if (flag == nullptr || *flag == value) return;
  *flag = value;
  defined = 1;
}

int CAnalysis::IsEnabled() const {
  const int* flag = const_cast<CAnalysis*>(this)->EnabledFlag();
  return flag != nullptr ? *flag : FixedEnabled();
}

// ---------------------------------------------------------------------------
// Defaults

CAcAnalysis::CAcAnalysis() {
  texts[kPoints] = "101";
  texts[kStart] = "10";
  texts[kEnd] = "1.00K";
}

CDcAnalysis::CDcAnalysis() {
  nested.sweepType = 1;
  nested.variableType = 1;
}

CTranAnalysis::CTranAnalysis() {
  texts[kPrintStep] = "20ns";
  texts[kFinalTime] = "1000ns";
}

COptionsAnalysis::COptionsAnalysis() { ResetToDefaults(); }

void COptionsAnalysis::ResetToDefaults() {
  for (int i = 0; i < kValueCount; ++i) {
    values[i] = StringTableText(kFirstValueNameId + 2 * i + 1);
    setFlags[i] = 0;
  }
  for (int& flag : flags) flag = 0;
}

std::string COptionsAnalysis::ValueName(int index) { return StringTableText(kFirstValueNameId + 2 * index); }

std::string COptionsAnalysis::FlagName(int index) { return StringTableText(kFirstFlagNameId + 2 * index); }

CStepAnalysis::CStepAnalysis() {
  sweep.sweepType = 1;
  sweep.variableType = 1;
}

CZovadSetup::CZovadSetup() {
  autoRun = g_autoRunProbe.m_value;
  startupShow = g_autoProbeShow.m_value;
  autoUpdate = g_autoUpdProbe.m_value;
}

CImplSetup::CImplSetup() {
  texts[kSampleWindow] = "0";
  texts[kPowerNode] = g_kavroPower.m_value;
  texts[kGroundNode] = g_kavroGround.m_value;
}

// ---------------------------------------------------------------------------
// Dialogs

int CAcAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGACNOI", owner); }

// The main sweep dialog and the nested one take turns through their switch
// buttons until either ends with OK (both blocks are then committed) or the
// main one is cancelled. A cancelled nested dialog only drops what that one
// run changed.
int CDcAnalysis::Edit(HWND owner) {
  CSweepBlock mainBlock = primary;
  CSweepBlock nestedBlock = nested;
  for (;;) {
    CDcAnalysis copy(*this);
    copy.primary = mainBlock;
    copy.nested = nestedBlock;
    const int answer = GetAnalysisDialogs()->EditAnalysis("DLGDC", &copy, nullptr, owner);
    if (answer != 1 && answer != kAnalysisDialogSwitch) return 0;
    mainBlock = copy.primary;
    if (answer == 1) break;
    CDcAnalysis nestedCopy(*this);
    nestedCopy.primary = mainBlock;
    nestedCopy.nested = nestedBlock;
    const int nestedAnswer = GetAnalysisDialogs()->EditAnalysis("DLGNEST", &nestedCopy, nullptr, owner);
    if (nestedAnswer == 1 || nestedAnswer == kAnalysisDialogSwitch) nestedBlock = nestedCopy.nested;
    if (nestedAnswer == 1) break;
  }
  primary = mainBlock;
  nested = nestedBlock;
  defined = 1;
  return 1;
}

int CTranAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGTRAN", owner); }
int CMonteCarloAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGMONTE", owner); }
int CSaveBiasAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGBIAS", owner); }
int CLoadBiasAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGEDIT1", owner); }
int COptionsAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGOPT", owner); }

// The digital set-up edits the options and the implementation record
// together; both take their copies back on OK.
int COptionsAnalysis::EditDigital(HWND owner, CImplSetup* impl) {
  COptionsAnalysis copy(*this);
  CImplSetup implCopy;
  if (impl != nullptr) implCopy = *impl;
  if (GetAnalysisDialogs()->EditAnalysis("DLGDOPTS", &copy, impl != nullptr ? &implCopy : nullptr, owner) != 1) return 0;
  *this = copy;
  defined = 1;
  if (impl != nullptr) {
    *impl = implCopy;
    impl->defined = 1;
  }
  return 1;
}

int CStepAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGPARAM", owner); }
int CStepAnalysis::EditDigital(HWND owner, CImplSetup*) { return EditCopy(this, "DLGDPARA", owner); }
int CTempAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGTEMP", owner); }
int CTfAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGTF", owner); }
int COpAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGOP", owner); }

// Confirmed only when one of the six values changed.
int CZovadSetup::Edit(HWND owner) {
  CZovadSetup copy(*this);
  if (GetAnalysisDialogs()->EditAnalysis("DLGPROBE", &copy, nullptr, owner) != 1) return 0;
  if (copy.textFormat == textFormat && copy.collection == collection && copy.allData == allData &&
      copy.autoRun == autoRun && copy.startupShow == startupShow && copy.autoUpdate == autoUpdate)
    return 0;
  *this = copy;
  defined = 1;
  return 1;
}

int CSensAnalysis::Edit(HWND owner) { return EditCopy(this, "DLGSENS", owner); }
int CLibrarySetup::Edit(HWND owner) { return EditCopy(this, "DLGINCL", owner); }
int CImplSetup::Edit(HWND owner) { return EditCopy(this, "DLGLEVER", owner); }
// The switch is toggled from its menu command; there is nothing to show.
int COptParamSetup::Edit(HWND) { return 1; }
int CXilinxSetup::Edit(HWND owner) { return EditCopy(this, "DLGFPGASETTINGS", owner); }

// ---------------------------------------------------------------------------
// File lists

std::vector<std::string> SplitFileList(const std::string& list) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  for (char c : list) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (!item.empty()) items.push_back(item);
      item.clear();
      continue;
    }
    item += c;
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

void CLibrarySetup::GetLists(std::string* includes, std::string* libraries, std::string* stimuli) const {
  if (includes != nullptr) *includes = lists[kIncludes];
  if (libraries != nullptr) *libraries = lists[kLibraries];
  if (stimuli != nullptr) *stimuli = lists[kStimuli];
}

int CLibrarySetup::AddFile(const char* name, List list) {
  if (name == nullptr) return 0;
  for (const std::string& item : SplitFileList(lists[list]))
    if (strcasecmp(item.c_str(), name) == 0) return 0;
  lists[list] += std::string("\"") + name + "\" ";
  return 1;
}
