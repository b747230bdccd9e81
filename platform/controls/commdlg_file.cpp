// Open and save file names: answered at once from the test driver's queue
// (or Cancel) headless, or the real form on the screen: the file list of
// the current folder through the chosen filter, the folder list to move
// about (drives as "[-c-]"), the file-name edit (a folder typed there is
// opened, a pattern filters the list), the filter combo and the read-only
// box. Both paths check the chosen names against the OFN_* flags with the
// same message boxes and fill the record the same way.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/commdlgimpl.h"
#include "platform/controls/controls.h"
#include "platform/controls/dlgids.h"
#include "platform/resources/resources.h"
#include "platform/kernel/find.h"
#include "platform/kernel/kernel.h"

using kstv::testdriver::CommonDialogAnswer;

namespace {

using kstv::controls::CommDlgFail;
using kstv::controls::CommDlgLog;
using kstv::controls::CommDlgLogAnswer;

BOOL Fail(DWORD error) { return CommDlgFail(error); }
// The dialog's answer (the file chosen, or Cancel), and a failure of the call.
void Log(const std::string& line) { CommDlgLogAnswer(line); }
void LogFailure(const std::string& line) { CommDlgLog(line); }

// A folder counts as existing too, so Acceptable can use this test both for the folder of a name
// and for the file itself.
bool Exists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder part of a path, cut at the last backslash: "C:\docs\a.txt" gives "C:\docs". A drive
// root keeps its backslash, so "C:\a.txt" gives "C:\", because "C:" alone means the current folder
// of that drive. A name without a backslash gives an empty string, which the form takes as "no
// folder was given".
std::string DirOf(const std::string& full) {
  std::size_t cut = full.find_last_of('\\');
  if (cut == std::string::npos) return std::string();
  std::string d = full.substr(0, cut);
  if (d.size() == 2 && d[1] == ':') d += '\\';
  return d;
}

// A colon ends the folder part as well, so "C:a.txt" gives "a.txt". A path that ends in a
// separator gives an empty name.
std::string NameOf(const std::string& full) {
  std::size_t cut = full.find_last_of("\\/:");
  return cut == std::string::npos ? full : full.substr(cut + 1);
}

// Joins a relative name to initialDir and lets GetFullPathName resolve the rest: "..\b.txt" with
// "C:\docs" becomes "C:\b.txt". With a null or empty initialDir the process's current folder is
// the base. An empty result means that no usable path could be made.
std::string FullPath(const std::string& name, const char* initialDir) {
  std::string n = name;
  // A relative name is taken in the folder the dialog opened on.
  bool relative = !n.empty() && n[0] != '\\' && n[0] != '/' && !(n.size() > 1 && n[1] == ':');
  if (relative && initialDir && *initialDir) n = std::string(initialDir) + "\\" + n;
  char buf[MAX_PATH * 2] = "";
  DWORD len = GetFullPathName(n.c_str(), sizeof buf, buf, nullptr);
  // When the buffer is too small, GetFullPathName returns the size it needs instead of the length
  // written, so a length that reaches the buffer size is a failure as well.
  if (len == 0 || len >= sizeof buf) return std::string();
  return buf;
}

// Adds the extension when the name has no dot at all: "report" with "txt" or ".txt" becomes
// "report.txt", while "report.old" and "report." stay as they are. Dots in folder names don't
// count, since NameOf removes the folders first.
std::string WithDefaultExt(const std::string& full, const char* defExt) {
  if (!defExt || !*defExt) return full;
  std::string name = NameOf(full);
  if (name.find('.') != std::string::npos) return full;
  return full + "." + (defExt[0] == '.' ? defExt + 1 : defExt);
}

// The text after the last dot, without the dot: "a.tar.gz" gives "gz". No dot and a dot at the
// very end both give an empty string, and WriteResult reports both as "no extension".
std::string ExtOf(const std::string& full) {
  std::string name = NameOf(full);
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char above 127 can be.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Checks one chosen file against the flags; false (after telling the
// person, as the dialog would) when the dialog would stay open.
bool Acceptable(const OPENFILENAME* ofn, HWND owner, const std::string& full, bool save, const char* title) {
  if (full.empty()) {
    MessageBox(owner, "The file name is not valid.", title, MB_OK | MB_ICONWARNING);
    return false;
  }
  // OFN_FILEMUSTEXIST asks for the folder too. The folder is tested before the file so that the
  // message names the part that is really missing.
  if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !Exists(DirOf(full))) {
    MessageBox(owner, (full + "\nPath does not exist.\nCheck the path and try again.").c_str(), title,
               MB_OK | MB_ICONWARNING);
    return false;
  }
  if ((ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(full)) {
    MessageBox(owner, (full + "\nFile not found.\nCheck the file name and try again.").c_str(), title,
               MB_OK | MB_ICONWARNING);
    return false;
  }
  // The question about replacing comes last, when nothing else speaks against the name. Any answer
  // but Yes counts as a refusal: the form stays open, or the scripted path goes on to its next
  // answer.
  if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(full)) {
    int a = MessageBox(owner, (full + " already exists.\nDo you want to replace it?").c_str(), title,
                       MB_YESNO | MB_ICONWARNING);
    if (a != IDYES) return false;
  }
  return true;
}

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so a failed lookup must be
// ruled out before that bit is tested.
bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes the chosen files into the record: one full path, or the folder
// then the names.
BOOL WriteResult(OPENFILENAME* ofn, const std::vector<std::string>& files, int filterIndex, bool readOnly,
                 const char* kind, const std::string& title) {
  // The result: one full path, or the folder then the names, each ended
  // by a NUL and the whole by a second one.
  std::string out;
  // Both are positions counted from the start of lpstrFile. The extension stays 0 when there is
  // none and when several files are returned. The list of files must not be empty, since files[0]
  // is read below.
  WORD offset = 0, extension = 0;
  if (files.size() == 1) {
    out = files[0];
    // For "C:\docs\a.txt", 13 characters long, the name has 5, so the offset is 8. The extension
    // "txt" has 3, so it starts at 10, just after the dot.
    offset = static_cast<WORD>(out.size() - NameOf(out).size());
    std::string ext = ExtOf(out);
    extension = ext.empty() ? 0 : static_cast<WORD>(out.size() - ext.size());
    out.push_back('\0');
  } else {
    // The folder is taken from the first file and the other files add their bare names, so this
    // layout describes files of one folder.
    std::string dir = DirOf(files[0]);
    out = dir;
    out.push_back('\0');
    // The names start after the folder's NUL: "C:\docs" is 7 characters long, which puts the first
    // name at offset 8.
    offset = static_cast<WORD>(out.size());
    for (const std::string& f : files) {
      out += NameOf(f);
      out.push_back('\0');
    }
  }
  // This second NUL ends the list, so even a single path needs its length plus two: 13 characters
  // need an nMaxFile of at least 15.
  out.push_back('\0');
  // The size is checked before anything is copied. On failure the record's other fields, the flags
  // and the current folder keep their old values.
  if (out.size() > ofn->nMaxFile) {
    // The first two bytes tell the size that is needed.
    if (ofn->nMaxFile >= 2) {
      // The needed size goes in with its low byte first: 300 is stored as 0x2C, 0x01.
      ofn->lpstrFile[0] = static_cast<char>(out.size() & 0xFF);
      ofn->lpstrFile[1] = static_cast<char>((out.size() >> 8) & 0xFF);
    }
    LogFailure(std::string(kind) + ": " + title + ": buffer too small");
    return Fail(FNERR_BUFFERTOOSMALL);
  }
  std::memcpy(ofn->lpstrFile, out.data(), out.size());
  ofn->nFileOffset = offset;
  ofn->nFileExtension = extension;
  // The title is the first file's name without its folder. It is cut to fit when the buffer is
  // short, and that is not an error.
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
    std::snprintf(ofn->lpstrFileTitle, ofn->nMaxFileTitle, "%s", NameOf(files[0]).c_str());
  // Filter numbers count from 1. A value of 0 means that no filter is known, and the record's own
  // index is kept.
  if (filterIndex > 0) ofn->nFilterIndex = static_cast<DWORD>(filterIndex);
  // These two flags are also results, so what the program passed in is cleared before they are
  // decided anew.
  ofn->Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
  if (readOnly && !(ofn->Flags & OFN_HIDEREADONLY)) ofn->Flags |= OFN_READONLY;
  // The extensions are compared without a leading dot and without regard to case, and for the
  // first file alone. A file with no extension counts as different from the default one.
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt) {
    std::string def = ofn->lpstrDefExt[0] == '.' ? ofn->lpstrDefExt + 1 : ofn->lpstrDefExt;
    if (!SameNoCase(ExtOf(files[0]), def)) ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  }
  if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectory(DirOf(files[0]).c_str());
  std::string chosen;
  for (const std::string& f : files) chosen += (chosen.empty() ? "" : ", ") + f;
  Log(std::string(kind) + ": " + title + ": " + chosen + " -> OK");
  return TRUE;
}

// --- the form ---------------------------------------------------------------------------

struct FileForm {
  OPENFILENAME* ofn = nullptr;
  bool save = false;
  std::string title;
  std::string dir;                                           // the folder shown
  std::vector<std::pair<std::string, std::string>> filters;  // text, patterns
  // While this is not empty it takes the place of the combo's filter in Patterns. Choosing a
  // filter in the combo clears it.
  std::string typedPattern;                                  // a pattern typed in the name edit
  // What was chosen.
  std::vector<std::string> files;
  int filterIndex = 0;
  bool readOnly = false;
};

// Null until WM_INITDIALOG has stored the pointer, so a command that arrives earlier must be
// ignored.
FileForm* FormOf(HWND dlg) { return reinterpret_cast<FileForm*>(GetWindowLongPtr(dlg, DWLP_USER)); }

// Cuts a filter such as "*.txt; *.md" into "*.txt" and "*.md", trims the spaces and drops empty
// parts, so ";;" gives an empty list.
std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string p = patterns.substr(start, end - start);
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (!p.empty()) out.push_back(p);
    // When no further semicolon is found, end is the text's length and start becomes one more than
    // that, which ends the loop.
    start = end + 1;
  }
  return out;
}

