// The display control dialog, shown or replayed.
#include "zovad/dialogs/display_control_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/msgbox.h"
#include "common/textops.h"
#include "platform/kernel/namespace.h"
#include "platform/controls/controls.h"
#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"
#include "zovad/commands/command_language.h"
#include "zovad/context/viewer_context.h"
#include "zovad/context/viewer_lists.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Only the first id is given and the others count up from it, so kTExists is 46301 and kTLoadTitle
// 46317. An entry put in the middle would move all later ones away from their texts.
enum : unsigned {
  kTNoSaveName = 46300, kTExists, kTTo, kTWillChange, kTCurrentSession, kTSpecifiedFile, kTContinue, kTQuestion,
  kTSaveToTitle, kTCannotSave, kTNoDeleteName, kTDeleteFromTitle, kTCannotDelete, kTNoCopyName, kTCopyToTitle,
  kTCannotCopy, kTNoRestoreName, kTLoadTitle,
};

std::string T(unsigned id) { return GetErrorText(id); }

constexpr char kCaption[] = "Zovad";
constexpr int kNewName = 301;
constexpr int kList = 401;
// One below the 33 characters that kDisplayControlNameRoom leaves for a name.
constexpr int kNameLimit = 32;

// Counting starts at 1 because 0 is taken: Match answers it for no keyword, and RecordAction
// writes "Exit" for it.
enum : int { kKeySaveFile = 1, kKeySave, kKeyDeleteFile, kKeyDeleteAll, kKeyDelete, kKeyCopy, kKeyRestore, kKeyLoad };
// Longer words first: the table is matched by prefix in this order.
constexpr KeywordTable kKeywords[] = {{0, ""},
                                      {kKeySaveFile, "SaveFile"},
                                      {kKeySave, "Save"},
                                      {kKeyDeleteFile, "DeleteFile"},
                                      {kKeyDeleteAll, "DeleteAll"},
                                      {kKeyDelete, "Delete"},
                                      {kKeyCopy, "Copy"},
                                      {kKeyRestore, "Restore"},
                                      {kKeyLoad, "Load"},
                                      {0, nullptr}};

void Say(unsigned id, HWND owner) { Host().MessageBoxInfo(kCaption, T(id).c_str(), owner); }

// The .prb file of the current data file ("" without one).
std::string CurrentPrb() {
  const ViewerContext* c = g_viewerContextSlot;
  return c && c->localSettingsFile ? c->localSettingsFile : "";
}

// The one routine through which every action writes its lines: the
// keyword, then the argument line (none for "Exit").
void RecordAction(int key, const char* argument) {
  // Button code 3 is the word "Exit", the same code on which Record leaves its loop, so a recorded
  // session replays up to its own end.
  if (key == 0) {
    CommandLogPrintf("%s\n", CmdButtonWord(3));
    return;
  }
  // The argument stands on a line of its own because Record fetches keyword and argument with two
  // separate reads.
  const char* word = kKeywords[0].Text(key);
  if (argument) CommandLogPrintf("%s\n%s\n", word, argument);
  else CommandLogPrintf("%s\n", word);
}

// The current display captured under name and written into path.
bool SaveDisplay(const char* displayName, const std::string& path) {
  // The capture has to come first: UpdatePrbFile is handed only the name, not the window's set-up.
  // A failing file step does not undo the capture.
  if (DisplayReplaceByCapture(displayName) != 0) return false;
  return UpdatePrbFile(path.c_str(), kPrbDisplays, displayName, kPrbSave) == 1;
}

// The display removed from path and, when that worked, from the list.
bool DeleteDisplay(const char* displayName, const std::string& path) {
  if (UpdatePrbFile(path.c_str(), kPrbDisplays, displayName, kPrbDelete) != 1) return false;
  DisplayDelete(displayName);
  return true;
}

bool CopyDisplay(const char* displayName, const std::string& path) {
  // Unlike SaveDisplay there is no capture here, so the current window does not change the display
  // that is copied.
  return UpdatePrbFile(path.c_str(), kPrbDisplays, displayName, kPrbSave) == 1;
}

