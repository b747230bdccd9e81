// The signal-integrity set-up and crosstalk dialogs and the signal control
// file.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/numbers.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/sendrik_setup_dialogs.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/shell/editor_settings.h"

// Lets the user edit the signal-integrity settings through two nested dialogs and writes the
// signal control file from the result. RunSetup gives the set-up dialog a copy of the main record,
// and that dialog gives the crosstalk dialog a smaller copy in turn. A copy goes back up a level
// only when its dialog ends with OK, so cancelling drops the edits made there. After OK, RunSetup
// derives the companion file names from the board path, sets the main dialog's buttons to match
// and calls WriteSignalControlFile. Lengths and delays stay text throughout; the dialogs parse
// them only to check them.
const char* const kBoardStacks[6] = {"PADS1LYR", "PADS2LYR", "PADS4LYR", "PCAD1LYR", "PCAD2LYR", "PCAD4LYR"};

namespace {

// An int, unlike the ids below, because it is reported through WarnCode along with the file-layer
// and parser codes.
constexpr int kPathTooLong = 825;          // "Path and file name are to long: "
constexpr UINT kImproperNumber = 13006;     // "Improper number"
constexpr UINT kInvalidName = 13026;        // "Invalid name"
constexpr UINT kLongFileNames = 13078;      // "Sendrik does not support long file names."
constexpr UINT kSelectRoutedFile = 23876;   // "Select routed PCB file"
constexpr UINT kRoutedFileLabel = 23881;    // "Routed PCB Layout File: "
constexpr UINT kNoRoutedFile = 23894;       // "No routed PCB file found"
constexpr UINT kContinueExiting = 23895;    // "Continue exiting dialog?"
constexpr UINT kCannotOpenControlFile = 23897;  // "Cannot open Sendrik input file: %s"
constexpr UINT kSetupHelp = 53506;
constexpr UINT kCrosstalkHelp = 53507;

// Main dialog controls the set-up updates.
constexpr int kExtract = 501;
constexpr int kSelectSignals = 506;
constexpr int kSetupDoneBox = 203;
constexpr int kRoutedFileText = 602;

constexpr int kMaxPath = 260;
constexpr int kIniValueRoom = 100;
// Well above kMaxPath, so an overlong path is read at its real length and refused by Store rather
// than cut to fit.
constexpr int kFieldRoom = 1024;
constexpr char kSendrikSection[] = "SENDRIK";
constexpr char kExcludeSection[] = "SENDRIK EXCLUDENETS";

std::string ReadField(CDlgBase* dlg, int id, int size) {
  std::string buffer(static_cast<std::size_t>(size), '\0');
  dlg->GetItemText(id, buffer.data(), size);
  // Going through c_str() ends the result at the first zero byte; the buffer itself would be a
  // string of the full field size, padding included.
  return buffer.c_str();
}

// Drops leading spaces only: tabs and trailing spaces stay, and a text of nothing but spaces
// becomes empty.
std::string SkipBlanks(const std::string& text) {
  const std::size_t at = text.find_first_not_of(' ');
  return at == std::string::npos ? std::string() : text.substr(at);
}

// A warning with the message of a file-layer or parser code (texts a
// program's own tables need not give) and the text appended.
void WarnCode(int code, const char* text) {
  // Has to come before the message box, which finds the text by its code.
  EnsureFileCodeTexts();
  MsgBoxWarningId(static_cast<UINT>(code), text);
}

// A number for the engineering-notation parser; otherwise its message is
// shown with the text.
bool CheckEngNumber(const std::string& text) {
  double value = 0;
  // The parser sees the text without its leading spaces, while a warning quotes it as typed. The
  // number is discarded.
  const int code = ParseEngNumber(SkipBlanks(text).c_str(), &value);
  if (code == 0) return true;
  WarnCode(code, text.c_str());
  return false;
}

// An existing file with content that can be written.
bool UsableFile(const std::string& path) {
  // An empty path fails before the disk is asked. Store applies this test to the board and
  // RunSetup applies it to the .tln file.
  return !path.empty() && PathIsFile(path.c_str()) && PathGetFileSize(path.c_str()) > 0 &&
         PathIsReadOnly(path.c_str()) == 0;
}

std::string IniValue(const char* section, const char* key) {
  // Callers take empty text to mean that the setting is not given and use their own default.
  char value[kIniValueRoom] = "";
  CSettingRegistry::Get().GetSuiteIniString(section, key, value, sizeof value, 0);
  return value;
}

std::string ChangeExt(const std::string& path, const char* ext) {
  // PathChangeExt edits its argument in place, so it works on a copy and the caller's path is
  // unchanged.
  CString text(path.c_str());
  PathChangeExt(text, ext);
  return text.c_str();
}

}  // namespace