// A typed pattern wins over the combo's filter. With no valid selection, for example when the
// program gave no filters, all files are shown.
std::string Patterns(HWND dlg, const FileForm* f) {
  if (!f->typedPattern.empty()) return f->typedPattern;
  LRESULT sel = SendDlgItemMessage(dlg, KSTV_CD_COMBO1, CB_GETCURSEL, 0, 0);
  if (sel >= 0 && static_cast<std::size_t>(sel) < f->filters.size()) return f->filters[static_cast<std::size_t>(sel)].second;
  return "*.*";
}

// Builds both lists and the folder label again from f->dir and the patterns in force. Whoever
// changes either of these has to call it afterwards, as the lists don't follow by themselves.
void FillLists(HWND dlg, FileForm* f) {
  HWND files = GetDlgItem(dlg, KSTV_CD_LIST1);
  SendMessage(files, WM_SETREDRAW, FALSE, 0);
  SendMessage(files, LB_RESETCONTENT, 0, 0);
  for (const std::string& p : SplitPatterns(Patterns(dlg, f))) {
    WIN32_FIND_DATA fd{};
    HANDLE h = FindFirstFile((f->dir + "\\" + p).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
      // One file can match several patterns: with "*.txt;a*.*" the file "a.txt" is found twice.
      // The search for an equal entry keeps it in the list once.
      if (SendMessage(files, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(fd.cFileName)) == LB_ERR)
        SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fd.cFileName));
    } while (FindNextFile(h, &fd));
    FindClose(h);
  }
  SendMessage(files, WM_SETREDRAW, TRUE, 0);
  HWND folders = GetDlgItem(dlg, KSTV_CD_LIST2);
  SendMessage(folders, LB_RESETCONTENT, 0, 0);
  std::string all = f->dir + "\\*.*";
  // DDL_EXCLUSIVE leaves the ordinary files out, so this list holds folders such as "[docs]" and
  // drives such as "[-c-]". FinishOk turns these entries back into names with DlgDirSelectEx.
  SendMessage(folders, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE | DDL_DRIVES, reinterpret_cast<LPARAM>(all.c_str()));
  SetDlgItemText(dlg, KSTV_CD_LABEL1, f->dir.c_str());
}

