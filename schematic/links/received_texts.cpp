// The application texts other suite programs drive the editor with
// (command 30) and the board editor's selection lists (command 33).
//
// A text is split into words at blanks, tabs and line ends (a selection
// also at commas); double quotes group a word. The first word is a keyword
// of the table below, compared without regard to case. The texts that
// change files or start programs are taken only from this program and the
// programs the hub has registered: anybody else could write a slot.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/tokenizer.h"
#include "platform/kernel/strings.h"
#include "schematic/links/design_flow.h"
#include "schematic/links/launch_tools.h"

namespace {

constexpr UINT kSelectedStatus = 29195;  // "%d item(s) selected on %d page(s)."
constexpr int kAnyCount = 1 << 30;

// The words of a received text, with the raw stretch of each.
struct Words {
  Words(const char* text, const char* delimiters) : source(text ? text : ""), tokens(source.c_str(), delimiters, 1, "\"") {}
  int Count() { return tokens.GetCount(); }
  std::string operator[](int i) { return static_cast<const char*>(tokens.GetTokenText(i)); }
  const char* c(int i) {
    kept.push_back(operator[](i));
    return kept.back().c_str();
  }
  // The received text from the start of word i to the start of the next.
  std::string Stretch(int i) {
    const int start = tokens.GetTokenStart(i);
    if (start < 0) return std::string();
    const int next = i + 1 < Count() ? tokens.GetTokenStart(i + 1) : static_cast<int>(source.size());
    return source.substr(static_cast<std::size_t>(start),
                         static_cast<std::size_t>(std::max(next, start) - start));
  }
  std::string source;
  CTokenizer tokens;
  std::deque<std::string> kept;  // c() answers point into it
};

bool Is(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

// "NAME=%d" of a GoTo text; false when the word is not of that form.
bool NamedNumber(const std::string& word, const char* name, int* value) {
  const std::size_t n = std::strlen(name);
  if (word.size() <= n + 1 || strncasecmp(word.c_str(), name, n) != 0 || word[n] != '=') return false;
  char* end = nullptr;
  const long v = std::strtol(word.c_str() + n + 1, &end, 10);
  if (!end || *end != '\0') return false;
  *value = static_cast<int>(v);
  return true;
}

// One row of the keyword table.
struct AppTextRow {
  const char* keyword;
  int minWords;  // the keyword counted
  int maxWords;
  bool suiteOnly;  // changes files or starts programs
  int (*run)(CLaunchTools& tools, IDesignFlow& flow, Words& words, DWORD sender);
};

// The answer notice "%s \"%s\" %d" to the sender, the keyword spelt as
// the table has it whatever the sender wrote.
void Answer(const char* keyword, Words& words, int result, DWORD sender) {
  if (!sender) return;
  char code[16];
  std::snprintf(code, sizeof code, "%d", result);
  const std::string text = std::string(keyword) + " \"" + words[1] + "\" " + code;
  IpcNotify(kIpcCmdAppText, text.c_str(), HwndFromId(sender));
}

int RunStartProbeFile(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) { return f.StartZovadFile(w.c(1)); }
int RunOkToAddTraces(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) { return f.OkToAddTraces(w.c(1)); }

int RunCheckNetlist(CLaunchTools&, IDesignFlow& f, Words& w, DWORD sender) {
  const int result = f.CheckNetlist(w.c(1), w.Count() > 2 ? w.c(2) : "Sorvan");
  if (result != 0) Answer("CheckNetlist", w, result, sender);
  return result;
}

int RunBackAnnotate(CLaunchTools&, IDesignFlow& f, Words& w, DWORD sender) {
  const int result = f.BackAnnotate(w.c(1), w.c(2), w.c(3));
  const LONG self = IpcOwnId();
  if (!(self > 0 && sender == static_cast<DWORD>(self))) Answer("BackAnnotate", w, result, sender);
  return result;
}

int RunMakeDatabase(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  return f.MakeDatabase(w.c(1), std::atoi(w.c(2)));
}
int RunCheckSyntax(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  return f.SyntaxCheckEnded(w.c(1), std::atoi(w.c(2)));
}
int RunAbort(CLaunchTools&, IDesignFlow& f, Words&, DWORD) {
  f.AbortJob();
  return 0;
}

int RunFile(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  if (!Is(w[1], "Open")) return CLaunchTools::kInvalidMessage;
  f.BringMainWindowForward();
  return f.OpenDocument(w.c(2));
}

int RunOptParam(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) { return f.TakeOptimizerParameters(w.c(1)); }

int RunLibraryDelete(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  bool affected = false;
  for (int i = 1; i < w.Count(); ++i) affected = f.DropLibrary(w.c(i)) || affected;
  if (affected) f.UpdateDesignsForLibraries();
  return 0;
}

int RunLibraryChange(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  bool affected = false;
  for (int i = 1; i < w.Count(); ++i) affected = f.ReloadLibrary(w.c(i)) || affected;
  if (affected) f.UpdateDesignsForLibraries();
  return 0;
}

int RunCloseFile(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  f.ReleaseLibraryCache(w.c(1));
  return 0;
}

int RunLibraryListChanged(CLaunchTools&, IDesignFlow& f, Words&, DWORD) {
  const int code = f.ReloadLibraryList();
  if (code != 0) MsgBoxWarningId(static_cast<UINT>(code), nullptr);
  f.BringMessageViewerToTop();
  return code;
}

int RunGoTo(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  int x = 0, y = 0, page = 0;
  if (!NamedNumber(w[2], "X", &x) || !NamedNumber(w[3], "Y", &y) || !NamedNumber(w[4], "PAGE", &page))
    return CLaunchTools::kInvalidMessage;
  std::string file, instance, path;
  if (w.Count() >= 9 && Is(w[5], "IN")) {
    file = w[6];
    instance = w.Stretch(7);
    path = w[8];
  }
  f.BringMainWindowForward();
  return f.GoTo(w.c(1), x, y, page, file.c_str(), instance.c_str(), path.c_str());
}

int RunFind(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  std::string kind = w[4];
  if (Is(kind, "LABEL")) kind = "HASSIGNAL";
  std::string file, name, path;
  if (w.Count() == 8) {
    file = w[5];
    name = w.Stretch(6);
    path = w[7];
  } else if (w.Count() >= 9) {
    name = w[6];
    file = w[7];
    path = w[8];
  }
  f.BringMainWindowForward();
  const int code = f.Find(w.c(1), kind.c_str(), file.c_str(), name.c_str(), path.c_str());
  if (code != 0) MsgBoxWarningId(static_cast<UINT>(code), nullptr);
  return code;
}

int RunClearSelection(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  const std::string design = SchematicPathOfBoardPath(w.c(1));
  if (f.IsDesignOpen(design.c_str())) f.ClearSelection(design.c_str());
  return 0;
}

int RunLocate(CLaunchTools&, IDesignFlow& f, Words& w, DWORD) {
  const std::string kind = w[1];
  const bool pinNode = Is(kind, "PINNODE");
  const std::string pin = pinNode && w.Count() > 5 ? w[5] : std::string();
  f.BringMainWindowForward();
  const int code = f.Locate(w.c(3), kind.c_str(), w.c(4), pin.c_str());
  if (code != 0) MsgBoxWarningId(static_cast<UINT>(code), pinNode ? pin.c_str() : nullptr);
  return code;
}

// The keywords, their word counts and whom they are taken from.
constexpr AppTextRow kAppTexts[] = {
    {"STARTPROBEFILE", 2, 2, false, RunStartProbeFile},
    // The simulator announces its data file under this name.
    {"StartZovadFile", 2, 2, false, RunStartProbeFile},
    {"OKtoAddTraces", 2, 2, false, RunOkToAddTraces},
    {"CheckNetlist", 2, 3, false, RunCheckNetlist},
    {"BackAnnotate", 4, 4, true, RunBackAnnotate},
    {"MakeDatabase", 3, 3, true, RunMakeDatabase},
    {"CheckSyntax", 3, 3, false, RunCheckSyntax},
    {"Abort", 1, kAnyCount, false, RunAbort},
    {"File", 3, kAnyCount, true, RunFile},
    {"optparam", 2, 2, true, RunOptParam},
    {"LibraryDelete", 2, kAnyCount, true, RunLibraryDelete},
    {"LibraryChange", 1, kAnyCount, true, RunLibraryChange},
    {"CloseFile", 2, 2, false, RunCloseFile},
    {"LibraryListChanged", 1, kAnyCount, false, RunLibraryListChanged},
    {"GoTo", 5, kAnyCount, false, RunGoTo},
    {"Find", 5, kAnyCount, false, RunFind},
    {"Clear_Selection", 2, 2, false, RunClearSelection},
    {"Locate", 5, kAnyCount, false, RunLocate},
};

}  // namespace

int CLaunchTools::HandleAppText(const char* text, DWORD sender) {
  Words words(text, " \t\r\n");
  if (words.Count() == 0) return kInvalidMessage;
  const std::string keyword = words[0];
  for (const AppTextRow& row : kAppTexts) {
    if (!Is(keyword, row.keyword)) continue;
    if (words.Count() < row.minWords || words.Count() > row.maxWords) return kInvalidMessage;
    if (row.suiteOnly && !::IsSuiteProgram(sender)) return kInvalidMessage;
    if (!m_flow) return 0;
    return row.run(*this, *m_flow, words, sender);
  }
  return 0;
}

int CLaunchTools::HandleSelection(const char* text) {
  Words words(text, " \t\r\n,");
  if (words.Count() == 0) return kInvalidMessage;
  if (!m_flow) return 0;
  const std::string design = SchematicPathOfBoardPath(words[0].c_str());
  if (!m_flow->IsDesignOpen(design.c_str())) return 0;
  m_flow->SetWaitCursor(true);
  m_flow->BringMainWindowForward();

  int result = 0;
  int selected = 0;
  std::vector<int> pages;
  bool netMode = false;
  for (int i = 1; i < words.Count(); ++i) {
    const std::string word = words[i];
    if (Is(word, "component")) {
      netMode = false;
      continue;
    }
    if (Is(word, "net")) {
      netMode = true;
      continue;
    }
    const std::size_t dot = word.find('.');
    const std::string name = word.substr(0, dot);
    const std::string pin = dot == std::string::npos ? std::string() : word.substr(dot + 1);
    if (netMode && pin.empty()) {
      result = kInvalidMessage;
      break;
    }
    int count = 0;
    std::vector<int> touched;
    const int code = m_flow->SelectByName(design.c_str(), name.c_str(), pin.c_str(), "PCB", &count, &touched, netMode);
    selected += count;
    for (int page : touched)
      if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    if (code != 0) {
      const std::string shown = pin.empty() ? name : name + ":" + pin;
      m_flow->ReportSelectionWarning(code, shown.c_str());
    }
  }
  m_flow->ShowSelectedPages(design.c_str(), pages);
  m_flow->SetWaitCursor(false);
  char format[80] = "";
  LoadString(nullptr, kSelectedStatus, format, sizeof format);
  char status[120];
  std::snprintf(status, sizeof status, format, selected, static_cast<int>(pages.size()));
  m_flow->ShowMainStatus(status);
  return result;
}