// ---- the main dialog's set-up ----

void CSendrikDlg::RunSetup() {
  CSendrikDlgData copy;
  copy.Assign(*m_data);
  // In external mode the dialog's working list m_signals is the current one, so it replaces
  // whichever list selectByPin names. The copy back after OK reads the same choice again, as the
  // flag travels with the record.
  if (m_data->external) (m_data->selectByPin ? copy.signalPins : copy.signalNames) = m_signals;
  CSendrikSetupDlg setup(&copy);
  m_suppressed = 1;
  const int end = setup.Run(m_hWnd);
  // Cleared before the result is looked at, so that the cancel path leaves it at 0 too.
  m_suppressed = 0;
  BringToFront();
  if (end != IDOK) return;

  m_data->Assign(copy);
  // Store lets the user leave without a usable board, so the file is tested again here. A
  // read-only board with content counts as set up, although Store asks about it.
  m_data->setupDone = PathIsFile(m_data->pcbFile.c_str()) && PathGetFileSize(m_data->pcbFile.c_str()) > 0 ? 1 : 0;
  if (!m_data->setupDone) ShowMainPrompt(kNoRoutedFile);
  if (m_data->setupDone) CheckItem(kSetupDoneBox);
  else UncheckItem(kSetupDoneBox);
  SetItemText(kRoutedFileText,
              (DialogText(kRoutedFileLabel) + PathGetFileName(m_data->pcbFile.c_str()).c_str()).c_str());
  // Native mode also needs the design's layout netlist; external mode needs just the board.
  const bool canExtract = m_data->external ? m_data->setupDone != 0
                                           : !m_data->layoutNetlist.empty() && m_data->setupDone != 0;
  if (canExtract) EnableItem(kExtract);
  else DisableItem(kExtract);
  if (m_data->external) m_signals = m_data->selectByPin ? m_data->signalPins : m_data->signalNames;
  // Assign leaves the derived paths out, so this one is rebuilt from the new board: board.asc
  // gives board.tln.
  if (m_data->setupDone) m_data->tlineFile = ChangeExt(m_data->pcbFile, ".tln");
  // Without a routed board there is no file to write the control file
  // beside.
  if (m_data->pcbFile.empty()) return;
  if (WriteSignalControlFile(ChangeExt(m_data->pcbFile, ".snf").c_str())) {
    // Extract empties the .tln file before it starts the program, so the size test inside
    // UsableFile keeps signal selection disabled until there is content to choose from.
    if (UsableFile(m_data->tlineFile)) EnableItem(kSelectSignals);
    else DisableItem(kSelectSignals);
  }
}

int CSendrikDlg::WriteSignalControlFile(const char* path) {
  CManagedFile out(CPathName(path ? path : ""), "wt");
  if (out.m_state == MF_STATE_FAILED) {
    std::string text = DialogText(kCannotOpenControlFile);
    const std::size_t at = text.find("%s");
    // Plain text replacement rather than printf formatting, so a percent sign in the path stays as
    // it is.
    if (at != std::string::npos) text.replace(at, 2, path ? path : "");
    MsgBoxWarningId(kInvalidName, text.c_str());
    return 0;
  }
  out.Printf(m_data && m_data->external ? ".NOC\n" : ".IGN\n");
  char key[16] = "NET";
  int excluded = 0;
  for (;;) {
    // The index is advanced before the first lookup, so the bare key NET is never read. The list
    // ends at the first key without a value: entries after a gap in the numbering are not written.
    if (IncrementNameIndex(key, sizeof key)) break;
    const std::string value = IniValue(kExcludeSection, key);
    if (value.empty()) break;
    out.Printf("%s\n", value.c_str());
    ++excluded;
  }
  // With no excluded nets a single 0 stands in place of the list.
  if (excluded == 0) out.Printf("0\n");
  // Both radii are copied as text without a check; 40 and 60 apply when the setting is empty.
  std::string via = IniValue(kSendrikSection, "VIA_RADIUS"), pin = IniValue(kSendrikSection, "PIN_RADIUS");
  out.Printf(".VIA_RADIUS %s\n", via.empty() ? "40" : via.c_str());
  out.Printf(".PIN_RADIUS %s\n", pin.empty() ? "60" : pin.c_str());
  if (strcasecmp(IniValue(kSendrikSection, "USEPDIFAPN").c_str(), "ON") == 0) out.Printf(".PDIF\nUSEAPN\n");
  out.Close();
  return 1;
}