// Opens a folder in the form. The new path is checked before f->dir is touched, so on false the
// form still shows the old folder and its lists are unchanged.
bool Navigate(HWND dlg, FileForm* f, const std::string& to) {
  char buf[MAX_PATH * 2] = "";
  DWORD len = GetFullPathName(to.c_str(), sizeof buf, buf, nullptr);
  if (len == 0 || len >= sizeof buf || !IsFolder(buf)) return false;
  std::string d = buf;
  // A trailing backslash is dropped, except for a root such as "C:\", which is 3 characters long
  // and needs it to mean the root.
  if (d.size() > 3 && d.back() == '\\') d.pop_back();
  f->dir = d;
  FillLists(dlg, f);
  return true;
}

// The names in the edit: one name, or with multiple selection names in
// double quotes separated by spaces.
std::vector<std::string> NamesOf(const std::string& text, bool multi) {
  std::vector<std::string> out;
  // Without multiple selection, or without any quote, the whole text is one name and its inner
  // spaces stay: my file.txt is a single file. One pair of quotes around it is removed.
  if (!multi || text.find('"') == std::string::npos) {
    std::string t = text;
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    if (!t.empty()) out.push_back(t);
    return out;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    // Only the text between quotes counts; what stands between one closing quote and the next
    // opening one is skipped. A missing closing quote lets the last name run to the end of the
    // text.
    std::size_t open = text.find('"', i);
    if (open == std::string::npos) break;
    std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos) close = text.size();
    std::string n = text.substr(open + 1, close - open - 1);
    if (!n.empty()) out.push_back(n);
    i = close + 1;
  }
  return out;
}

