// The viewer's definition files (see the header).
#include "zovad/definitions/definition_files.h"
#include "zovad/settings/viewer_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <map>
#include <vector>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/suiteini.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/window_layout.h"
#include "zovad/app/trace_reevaluate.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_texts.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/definitions/replacement_file.h"
#include "zovad/definitions/macro_definitions.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/expression/text_helpers.h"

namespace {

const char* const kTags[] = {"[DISPLAYS]", "[MACROS]", "[GOAL FUNCTIONS]"};  // kinds 1, 2, 3

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The kind (1 to 3) whose tag the line holds anywhere, else 0.
int TagKind(const std::string& line) {
  const std::string upper = Upper(line);
  for (int k = 0; k < 3; ++k)
    if (upper.find(kTags[k]) != std::string::npos) return k + 1;
  return 0;
}

void Show(const std::string& text) {
  if (PlotHost* host = GetPlotHost()) host->MessageBoxInfo("Zovad", text.c_str(), nullptr);
}

std::string FormatPath(const char* format, const std::string& path) {
  char text[1400];
  std::snprintf(text, sizeof text, format, path.c_str());
  return text;
}

// Every line of path, whole; false when it does not open.
bool ReadAllLines(const char* path, std::vector<std::string>* lines) {
  std::FILE* file = kfopen(path, "rb");
  if (!file) return false;
  std::string line;
  while (ReadWholeLine(file, &line)) lines->push_back(line);
  std::fclose(file);
  return true;
}

std::string WithNewline(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

// The text a save writes for an entry of kind; false after a message.
bool EntryText(int kind, const char* entry, std::string* text) {
  if (kind == kPrbDisplays) {
    const DisplayDef* d = DisplayFind(entry);
    if (!d) {
      Show(deftext::kNoSuchDisplay);
      return false;
    }
    *text = DisplayRecordText(*d);
    return true;
  }
  *text = WithNewline(entry);
  return true;
}

// The name an entry of kind stands for.
std::string EntryName(int kind, int mode, const char* entry) {
  if (kind == kPrbMacros) return MacroDefName(entry);
  if (kind == kPrbGoalFunctions && mode == kPrbSave) {
    std::string name;
    GoalFunctionName(entry, &name);
    return name;
  }
  return entry ? entry : "";
}

// The macros and goal functions of the current context by upper-case name,
// with their definitions.
std::map<std::string, std::string> Definitions() {
  std::map<std::string, std::string> all;
  const ViewerContext* c = g_viewerContextSlot;
  for (const MacroDefinition* m = c ? c->macros : nullptr; m; m = m->next) {
    std::string params;
    for (int i = 0; i < m->paramCount; ++i) params += std::string(m->paramNames[i]) + ",";
    all[Upper(m->name)] = params + "=" + (m->definition ? m->definition : "");
  }
  for (const GoalFunction* g = c ? c->goalHead : nullptr; g; g = g->next)
    all[Upper(g->name ? g->name : "")] = g->definition ? g->definition : "";
  return all;
}

bool UsesName(const char* text, const std::string& upperName) {
  const std::string t = Upper(text ? text : "");
  for (std::size_t at = t.find(upperName); at != std::string::npos; at = t.find(upperName, at + 1)) {
    const bool before = at > 0 && IsNameChar(t[at - 1]);
    const bool after = at + upperName.size() < t.size() && IsNameChar(t[at + upperName.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// Evaluates again the traces of the current window that use a definition
// that differs between before and after, and lays the window out again.
void ReevaluateChangedTraces(const std::map<std::string, std::string>& before,
                             const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [name, text] : after) {
    const auto old = before.find(name);
    if (old == before.end() || old->second != text) changed.push_back(name);
  }
  PlotWindowData* w = CurrentPlotData();
  if (changed.empty() || !w) return;
  bool any = false;
  for (int i = 0, first = 0, last = 0; i < w->plotCount; i = std::max(i, last) + 1) {
    PlotGetGroup(i, &first, &last);
    bool uses = false;
    for (int k = first; k <= last && !uses; ++k) {
      const Plot* q = w->plots[k];
      for (int j = 0; q && j < q->yAxisCount && j < kMaxYAxes && !uses; ++j)
        for (int n = 0; q->yAxes[j] && n < q->yAxes[j]->traceCount && !uses; ++n)
          for (const std::string& name : changed)
            if (q->yAxes[j]->traces[n] && UsesName(q->yAxes[j]->traces[n]->text, name)) uses = true;
    }
    if (uses) {
      PlotReevaluateTraces(i);
      any = true;
    }
  }
  if (any && w->plots[0] && w->plots[0]->window) {
    PlotWindowLayout();
    PlotInvalidateFirstWindow();
  }
}

bool IsGoalEnd(const std::string& line) { return (line.empty() || line[0] != '*') && line.find('}') != std::string::npos; }

}  // namespace

std::string ProgramPrbFile() {
  const std::string text = ViewerPrbFileSetting();
  return text.find("(none)") != std::string::npos ? "" : text;
}

std::string PrbPathForDataFile(const char* dataFilePath) {
  std::string path = dataFilePath ? dataFilePath : "";
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("\\/");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".prb";
}

int GoalFunctionName(const char* definition, std::string* name) {
  const char* p = definition ? definition : "";
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (*p != '*') break;
    while (*p && *p != '\n') ++p;
  }
  std::string n;
  while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '(') n += *p++;
  if (n.empty() || *p != '(') return 0;
  if (name) *name = n;
  return 1;
}

std::string ReplacedDefinitionsText(const char* path, int macros, int displays, int goalFunctions) {
  const int counts[3] = {macros, displays, goalFunctions};
  const char* const words[3] = {"macro", "display", "goal function"};
  int listed = 0, total = 0;
  for (int c : counts) {
    listed += c != 0;
    total += c;
  }
  if (listed == 0) return "";
  std::string text = "While loading " + Lower(path ? path : "") + ",\n identical names were found for\n";
  int shown = 0;
  for (int k = 0; k < 3; ++k) {
    if (counts[k] == 0) continue;
    ++shown;
    text += "    " + std::to_string(counts[k]) + " " + words[k] + (counts[k] > 1 ? "s" : "");
    if (shown == listed - 1) text += " and";
    text += "\n";
  }
  text += total == 1 ? "causing it to replace an existing one\n" : "causing them to replace existing ones\n";
  text += "in Zovad's memory for this session.";
  return text;
}

void ReportReplacedDefinitions(const char* path, int macros, int displays, int goalFunctions) {
  const std::string text = ReplacedDefinitionsText(path, macros, displays, goalFunctions);
  if (!text.empty()) Show(text);
}

int ReadPrbFile(const char* path, int keepAutomatic, int kinds, int report, int complain) {
  std::FILE* file = path && *path ? kfopen(path, "rb") : nullptr;
  if (!file) {
    if (complain) Show(FormatPath(deftext::kCannotOpenFile, path ? path : ""));
    return 0;
  }
  const std::map<std::string, std::string> before = Definitions();
  int lineNumber = 0, macros = 0, displays = 0, goals = 0;
  std::string line;
  while (file && ReadWholeLine(file, &line)) {
    ++lineNumber;
    const int kind = TagKind(line);
    if (kind == 0 || (kinds != kPrbAll && kinds != kind)) continue;
    if (kind == kPrbDisplays) {
      ReadDisplaySection(file, path, keepAutomatic, &lineNumber, &displays);
    } else if (kind == kPrbMacros) {
      if (ReadMacroSection(file, path, &lineNumber, &macros) < 0) file = nullptr;  // closed by the reader
    } else {
      int replaced = 0;
      GoalFunctionsRead(file, path, nullptr, &lineNumber, &replaced);
      goals += replaced;
    }
  }
  if (file) std::fclose(file);
  if (report) ReportReplacedDefinitions(path, macros, displays, goals);
  ReevaluateChangedTraces(before, Definitions());
  return 1;
}

int UpdatePrbFile(const char* path, int kind, const char* entry, int mode) {
  if (!path || !*path || kind < kPrbDisplays || kind > kPrbGoalFunctions) return -1;
  std::string entryText;
  if (mode == kPrbSave && !EntryText(kind, entry, &entryText)) return -1;
  const std::string name = EntryName(kind, mode, entry);
  std::vector<std::string> lines;
  ReadAllLines(path, &lines);  // a missing file is an empty one

  std::string out;
  bool inTarget = false, haveTarget = false, written = false, found = false;
  auto endOfTarget = [&]() {
    if (inTarget && mode == kPrbSave && !written) {
      out += entryText;
      written = true;
    }
    inTarget = false;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (const int tag = TagKind(line)) {
      endOfTarget();
      out += line + "\n";
      if (tag == kind) inTarget = haveTarget = true;
      continue;
    }
    if (!inTarget) {
      out += line + "\n";
      continue;
    }
    if (mode == kPrbClear) continue;
    bool drop = false;
    std::size_t last = i;  // the last line the dropped entry takes
    if (kind == kPrbDisplays) {
      std::string trimmed = line;
      trimmed.erase(0, trimmed.find_first_not_of(" \t"));
      if (trimmed.rfind("BEGIN", 0) == 0) {
        std::string rest = trimmed.substr(5);
        rest.erase(0, rest.find_first_not_of(" \t"));
        if (rest.rfind("DISPLAY", 0) == 0) {
          rest.erase(0, 7);
          rest.erase(0, rest.find_first_not_of(" \t"));
          while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
          if (strcasecmp(rest.c_str(), name.c_str()) == 0) {
            drop = true;
            while (last < lines.size() && lines[last].find("END DISPLAY") == std::string::npos) ++last;
            if (last >= lines.size()) last = lines.size() - 1;
          }
        }
      }
    } else if (kind == kPrbMacros) {
      drop = !line.empty() && line[0] != '*' && line[0] != ';' && !name.empty() &&
             strcasecmp(MacroDefName(line.c_str()).c_str(), name.c_str()) == 0;
    } else {
      std::string head;
      if ((line.empty() || line[0] != '*') && GoalFunctionName(line.c_str(), &head) &&
          strcasecmp(head.c_str(), name.c_str()) == 0) {
        drop = true;
        while (last < lines.size() && !IsGoalEnd(lines[last]) && !TagKind(lines[last])) ++last;
        if (last >= lines.size() || TagKind(lines[last])) --last;
      }
    }
    if (!drop) {
      out += line + "\n";
      continue;
    }
    found = true;
    if (mode == kPrbSave && !written) {
      out += entryText;
      written = true;
    }
    i = last;
  }
  endOfTarget();
  if (!haveTarget && mode == kPrbSave) {
    out += std::string(kTags[kind - 1]) + "\n" + entryText;
    written = true;
  }
  // A delete of what the file does not hold leaves the file as it was.
  if (mode == kPrbDelete && !found) return -2;

  ReplacementFile replacement(path, "probeprb");
  if (!replacement.ok()) {
    Show(FormatPath(deftext::kCannotOpenTemporary, replacement.tempName().empty() ? std::string(path) + ".tmp"
                                                                                  : replacement.tempName()));
    return -1;
  }
  replacement.Write(out);
  if (!replacement.Commit()) {
    Show(FormatPath(deftext::kCannotReplacePrb, path));
    return -1;
  }
  return 1;
}

bool OfferLocalPrbFile(const char* prbPath) {
  const std::string prb = prbPath ? prbPath : "";
  const std::size_t slash = prb.find_last_of("\\/");
  const std::string dir = slash == std::string::npos ? "" : prb.substr(0, slash);
  const char* const names[3] = {"zovad.mac", "zovad.dsp", "zovad.gf"};
  bool present[3];
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    const std::string path = dir.empty() ? names[k] : dir + prb[slash] + names[k];
    std::FILE* f = kfopen(path.c_str(), "rb");
    present[k] = f != nullptr;
    if (f) std::fclose(f);
    count += present[k];
  }
  if (count == 0) return true;

  std::string question = FormatPath("The .prb file \"%s\" for this .dat file does not exist.\n", Lower(prb));
  question += "Do you want one created from the existing";
  int listed = 0;
  for (int k = 0; k < 3; ++k) {
    if (!present[k]) continue;
    question += std::string(" ") + names[k];
    const int after = (k < 1 && present[1]) + (k < 2 && present[2]);
    if (k == 0 && after == 2) question += ",";
    else if (k == 0 && after == 1) question += " and";
    else if (k == 1 && present[2]) question += present[0] ? ", and" : " and";
    if (++listed == 1) question += "\n";
  }
  question += std::string(" that ") + (count == 1 ? "is" : "are") + " in the " + (dir.empty() ? "current" : dir) +
              " directory?";
  if (MsgBoxYesNo(deftext::kOfferTitle, question.c_str(), nullptr, 0) != MSGBOX_YES) return true;

  ReplacementFile replacement(prb, "probeprb");
  if (!replacement.ok()) {
    Show(FormatPath(deftext::kCannotOpenPrb, prb));
    return false;
  }
  // Macros, then goal functions, then displays, each under its tag.
  const char* const tagOf[3] = {"[MACROS]", "[DISPLAYS]", "[GOAL FUNCTIONS]"};
  for (int k : {0, 2, 1}) {
    if (!present[k]) continue;
    std::vector<std::string> lines;
    const std::string path = dir.empty() ? names[k] : dir + prb[slash] + names[k];
    if (!ReadAllLines(path.c_str(), &lines)) return false;  // the new file is discarded
    replacement.Write(std::string(tagOf[k]) + "\n");
    for (const std::string& l : lines) replacement.Write(l + "\n");
  }
  if (!replacement.Commit()) {
    Show(FormatPath(deftext::kCannotOpenPrb, prb));
    return false;
  }
  return true;
}

void LoadDefinitionsForDataFile(const char* programPrbPath, const char* dataFilePath, int offerCreate,
                                const char* extraPrbPath) {
  ViewerContext* c = g_viewerContextSlot;
  if (!c) return;
  GoalFunctionsFreeAll(c);
  DisplaysFreeAll(c);
  SetCurrentDisplayName(c, "");
  if (programPrbPath && *programPrbPath) ReadPrbFile(programPrbPath, 0, kPrbAll, 0, 0);
  const std::string local = PrbPathForDataFile(dataFilePath);
  std::free(c->localSettingsFile);
  c->localSettingsFile = PlotStrDup(local.c_str());
  if (!ReadPrbFile(local.c_str(), 1, kPrbAll, 0, 0) && offerCreate && OfferLocalPrbFile(local.c_str()))
    ReadPrbFile(local.c_str(), 1, kPrbAll, 0, 0);
  if (extraPrbPath && *extraPrbPath) ReadPrbFile(extraPrbPath, 0, kPrbAll, 0, 0);
  SetCurrentDisplayName(c, c->displays ? c->displays->name : "");
}

int FindGoalFunctionText(const char* path, const char* name, std::string* text, int withLineEnds) {
  std::FILE* file = path && *path ? kfopen(path, "rb") : nullptr;
  if (!file) {
    Show(FormatPath(deftext::kCannotOpenFile, path ? path : ""));
    return 0;
  }
  const char* end = withLineEnds ? "\r\n" : "\n";
  std::string line, collected;
  bool inSection = false, inDefinition = false, found = false;
  const std::size_t length = std::strlen(name ? name : "");
  while (!found && ReadWholeLine(file, &line)) {
    const int tag = TagKind(line);
    if (tag) {
      if (inSection) break;  // the next section ends the search
      inSection = tag == kPrbGoalFunctions;
      continue;
    }
    if (!inSection) continue;
    if (!inDefinition) {
      if (!line.empty() && line[0] == '*') continue;
      const std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || length == 0 || strncasecmp(line.c_str() + start, name, length) != 0) continue;
      const char next = start + length < line.size() ? line[start + length] : '\0';
      if (next != '(' && next != ' ' && next != '\t' && next != '\0') continue;
      inDefinition = true;
    }
    collected += line + end;
    if (IsGoalEnd(line)) found = true;
  }
  std::fclose(file);
  if (!found) return 0;
  if (text) *text = collected;
  return 1;
}