// ---- the set-up dialog ----

CSendrikSetupDlg::CSendrikSetupDlg(CSendrikDlgData* data) : m_data(data) {
  // The record is borrowed and edited in place, so it must outlive the dialog's run.
  SetTemplate("DLGEVSNDKSETUP");
  m_helpId = kSetupHelp;
}

int CSendrikSetupDlg::OnInitDialog() {
  const int result = CSchDialog::OnInitDialog();
  // With all nets chosen in native mode there is no marked subset to show. The crosstalk button
  // applies the same rule again after its dialog.
  if (!m_data->external && m_data->crosstalkMode == 2) DisableItem(kExtractSignals);
  SetItemText(kMinDelay, m_data->minDelay.c_str());
  SetItemText(kPcbFile, m_data->pcbFile.empty() ? "" : CPathName(m_data->pcbFile.c_str()).GetFullPath().c_str());
  // The stack is kept as a path: its file name names the entry as well.
  const std::string stackName = PathGetFileName(m_data->boardStack.c_str()).c_str();
  // An empty or unknown stack falls back to entry 0, PADS1LYR, and OK then stores that entry.
  int chosen = 0;
  for (int i = 0; i < 6; ++i) {
    AddListString(kBoardStack, kBoardStacks[i]);
    if (strcasecmp(kBoardStacks[i], m_data->boardStack.c_str()) == 0 ||
        strcasecmp(kBoardStacks[i], stackName.c_str()) == 0)
      chosen = i;
  }
  SetListCurSel(kBoardStack, chosen);
  return result;
}

// Answers 0 only when Store refuses the OK; every other button answers 1.
int CSendrikSetupDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 1;
    case IDOK:
      return Store() ? 1 : 0;
    case kBrowse:
      BrowsePcbFile();
      return 1;
    case kCrosstalk: {
      CSendrikDlgData crosstalk;
      crosstalk.AssignCrosstalk(*m_data);
      // The external flag is passed separately because AssignCrosstalk copies just the four
      // crosstalk values, leaving the temporary record's own flag at 0.
      CSendrikCrosstalkDlg dlg(&crosstalk, m_data->external);
      m_suppressed = 1;
      const int end = dlg.Run(m_hWnd);
      m_suppressed = 0;
      if (end == IDOK) m_data->AssignCrosstalk(crosstalk);
      BringToFront();
      if (m_data->external || m_data->crosstalkMode != 2) EnableItem(kExtractSignals);
      else DisableItem(kExtractSignals);
      return 1;
    }
    case kExtractSignals:
      if (m_data->external) SelectLayoutSignals();
      else ShowMarkedSignals();
      return 1;
    default:
      return 1;
  }
}

// Makes every check before its first write to the record, so a refused entry changes nothing
// there.
bool CSendrikSetupDlg::Store() {
  const std::string delay = ReadField(this, kMinDelay, kFieldRoom + 1);
  if (!CheckEngNumber(delay)) return false;
  const std::string text = ReadField(this, kPcbFile, kFieldRoom);
  std::string path;
  if (!text.empty()) {
    // 260 characters pass, 261 are refused.
    if (static_cast<int>(text.size()) > kMaxPath) {
      WarnCode(kPathTooLong, text.c_str());
      return false;
    }
    const CPathName name(text.c_str());
    int code = 0;
    // An invalid name is refused only when a reason code comes with it, since the code selects the
    // message.
    if (name.IsValidOnVolume(&code) == 0 && code != 0) {
      WarnCode(code, text.c_str());
      return false;
    }
    path = name.GetFullPath().c_str();
  }
  if (UsableFile(path)) {
    const CPathName shortForm = CPathName(path.c_str()).GetShortPath();
    // A name that differs from its short form only in case passes, and so does one for which the
    // system gives no short form. A folder shortened to something like LONGFO~1 makes the two
    // differ and is refused.
    if (!shortForm.IsEmpty() && strcasecmp(shortForm.GetFullPath().c_str(), path.c_str()) != 0) {
      MsgBoxWarningId(kLongFileNames, text.c_str());
      return false;
    }
  } else {
    MsgBoxWarningId(kNoRoutedFile, nullptr);
    // Yes keeps the path as it is, even empty or naming no file; RunSetup then works out setupDone
    // from it.
    if (MsgBoxYesNoId(kContinueExiting, 0, m_hWnd, 0) != MSGBOX_YES) return false;
  }
  if (strcasecmp(delay.c_str(), m_data->minDelay.c_str()) != 0) m_data->minDelay = delay;
  m_data->pcbFile = path;
  char stack[kFieldRoom] = "";
  const int line = static_cast<int>(GetListCurSel(kBoardStack));
  // Without a selection GetListCurSel is negative, and the first entry is taken.
  GetListText(kBoardStack, stack, line < 0 ? 0 : line);
  m_data->boardStack = CPathName(stack).GetFullPath().c_str();
  return true;
}