// Copies the list's selection into the name edit, which is where FinishOk reads the names from.
// With nothing selected the edit keeps its text, so a typed name isn't lost.
void ShowSelection(HWND dlg, const FileForm* f) {
  HWND list = GetDlgItem(dlg, KSTV_CD_LIST1);
  auto text = [&](int i) {
    // The extra character is room for the NUL that LB_GETTEXT writes, and the text is cut back to
    // its real length afterwards. A failed length query counts as 0.
    std::string s(static_cast<std::size_t>(std::max<LRESULT>(0, SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0))) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(std::strlen(s.c_str()));
    return s;
  };
  std::string shown;
  if (f->ofn->Flags & OFN_ALLOWMULTISELECT) {
    int n = static_cast<int>(SendMessage(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int> sel(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(sel.data()));
    // One name is shown plain; from two on each is put in quotes, as in "a.txt" "b.txt", which is
    // the form that NamesOf takes apart again.
    if (n == 1) shown = text(sel[0]);
    else
      for (int i : sel) shown += (shown.empty() ? "\"" : " \"") + text(i) + "\"";
  } else {
    LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (i >= 0) shown = text(static_cast<int>(i));
  }
  if (!shown.empty()) SetDlgItemText(dlg, KSTV_CD_EDIT1, shown.c_str());
}

// What OK does, in this order: open the selected folder if the folder list has the focus, apply a
// typed pattern, open a typed folder, or else check the names and close. In the first three cases,
// and when a name is refused, the form stays open.
void FinishOk(HWND dlg, FileForm* f) {
  HWND folders = GetDlgItem(dlg, KSTV_CD_LIST2);
  if (GetFocus() == folders && SendMessage(folders, LB_GETCURSEL, 0, 0) >= 0) {
    // Enter in the folder list opens the folder.
    char name[MAX_PATH] = "";
    // DlgDirSelectEx removes the list's decoration: "[docs]" comes back as "docs\" and "[-c-]" as
    // "c:". A drive then gets a backslash so that its root is opened and not its current folder.
    DlgDirSelectEx(dlg, name, sizeof name, KSTV_CD_LIST2);
    std::string n = name;
    Navigate(dlg, f, n.size() == 2 && n[1] == ':' ? n + "\\" : f->dir + "\\" + n);
    return;
  }
  char buf[4096] = "";
  GetDlgItemText(dlg, KSTV_CD_EDIT1, buf, sizeof buf);
  std::vector<std::string> names = NamesOf(buf, (f->ofn->Flags & OFN_ALLOWMULTISELECT) != 0);
  if (names.empty()) return;
  HWND edit = GetDlgItem(dlg, KSTV_CD_EDIT1);
  if (names.size() == 1) {
    const std::string& n = names[0];
    if (n.find_first_of("*?") != std::string::npos) {
      // A pattern: its folder is opened and the list filtered by it.
      std::string dirPart = DirOf(n), pattern = NameOf(n);
      // For "sub\*.log" the folder is opened first. If that fails, the pattern in force stays as
      // it was, because typedPattern is set only after this step.
      if (!dirPart.empty() && !Navigate(dlg, f, FullPath(dirPart, f->dir.c_str()))) {
        MessageBox(dlg, (n + "\nPath does not exist.\nCheck the path and try again.").c_str(), f->title.c_str(),
                   MB_OK | MB_ICONWARNING);
        return;
      }
      f->typedPattern = pattern;
      SetDlgItemText(dlg, KSTV_CD_EDIT1, pattern.c_str());
      FillLists(dlg, f);
      return;
    }
    std::string full = FullPath(n, f->dir.c_str());
    if (!full.empty() && IsFolder(full)) {
      Navigate(dlg, f, full);
      // The edit is emptied after a folder was opened, so that the next OK doesn't try to open the
      // same name inside the new folder.
      SetDlgItemText(dlg, KSTV_CD_EDIT1, "");
      return;
    }
  }
  std::vector<std::string> chosen;
  for (const std::string& n : names) {
    std::string full = WithDefaultExt(FullPath(n, f->dir.c_str()), f->ofn->lpstrDefExt);
    // The first name that is refused ends the loop. The names accepted so far are in a local list,
    // so nothing of a partly valid choice reaches the form's result.
    if (!Acceptable(f->ofn, dlg, full, f->save, f->title.c_str())) {
      SetFocus(edit);
      return;
    }
    chosen.push_back(full);
  }
  f->files = chosen;
  // The combo counts from 0 and the record from 1. With no selection CB_GETCURSEL gives -1, so
  // this becomes 0, and WriteResult then leaves the program's index alone.
  f->filterIndex = static_cast<int>(SendDlgItemMessage(dlg, KSTV_CD_COMBO1, CB_GETCURSEL, 0, 0)) + 1;
  f->readOnly = IsDlgButtonChecked(dlg, KSTV_CD_CHECK1) == BST_CHECKED;
  EndDialog(dlg, IDOK);
}

INT_PTR FileProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* f = reinterpret_cast<FileForm*>(l);
      SetWindowLongPtr(dlg, DWLP_USER, l);
      const OPENFILENAME* ofn = f->ofn;
      SetWindowText(dlg, f->title.c_str());
      HWND combo = GetDlgItem(dlg, KSTV_CD_COMBO1);
      for (const auto& filter : f->filters)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.first.c_str()));
      // The program's index counts from 1. Zero and an index past the last filter both select the
      // first one.
      int index = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
      if (index >= static_cast<int>(f->filters.size())) index = 0;
      SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      if (ofn->Flags & OFN_ALLOWMULTISELECT) {
        HWND list = GetDlgItem(dlg, KSTV_CD_LIST1);
        SetWindowLong(list, GWL_STYLE, GetWindowLong(list, GWL_STYLE) | static_cast<LONG>(LBS_EXTENDEDSEL));
      }
      if (ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dlg, KSTV_CD_CHECK1), SW_HIDE);
      CheckDlgButton(dlg, KSTV_CD_CHECK1, (ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
      if (ofn->Flags & OFN_SHOWHELP) ShowWindow(GetDlgItem(dlg, KSTV_CD_HELP), SW_SHOWNA);
      SendDlgItemMessage(dlg, KSTV_CD_EDIT1, EM_LIMITTEXT, 4095, 0);
      // The name the program gave: a pattern filters, a name with a folder
      // opens that folder.
      std::string given = ofn->lpstrFile ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)) : "";
      std::string start = f->dir;
      if (!given.empty() && !DirOf(given).empty() && IsFolder(FullPath(DirOf(given), f->dir.c_str()))) {
        start = FullPath(DirOf(given), f->dir.c_str());
        given = NameOf(given);
      }
      // This has to be set before Navigate, which fills the file list with the patterns in force.
      if (given.find_first_of("*?") != std::string::npos) f->typedPattern = given;
      // If the starting folder can't be opened, the lists are still filled for f->dir, so the form
      // doesn't come up without them.
      if (!Navigate(dlg, f, start)) FillLists(dlg, f);
      SetDlgItemText(dlg, KSTV_CD_EDIT1, given.c_str());
      SendDlgItemMessage(dlg, KSTV_CD_EDIT1, EM_SETSEL, 0, -1);
      return TRUE;  // the name edit, the first tab stop, has the focus
    }
    case WM_COMMAND: {
      FileForm* f = FormOf(dlg);
      if (!f) return FALSE;
      int id = LOWORD(w);
      WORD code = HIWORD(w);
      switch (id) {
        case IDOK:
          if (code == BN_CLICKED) FinishOk(dlg, f);
          return TRUE;
        case IDCANCEL:
          if (code == BN_CLICKED) EndDialog(dlg, IDCANCEL);
          return TRUE;
        case KSTV_CD_LIST1:
          if (code == LBN_SELCHANGE) ShowSelection(dlg, f);
          if (code == LBN_DBLCLK) {
            // FinishOk reads the edit and not the list, so the name that was double-clicked must
            // be copied there first.
            ShowSelection(dlg, f);
            FinishOk(dlg, f);
          }
          return TRUE;
        case KSTV_CD_LIST2:
          if (code == LBN_DBLCLK) {
            // FinishOk opens the selected folder only while this list has the focus; without this
            // line it would go on to the name edit.
            SetFocus(GetDlgItem(dlg, KSTV_CD_LIST2));
            FinishOk(dlg, f);
          }
          return TRUE;
        case KSTV_CD_COMBO1:
          if (code == CBN_SELCHANGE) {
            f->typedPattern.clear();
            FillLists(dlg, f);
          }
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// --- the explorer style's child dialog ---
//
// With OFN_EXPLORER, the program's template (OFN_ENABLETEMPLATE) is made
// as a child dialog inside the form, below the form's own controls, which
// grows to hold it; the program's hook (OFN_ENABLEHOOK) is that child's
// dialog procedure (WM_INITDIALOG with the program's record as lParam).
// A hook without a template gets an empty child.

struct ChildHook {
  HWND child;
  LPCCHOOKPROC hook;
};
std::vector<ChildHook>& ChildHooks() {
  static std::vector<ChildHook> hooks;
  return hooks;
}
LPCCHOOKPROC g_nextChildHook = nullptr;  // the hook of the child being made

INT_PTR ChildProc(HWND child, UINT msg, WPARAM w, LPARAM l) {
  LPCCHOOKPROC hook = nullptr;
  if (msg == WM_INITDIALOG) {
    // The hook can't come with the message, because lParam already carries the program's record.
    // MakeChild therefore leaves it in g_nextChildHook, and here it is tied to the window for all
    // later messages.
    hook = g_nextChildHook;
    ChildHooks().push_back({child, hook});
  } else {
    for (const ChildHook& h : ChildHooks())
      if (h.child == child) hook = h.hook;
  }
  // The hook was copied out of the list before this call, so a hook that opens another file dialog
  // and makes the list grow does no harm here.
  INT_PTR r = hook ? static_cast<INT_PTR>(hook(child, msg, w, l)) : (msg == WM_INITDIALOG ? TRUE : FALSE);
  if (msg == WM_NCDESTROY) {
    // The entry is removed after the hook has seen WM_NCDESTROY, the window's last message. A
    // later window that gets the same handle can't then find an old hook.
    auto& hooks = ChildHooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const ChildHook& h) { return h.child == child; }),
                hooks.end());
  }
  return r;
}