void Store(CDlgBase* dialog, int result) {
  // The position is read before EndDialog, while the window still stands. The real outcome travels
  // in m_result; EndDialog gets 1 whatever the result is.
  if (DlgPosition* p = dialog->GetPositionRecord()) dialog->GetPosition(&p->left, &p->top);
  dialog->m_result = result;
  EndDialog(dialog->m_hWnd, 1);
}

}  // namespace

const KeywordTable* DisplayControlKeywords() { return kKeywords; }

std::string DisplayLineName(const std::string& line) {
  // Searching from the right keeps a bracket that belongs to the name: "gain(2)(AC)" gives
  // "gain(2)". The same name without a suffix would be cut to "gain", so list lines should carry
  // their suffix.
  const std::size_t open = line.rfind('(');
  return open == std::string::npos ? line : line.substr(0, open);
}

// One record shared by all instances; Store fills it on closing, so the position outlives the
// dialog object.
DlgPosition CDisplayControlDlg::place_;

CDisplayControlDlg::CDisplayControlDlg(const char* const* texts, int count) : CCmdDialog(0) {
  SetTemplate("DLGSRDSP");
  // A null texts gives an empty list, and a null entry becomes an empty line.
  for (int i = 0; texts && i < count; ++i) lines_.push_back(texts[i] ? texts[i] : "");
}

CDisplayControlDlg::CDisplayControlDlg(const std::vector<std::string>& texts) : CCmdDialog(0), lines_(texts) {
  SetTemplate("DLGSRDSP");
}

DlgPosition* CDisplayControlDlg::GetPositionRecord() { return &place_; }