void CSendrikSetupDlg::BrowsePcbFile() {
  char cwd[kFieldRoom] = "";
  CAppEnv* env = GetAppEnv();
  // Choosing a file may move the current directory, so it is kept here and put back at the end.
  // keptCwd is true only with a non-null env, which makes the later SetCwd call valid.
  const bool keptCwd = env && env->GetCwd(cwd, sizeof cwd);
  const CToolInterfaceList* table = GetToolInterfaceList();
  const CToolInterface* layout = table ? table->FindByName(g_layoutFormat.m_value) : nullptr;
  const std::string extension = layout && !layout->rdbExt.empty() ? layout->rdbExt : ".asc";
  char before[kFieldRoom] = "";
  GetItemText(kPcbFile, before, sizeof before);
  ChooseFileInto(this, kPcbFile, DialogText(kSelectRoutedFile).c_str(), extension.c_str(), 0);
  char after[kFieldRoom] = "";
  GetItemText(kPcbFile, after, sizeof after);
  BringToFront();
  // A choice is recognised by the field's text having changed, so cancelling or picking the same
  // file leaves the record alone.
  if (std::strcmp(before, after) != 0) {
    m_data->pcbFile = after;
    SetItemText(kPcbFile, CPathName(after).GetFullPath().c_str());
  }
  if (keptCwd) env->SetCwd(cwd);
}

// ---- the crosstalk dialog ----

CSendrikCrosstalkDlg::CSendrikCrosstalkDlg(CSendrikDlgData* record, int external)
    : m_record(record), m_external(external) {
  SetTemplate("DLGSNDKXTALK");
  m_helpId = kCrosstalkHelp;
}

int CSendrikCrosstalkDlg::OnInitDialog() {
  const int result = CSchDialog::OnInitDialog();
  char number[32];
  std::snprintf(number, sizeof number, "%d", m_record->maxConductors);
  SetItemText(kNeighbours, number);
  SetItemText(kRadius, m_record->maxSearchRadius.c_str());
  SetItemText(kRunLength, m_record->minParallelLength.c_str());
  // A mode outside 0 to 2 is shown as 2, all nets; a stored 7 checks the third button.
  const int mode = m_record->crosstalkMode < 0 || m_record->crosstalkMode > 2 ? 2 : m_record->crosstalkMode;
  CheckItem(kFirstMode + mode);
  // The choice has no effect on the external mode's extraction, where Extract writes LIST_NETS
  // whatever the mode is.
  if (m_external)
    for (int i = 0; i < 3; ++i) DisableItem(kFirstMode + i);
  return result;
}

int CSendrikCrosstalkDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  if (id == IDOK) return Store() ? 1 : 0;
  return 1;
}

bool CSendrikCrosstalkDlg::Store() {
  const int mode = IsItemChecked(kFirstMode) ? 0 : IsItemChecked(kFirstMode + 1) ? 1 : 2;
  const std::string neighbours = ReadField(this, kNeighbours, 101);
  const std::string digits = SkipBlanks(neighbours);
  // Leading spaces are already gone, so " 12" passes, while "12 ", "-1" and "3.5" are refused. An
  // empty field passes and is stored as 0.
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      MsgBoxWarningId(kImproperNumber, neighbours.c_str());
      return false;
    }
  // A count too long for an integer is no number either.
  if (digits.size() > 9) {
    MsgBoxWarningId(kImproperNumber, neighbours.c_str());
    return false;
  }
  const std::string radius = ReadField(this, kRadius, kFieldRoom), run = ReadField(this, kRunLength, kFieldRoom);
  // The run length is not checked once the radius has failed, so one warning appears at a time.
  if (!CheckEngNumber(radius) || !CheckEngNumber(run)) return false;
  m_record->crosstalkMode = mode;
  m_record->maxConductors = digits.empty() ? 0 : std::atoi(digits.c_str());
  // Stored without the leading spaces, as Extract later parses these two texts exactly as they are
  // kept.
  m_record->maxSearchRadius = SkipBlanks(radius);
  m_record->minParallelLength = SkipBlanks(run);
  return true;
}