bool HasChild(const OPENFILENAME* ofn) {
  return (ofn->Flags & OFN_EXPLORER) && (ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLEHOOK));
}

// Without OFN_EXPLORER (the older style) the program's template replaces
// the form itself, holding the form's controls by their ids, and the hook
// sees every message of the form first.
bool OldStyleCustomised(const OPENFILENAME* ofn) {
  return !(ofn->Flags & OFN_EXPLORER) && (ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLEHOOK));
}

// The program's child template; null for none (or one that is not there).
const DialogTemplate* ChildTemplate(const OPENFILENAME* ofn) {
  if (!(ofn->Flags & OFN_ENABLETEMPLATE) || !ofn->lpTemplateName) return nullptr;
  return FindDialogTemplate(ofn->hInstance, ofn->lpTemplateName);
}

void MakeChild(HWND dlg, OPENFILENAME* ofn) {
  const DialogTemplate* given = ChildTemplate(ofn);
  DialogTemplate t{};
  // The template is copied so that the changes below don't touch the program's own. With a hook
  // alone it stays zeroed, which makes a child without controls.
  if (given) t = *given;
  // The child must not have a frame or be a popup of its own. WS_VISIBLE is taken out so that it
  // appears only when it is in place, at the end of this function.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE)) | WS_CHILD;
  t.x = t.y = 0;
  t.caption = "";
  g_nextChildHook = (ofn->Flags & OFN_ENABLEHOOK) ? ofn->lpfnHook : nullptr;
  HWND child = CreateDialogIndirectParam(ofn->hInstance, &t, dlg, ChildProc, reinterpret_cast<LPARAM>(ofn));
  // WM_INITDIALOG is sent inside the creation call, so the hook is needed just for its duration.
  // Clearing it keeps it from being tied to another child.
  g_nextChildHook = nullptr;
  if (!child) return;
  // Below the form's own controls; the form grows by the child's size.
  RECT client{}, childRect{}, outer{};
  GetClientRect(dlg, &client);
  GetWindowRect(child, &childRect);
  GetWindowRect(dlg, &outer);
  int cw = childRect.right - childRect.left, ch = childRect.bottom - childRect.top;
  // The child goes at the bottom edge of the old client area and the form then grows. With a
  // client area of 400 by 300 and a child of 450 by 80, the child is put at y 300 and the form
  // becomes 50 wider and 80 higher.
  MoveWindow(child, 0, client.bottom, cw, ch, TRUE);
  int grow = std::max(0, static_cast<int>(cw - client.right));
  MoveWindow(dlg, outer.left, outer.top, outer.right - outer.left + grow, outer.bottom - outer.top + ch, TRUE);
  ShowWindow(child, SW_SHOWNA);
}

