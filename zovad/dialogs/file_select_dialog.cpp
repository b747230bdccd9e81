// The file question, shown or replayed.
#include "zovad/dialogs/file_select_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"
#include "zovad/commands/command_language.h"

namespace {

// Copies what fits of from into room characters (always ended).
void Copy(char* to, std::size_t room, const char* from) {
  // Without room not even the end character fits, and room - 1 below would wrap around to a huge
  // count.
  if (room == 0) return;
  const std::size_t n = from ? std::min(std::strlen(from), room - 1) : 0;
  // memmove allows from and to to overlap. A null from leaves n at 0 and gives an empty text.
  if (n) std::memmove(to, from, n);
  to[n] = '\0';
}

// The file question's flags for the dialog's own (kFileSelect*).
DWORD QuestionFlags(int flags) {
  DWORD question = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (flags & kFileSelectNoReadOnly) question |= OFN_NOREADONLYRETURN;
  if (flags & kFileSelectKeepDirectory) question |= OFN_NOCHANGEDIR;
  if (flags & kFileSelectMustExist) question |= OFN_FILEMUSTEXIST;
  if (flags & kFileSelectSave) question |= OFN_OVERWRITEPROMPT;
  return question;
}

}  // namespace

FileSelectState FileSelectInCurrentDirectory(const char* defaultExtension, int flags) {
  FileSelectState state;
  char directory[kFilePathRoom] = "";
  GetCurrentDirectory(sizeof directory, directory);
  const std::size_t n = std::strlen(directory);
  // "C:\" keeps its one separator and "C:\data" gets one added. Fallback joins directory and name
  // without adding any, so it has to be in place here.
  const bool separated = n > 0 && (directory[n - 1] == '\\' || directory[n - 1] == '/');
  const std::string initial = std::string(directory) + (separated ? "" : "\\");
  Copy(state.initialDirectory, sizeof state.initialDirectory, initial.c_str());
  Copy(state.baseName, sizeof state.baseName, "*");
  Copy(state.defaultExtension, sizeof state.defaultExtension, defaultExtension ? defaultExtension : "");
  state.flags = flags;
  return state;
}

CFileSelectDialog::CFileSelectDialog(const char* defaultExtension, const FileSelectState* given, const char* title_,
                                     unsigned filterId, int filterIndex)
    : CCmdDialog(0) {
  if (given) {
    state = *given;
    // The caller's block may hold arrays filled to the last character; ending each one keeps the
    // text functions below inside them.
    state.defaultExtension[sizeof state.defaultExtension - 1] = '\0';
    state.baseName[sizeof state.baseName - 1] = '\0';
    state.initialDirectory[sizeof state.initialDirectory - 1] = '\0';
    // "plot" with ".prb" makes "plot.prb" the initial choice, while a pattern such as "*" leaves
    // chosen empty.
    if (state.baseName[0] && !std::strpbrk(state.baseName, "*?"))
      Copy(chosen, sizeof chosen, (std::string(state.baseName) + state.defaultExtension).c_str());
  } else {
    state = FileSelectInCurrentDirectory(defaultExtension, kFileSelectMustExist);
  }
  Copy(title, sizeof title, title_);

  if (LoadString(nullptr, filterId ? filterId : kFilterAllFiles, filters, sizeof filters) <= 0) filters[0] = '\0';
  // Must be known before the split: a leading '|' would turn into an empty text, which ends the
  // filter list at once.
  const bool useFilters = filters[0] && filters[0] != '|';
  // "a|b|c|d|" becomes the pairs "a\0b\0c\0d\0" ended by an empty text.
  for (char* p = filters; *p; ++p)
    if (*p == '|') *p = '\0';

  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = useFilters ? filters : nullptr;
  ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
  // ofn points into this object's own members, so a copied dialog would still write into the first
  // one.
  ofn.lpstrFile = chosen;
  ofn.nMaxFile = sizeof chosen;
  // The system dialog writes the picked file's name here, so state.baseName no longer holds the
  // pattern afterwards.
  ofn.lpstrFileTitle = state.baseName;
  ofn.nMaxFileTitle = sizeof state.baseName;
  ofn.lpstrInitialDir = state.initialDirectory;
  ofn.lpstrTitle = title;
  // The system wants the extension without its dot: ".prb" is passed as "prb".
  ofn.lpstrDefExt = state.defaultExtension[0] == '.' ? state.defaultExtension + 1 : state.defaultExtension;
  ofn.Flags = QuestionFlags(state.flags);
}