void CDisplayControlDlg::FillList() {
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  std::vector<DlgListEntry> entries;
  // The entries point into the strings of lines_, so lines_ must not change before FillListBox has
  // returned.
  for (const std::string& l : lines_) entries.push_back({l.c_str(), 0, 1});
  // The columns are as wide as the widest line (at least 20) plus 10.
  int widest = 0;
  if (HDC dc = GetDC(m_hWnd)) {
    // WM_GETFONT answers null when the window uses the system font. A fresh device context already
    // has that one, so nothing is selected then and nothing is put back.
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    for (const std::string& l : lines_) {
      SIZE size{};
      GetTextExtentPoint32(dc, l.c_str(), static_cast<int>(l.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    // The old font goes back before the release, so that the dialog's font is not left selected in
    // the context.
    if (old) SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
  }
  // A widest text of 140 pixels gives columns of 150; an empty list, or a context that could not
  // be had, gives 30.
  SendDlgItemMessage(m_hWnd, kList, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max(widest, 20) + 10), 0);
  if (!entries.empty()) FillListBox(kList, entries.data(), static_cast<int>(entries.size()), 1);
}

int CDisplayControlDlg::OnInitDialog() {
  LimitItemText(kNewName, kNameLimit);
  FillList();
  return 1;
}

std::string CDisplayControlDlg::SelectedName() {
  const LRESULT at = GetListCurSel(kList);
  if (at < 0) return "";
  char text[512] = "";
  // The length does not count the end character, so 511 characters still fit and 512 give the
  // empty name. The check must stay ahead of GetListText, which is not told the size of the room.
  if (SendDlgItemMessage(m_hWnd, kList, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(sizeof text))
    return "";
  GetListText(kList, text, static_cast<int>(at));
  return DisplayLineName(text);
}

void CDisplayControlDlg::RemoveLineOf(const std::string& displayName) {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Letter case is ignored, and only the first matching line goes.
    if (strcasecmp(DisplayLineName(lines_[i]).c_str(), displayName.c_str()) != 0) continue;
    // The list box is searched by text, since i is a place in lines_ and the two need not share an
    // order. This has to happen before the erase, which destroys the text searched for.
    const LRESULT at = FindListString(kList, lines_[i].c_str(), -1);
    if (at >= 0) DeleteListString(kList, static_cast<int>(at));
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

std::string CDisplayControlDlg::AskFile(unsigned titleId, const char* keyword) {
  FileSelectState state;
  // kFileSelectMustExist is left out so that a save can name a new file, and the current directory
  // stays as it was.
  state.flags = kFileSelectKeepDirectory;
  std::snprintf(state.defaultExtension, sizeof state.defaultExtension, ".prb");
  std::snprintf(state.baseName, sizeof state.baseName, "*");
  GetCurrentDirectory(sizeof state.initialDirectory, state.initialDirectory);
  const std::string title = T(titleId);
  CFileSelectDialog question(".prb", &state, title.c_str(), kFilterUtilityFiles, 1);
  // Cancel returns before anything is logged, so a dropped question leaves no trace in a
  // recording.
  if (question.DoModal(m_hWnd) != 1) return "";
  // The keyword goes before the path the question records.
  CommandLogPrintf("%s\n", keyword);
  char path[kFilePathRoom];
  return question.GetPathBuffer(path, sizeof path) ? path : "";
}

void CDisplayControlDlg::SaveAction(bool toFile) {
  char typed[kDisplayControlNameRoom] = "";
  GetItemText(kNewName, typed, sizeof typed);
  std::string wanted = typed;
  // Trimming comes before the test, so a name of blanks alone counts as none.
  TrimWhitespace(&wanted);
  if (wanted.empty()) {
    Say(kTNoSaveName, m_hWnd);
    return;
  }
  const std::string current = CurrentPrb();
  // The question comes only for a name already in use, and ahead of the file question, so any
  // answer but Yes ends the action with nothing logged or changed.
  if (DisplayFind(wanted.c_str())) {
    std::string where = T(kTSpecifiedFile);
    if (!toFile) {
      where = current;
      // The cast matters for characters above 127: as negative values they are outside what
      // tolower accepts.
      for (char& c : where) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string to = toFile ? T(kTTo) : "";
    const std::string question = wanted + T(kTExists) + to + T(kTWillChange) + T(kTCurrentSession) + where +
                                 T(kTContinue) + to + T(kTQuestion);
    if (MsgBoxYesNo(kCaption, question.c_str(), m_hWnd, 0) != MSGBOX_YES) return;
  }
  // Without a chosen file (Cancel) nothing happens; without a current .prb
  // file the save fails and says so.
  const std::string target = toFile ? AskFile(kTSaveToTitle, kKeywords[0].Text(kKeySaveFile)) : current;
  if (toFile && target.empty()) return;
  if (!SaveDisplay(wanted.c_str(), target)) {
    Say(kTCannotSave, m_hWnd);
    return;
  }
  // When saving to a chosen file, AskFile has already logged "SaveFile" and the path. The block
  // written here is therefore the same in both cases, and playback takes its target from the lines
  // before it.
  RecordAction(kKeySave, wanted.c_str());
  // The old line goes before the new one is added, otherwise a display saved again would be listed
  // twice.
  RemoveLineOf(wanted);
  const std::string line = wanted + DisplaySuffix(analysisFlags);
  lines_.push_back(line);
  // lines_ is kept current in any case; only the list box is left alone while a command source
  // plays.
  if (!CurrentCmdSource()) {
    const LRESULT at = AddListString(kList, line.c_str());
    if (at >= 0) SetListCurSel(kList, static_cast<int>(at));
  }
}

void CDisplayControlDlg::DeleteAction(bool fromFile) {
  const std::string chosen = SelectedName();
  if (chosen.empty()) {
    Say(kTNoDeleteName, m_hWnd);
    return;
  }
  // Taken before the line is removed, because the selection can be lost with it.
  const LRESULT position = GetListCurSel(kList);
  const std::string target = fromFile ? AskFile(kTDeleteFromTitle, kKeywords[0].Text(kKeyDeleteFile)) : CurrentPrb();
  if (fromFile && target.empty()) return;
  if (!DeleteDisplay(chosen.c_str(), target)) {
    Say(kTCannotDelete, m_hWnd);
    return;
  }
  RemoveLineOf(chosen);
  // Counted after the removal. Of three lines, deleting position 1 leaves two and selects the line
  // that moved up; deleting position 2 fails the test 2 < 2 and clears the selection.
  const LRESULT count = GetListCount(kList);
  std::string next;
  // The same position again: after the last line there is none.
  if (position < count && !CurrentCmdSource()) {
    SetListCurSel(kList, static_cast<int>(position));
    next = SelectedName();
  } else {
    SetListCurSel(kList, -1);
  }
  SetItemText(kNewName, next.c_str());
  RecordAction(kKeyDelete, chosen.c_str());
}

void CDisplayControlDlg::CopyAction() {
  const std::string chosen = SelectedName();
  if (chosen.empty()) {
    Say(kTNoCopyName, m_hWnd);
    return;
  }
  // The path is logged under "SaveFile" here too, because Record keeps a single saveTarget for
  // both "Save" and "Copy".
  const std::string target = AskFile(kTCopyToTitle, kKeywords[0].Text(kKeySaveFile));
  if (target.empty()) return;
  if (!CopyDisplay(chosen.c_str(), target)) {
    Say(kTCannotCopy, m_hWnd);
    return;
  }
  RecordAction(kKeyCopy, chosen.c_str());
}

void CDisplayControlDlg::RestoreAction(int result) {
  const std::string chosen = SelectedName();
  if (chosen.empty()) {
    Say(kTNoRestoreName, m_hWnd);
    return;
  }
  // The test form only checks the analysis kind; the caller restores.
  if (ApplyDisplay(chosen.c_str(), 0, 2) != 0) return;
  // A longer name is cut to 33 characters. The log line below is written from name, so the
  // recording and the caller see the same text.
  std::snprintf(name, sizeof name, "%s", chosen.c_str());
  restore = 1;
  RecordAction(kKeyRestore, name);
  // Closing comes last, after name and restore are set for the caller to read.
  Store(this, result);
}

void CDisplayControlDlg::LoadAction() {
  const std::string path = AskFile(kTLoadTitle, kKeywords[0].Text(kKeyLoad));
  if (path.empty()) return;
  ReadPrbFile(path.c_str(), 0, kPrbDisplays, 1, 1);
  int count = 0, current = 0, rows = 0;
  // The lines are taken anew from the display list, whatever ReadPrbFile answered. The three
  // counts are needed for the call only.
  lines_ = ListDisplayNames(analysisFlags, &count, &current, &rows);
  FillList();
}

int CDisplayControlDlg::OnControl(int id, int code, LPARAM) {
  // The list is handled ahead of the BN_CLICKED test, which would otherwise turn its notifications
  // away.
  if (id == kList) {
    if (code == LBN_SELCHANGE) SetItemText(kNewName, SelectedName().c_str());
    else if (code == LBN_DBLCLK) RestoreAction(kDisplayControlRestoredByList);
    return 1;
  }
  if (code != BN_CLICKED) return 1;
  switch (id) {
    case 101: SaveAction(false); return 1;
    case 102: SaveAction(true); return 1;
    case 103: DeleteAction(false); return 1;
    case 104: DeleteAction(true); return 1;
    // The result equals the id of the control used, 105 for this button and 401 for a double click
    // in the list.
    case 105: RestoreAction(kDisplayControlRestored); return 1;
    case 106: LoadAction(); return 1;
    case 107: CopyAction(); return 1;
    case IDOK:
    case IDCANCEL:  // "Close", and Escape
      // Escape is no undo: earlier actions have already taken effect and been logged, so both ways
      // out record "Exit" and answer IDOK.
      RecordAction(0, nullptr);
      Store(this, IDOK);
      return 1;
    default:
      return 1;
  }
}

int CDisplayControlDlg::Record() {
  // Only a playback reaches here with lines to read. The paths of a text
  // from another program are written as a command file's are: such texts
  // play only when they come from the programs that may drive the viewer.
  m_result = IDOK;
  const std::string current = CurrentPrb();
  // A path set by "SaveFile" or "DeleteFile" serves one following action, then the current file
  // counts again. After "SaveFile", "b.prb", "Save", "x", "Save", "y", display x goes into b.prb
  // and y into the current file.
  std::string saveTarget = current, deleteTarget = current;
  char line[kCommandLineRoom];
  while (ReadArgumentLine(line, sizeof line)) {
    char word[kCommandLineRoom];
    // The button test trims its text in place, so it gets a copy and Match still sees the line as
    // read.
    std::snprintf(word, sizeof word, "%s", line);
    if (CmdButtonCode(word) == 3) break;  // "Exit"
    const char* rest = nullptr;
    const int key = kKeywords[0].Match(line, &rest);
    if (key == 0) break;  // no keyword: the replay ends, the line consumed
    // "DeleteAll" has no argument line. It must be handled before the argument is read, or it
    // would swallow the next keyword.
    if (key == kKeyDeleteAll) {
      if (UpdatePrbFile(deleteTarget.c_str(), kPrbDisplays, "", kPrbClear) == 1) {
        ViewerContext* c = g_viewerContextSlot;
        while (c && c->displays) {
          // A copy, because the name belongs to the entry that DisplayDelete removes.
          const std::string gone = c->displays->name;
          // Each turn takes the head of the list, so going on after a failed delete would loop
          // forever on the same entry.
          if (!DisplayDelete(gone.c_str())) break;
        }
        lines_.clear();
      }
      RecordAction(kKeyDeleteAll, nullptr);
      continue;
    }
    char argument[kCommandLineRoom];
    if (!ReadArgumentLine(argument, sizeof argument)) break;
    std::string value = argument;
    // A display name of 40 characters is cut to 33 below, while the paths of "SaveFile",
    // "DeleteFile" and "Load" keep their length.
    TrimWhitespace(&value);
    // A display name fits the dialog's name room, as a typed one does.
    if (key != kKeySaveFile && key != kKeyDeleteFile && key != kKeyLoad && value.size() >= sizeof name)
      value.resize(sizeof name - 1);
    switch (key) {
      case kKeySaveFile:
      case kKeyDeleteFile:
        (key == kKeySaveFile ? saveTarget : deleteTarget) = value;
        RecordAction(key, value.c_str());
        break;
      case kKeySave:
        if (SaveDisplay(value.c_str(), saveTarget)) RecordAction(key, value.c_str());
        else Say(kTCannotSave, nullptr);
        // Reset after a failure too, so that the path cannot reach a later "Save" or "Copy" that
        // names no file.
        saveTarget = current;
        break;
      case kKeyCopy:
        if (CopyDisplay(value.c_str(), saveTarget)) RecordAction(key, value.c_str());
        else Say(kTCannotCopy, nullptr);
        saveTarget = current;
        break;
      case kKeyDelete:
        if (DeleteDisplay(value.c_str(), deleteTarget)) RecordAction(key, value.c_str());
        else Say(kTCannotDelete, nullptr);
        deleteTarget = current;
        break;
      case kKeyRestore:
        // A display that is not accepted is left out of the recording, and the loop goes on with
        // the next keyword.
        if (ApplyDisplay(value.c_str(), 0, 2) == 0) {
          std::snprintf(name, sizeof name, "%s", value.c_str());
          restore = 1;
          m_result = kDisplayControlRestored;
          RecordAction(key, name);
          // Leaves without "Exit", because an accepted "Restore" already ends the dialog when the
          // recording is replayed.
          return 1;
        }
        break;
      case kKeyLoad:
        if (ReadPrbFile(value.c_str(), 0, kPrbDisplays, 0, 1)) RecordAction(key, value.c_str());
        break;
      default:
        break;
    }
  }
  // A recording made meanwhile ends the dialog as a shown one does, also
  // when the playback ended it otherwise, so that its replay does not take
  // the next command for a keyword.
  RecordAction(0, nullptr);
  return 1;
}