INT_PTR ExplorerFileProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  INT_PTR r = FileProc(dlg, msg, w, l);
  // The child is made after the form has set itself up, so the program's hook finds the lists and
  // the edit already filled when it gets WM_INITDIALOG.
  if (msg == WM_INITDIALOG) MakeChild(dlg, reinterpret_cast<FileForm*>(l)->ofn);
  return r;
}

// Returns IDOK or IDCANCEL, -3 when the program's template can't be found, or -1 when the form
// can't be made. The choice itself is left in f.
int RunFileForm(OPENFILENAME* ofn, bool save, const std::string& title, FileForm* f) {
  const DialogTemplate* t = kstv::controls::FormTemplate("KSTV_FILEDLG");
  if (!t) return -1;
  if ((ofn->Flags & OFN_EXPLORER) && (ofn->Flags & OFN_ENABLETEMPLATE) && !ChildTemplate(ofn)) return -3;
  f->ofn = ofn;
  f->save = save;
  f->title = title;
  // The filter string is a row of pairs, a text and its patterns, each ended by a NUL, and an
  // empty text ends the row. "Text\0*.txt\0All\0*.*\0" gives two filters. Empty patterns become
  // "*.*".
  for (const char* p = ofn->lpstrFilter; p && *p;) {
    std::string text = p;
    p += text.size() + 1;
    std::string patterns = p;
    p += patterns.size() + 1;
    f->filters.emplace_back(text, patterns.empty() ? "*.*" : patterns);
  }
  char cur[MAX_PATH * 2] = "";
  GetCurrentDirectory(sizeof cur, cur);
  f->dir = cur;
  if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir && IsFolder(FullPath(ofn->lpstrInitialDir, nullptr)))
    f->dir = FullPath(ofn->lpstrInitialDir, nullptr);
  HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? ofn->hwndOwner : nullptr;
  INT_PTR r = 0;
  if (OldStyleCustomised(ofn)) {
    const bool own = (ofn->Flags & OFN_ENABLETEMPLATE) && ofn->lpTemplateName;
    r = kstv::controls::RunCustomisedForm("KSTV_FILEDLG", owner, FileProc, f, ofn->hInstance,
                                          own ? ofn->lpTemplateName : nullptr,
                                          (ofn->Flags & OFN_ENABLEHOOK) ? ofn->lpfnHook : nullptr,
                                          reinterpret_cast<LPARAM>(ofn));
    if (r == -3) return -3;
  } else {
    r = DialogBoxIndirectParam(nullptr, t, owner, HasChild(ofn) ? ExplorerFileProc : FileProc,
                               reinterpret_cast<LPARAM>(f));
  }
  return r == IDOK ? IDOK : r < 0 ? -1 : IDCANCEL;
}