CFileSelectDialog::~CFileSelectDialog() = default;

int CFileSelectDialog::DoModal(HWND owner) {
  // The base replays the lines. No path is logged at this point; that waits until the caller
  // fetches it.
  if (CurrentCmdSource()) return CCmdDialog::DoModal(owner);
  ofn.hwndOwner = owner ? owner : GetProgramMainWindow();
  // The flags as they stand now: a caller may change them after making the
  // dialog (a save question that needs no existing file).
  ofn.Flags = QuestionFlags(state.flags);
  const BOOL ok = (state.flags & kFileSelectSave) ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  m_result = ok ? 1 : 2;
  return m_result;
}

void CFileSelectDialog::Replay() {
  char line[kCommandLineRoom];
  bool named = false;
  while (ReadArgumentLine(line, sizeof line)) {
    // Tested before anything else, so a file name equal to a button word is taken as the button.
    // If the lines run out first, m_result stays as it was.
    if (const int code = CmdButtonCodeOf(line)) {
      m_result = code;
      return;
    }
    if (named) {
      CmdDialogOutOfSync(line);
      return;
    }
    named = true;
    // "a path" keeps what stands between the first and the last quote.
    std::string name(line);
    if (!name.empty() && name[0] == '"') {
      // The line "a b.prb" x, quoted as shown, gives a b.prb. A lone quote is both first and last,
      // so last is 0 and the name becomes empty.
      const std::size_t last = name.rfind('"');
      name = last > 0 ? name.substr(1, last - 1) : std::string();
    }
    // A name that does not fit the room is refused when it is fetched,
    // never cut into another name.
    chosenRefused = name.size() >= sizeof chosen;
    // The room of 260 takes names up to 259 characters. The flag is needed because chosen alone,
    // being empty, would look like no choice and lead to Fallback.
    Copy(chosen, sizeof chosen, chosenRefused ? "" : name.c_str());
  }
}

bool CFileSelectDialog::ChosenIsValid() {
  const bool valid =
      !chosenRefused && !std::strpbrk(chosen, "*?\"<>|") && !CPathName(chosen).IsEmpty();
  if (!valid) {
    // The schematic editor runs this dialog too, without a plot engine: its
    // warning is the suite's own box.
    if (PlotHost* host = GetPlotHost()) {
      host->MessageBoxWarning(GetErrorText(kTextInvalidFileName), nullptr);
    } else {
      MsgBoxWarning(GetErrorText(kTextInvalidFileName), nullptr);
    }
  }
  return valid;
}

std::string CFileSelectDialog::Fallback() const {
  // With "C:\data\", "*" and ".prb" this gives "C:\data\*.prb"; the wildcard test of ChosenIsValid
  // is not applied to it.
  return std::string(state.initialDirectory) + state.baseName + state.defaultExtension;
}

CPathName CFileSelectDialog::GetPathName() {
  CPathName path;
  // A refused name takes this branch as well, so that it brings up the warning instead of the
  // fallback path.
  if (chosen[0] || chosenRefused) {
    if (!ChosenIsValid()) return CPathName();
    path = CPathName(chosen);
  } else {
    path = CPathName(Fallback().c_str());
  }
  // The log gets the full path, so its replay does not depend on the current directory.
  if (!path.IsEmpty()) CommandLogPrintf("%s\n", static_cast<const char*>(path.GetFullPath()));
  return path;
}

char* CFileSelectDialog::GetPathBuffer(char* buffer, int size) {
  if (!buffer || size < 1) return nullptr;
  if (chosen[0] || chosenRefused) {
    if (!ChosenIsValid()) return nullptr;
    Copy(buffer, static_cast<std::size_t>(size), chosen);
  } else {
    Copy(buffer, static_cast<std::size_t>(size), Fallback().c_str());
  }
  // The log gets exactly what buffer holds: the name as chosen, not resolved as in GetPathName,
  // and cut if size was too small.
  CommandLogPrintf("%s\n", buffer);
  return buffer;
}