// The last error is reset before any check, so that after FALSE a program can tell Cancel (error
// 0) from a failure. Both public functions come through here.
BOOL FileDialog(OPENFILENAME* ofn, bool save) {
  kstv::controls::SetCommDlgError(0);
  if (!ofn) return Fail(CDERR_INITIALIZATION);
  if (ofn->lStructSize != sizeof(OPENFILENAME)) return Fail(CDERR_STRUCTSIZE);
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return Fail(CDERR_INITIALIZATION);
  const char* kind = save ? "save file dialog" : "open file dialog";
  std::string title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");

  CommonDialogAnswer a;
  bool scripted = kstv::controls::TakeCommonDialogAnswer(&a);
  // A queued answer wins over the form, even for a customised dialog. Without one, a program's
  // template or hook brings up the real form although real forms are switched off, since its code
  // needs a window to work in.
  if (!scripted && (kstv::controls::RealForms() || HasChild(ofn) || OldStyleCustomised(ofn))) {
    FileForm form;
    int r = RunFileForm(ofn, save, title, &form);
    if (r < 0) return Fail(r == -3 ? CDERR_FINDRESFAILURE : CDERR_DIALOGFAILURE);
    if (r != IDOK || form.files.empty()) {
      Log(std::string(kind) + ": " + title + " -> Cancel");
      return FALSE;
    }
    // Without OFN_ALLOWMULTISELECT the program expects a single path, so just the first file is
    // kept.
    if (form.files.size() > 1 && !(ofn->Flags & OFN_ALLOWMULTISELECT)) form.files.resize(1);
    return WriteResult(ofn, form.files, form.filterIndex, form.readOnly, kind, title);
  }
  // Each turn uses up one queued answer. The loop ends with an accepted one, with a Cancel, or
  // when the queue is empty, which counts as Cancel.
  for (;;) {
    if (!scripted || !a.ok) {
      Log(std::string(kind) + ": " + title + " -> Cancel");
      return FALSE;
    }
    std::vector<std::string> files;
    // An answer that says OK but names no file is refused like a bad name, and the next answer is
    // taken.
    bool ok = !a.files.empty();
    for (const std::string& f : a.files) {
      std::string full = WithDefaultExt(FullPath(f, ofn->lpstrInitialDir), ofn->lpstrDefExt);
      if (!Acceptable(ofn, ofn->hwndOwner, full, save, title.c_str())) {
        ok = false;
        break;
      }
      files.push_back(full);
    }
    if (!ok) {
      // The dialog stays up: the next answer, or Cancel.
      scripted = kstv::controls::TakeCommonDialogAnswer(&a);
      continue;
    }
    if (files.size() > 1 && !(ofn->Flags & OFN_ALLOWMULTISELECT)) files.resize(1);
    return WriteResult(ofn, files, a.filterIndex, a.readOnly, kind, title);
  }
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return FileDialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return FileDialog(ofn, true); }
