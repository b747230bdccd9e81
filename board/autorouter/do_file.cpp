// The autorouter's do-file: a new one written from the rule set, or the
// user's brought up to date. The lines the board manages (test points,
// miters, spreading, the route-writing line and quit) follow the rules; every
// other line of the user's stays as written. The merged text goes to a
// temporary beside the do-file, which takes the do-file's place only once
// all of it was written, so a failed write leaves the user's file whole.
#include "board/autorouter/do_file.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/autorouter_rule.h"
#include "board/model/interaction_options.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "common/timestamp.h"
#include "platform/kernel/clock.h"

namespace {

// Pieces of a line are read into a buffer this large.
constexpr int kLinePiece = 1024;

// A rule of a do-file kind whose value is this stands for a line to remove.
constexpr double kRemovedValue = -1.0;

bool StartsNoCase(const std::string& line, const char* word) {
  return strncasecmp(line.c_str(), word, std::strlen(word)) == 0;
}

bool Holds(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

bool IsRemoval(const PCBRule& rule) { return rule.value == kRemovedValue; }

// The rule's statement as one do-file line ("" when it gives none).
std::string StatementLine(const PCBRule& rule) {
  std::string text = rule.Statement(0);
  if (!text.empty()) text += "\n";
  return text;
}

// The text's lines, each with its line end, the last one too.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines = DoFileLines(text);
  // Lines are put in after the last one too: it gets its line end.
  if (!lines.empty() && lines.back().back() != '\n') lines.back() += '\n';
  return lines;
}

// The whole text of an open file, read line by line as stored: a line
// longer than a piece comes in several pieces, joined again here. 0, or the
// read's error.
int ReadWholeText(CManagedFile* file, std::string* text) {
  char piece[kLinePiece];
  int code = 0;
  while (file->ReadLine(piece, sizeof piece, &code, true) != nullptr) *text += piece;
  return code;
}

// 1 when the design's options ask the autorouter to quit after the do-file
// (the option "Auto-complete QDT": the board then waits for it).
bool QuitsAfterRun(PCBDesign* design) {
  return design != nullptr && (design->GetEnvironmentOptions() & PCB_OPT_AUTO_COMPLETE_QDT) != 0;
}

// The first rule of work whose parameter is paramId, taken out of work
// (null when none).
const PCBRule* TakeFirst(std::vector<const PCBRule*>* work, int paramId) {
  for (auto it = work->begin(); it != work->end(); ++it)
    if ((*it)->ParamId() == paramId) {
      const PCBRule* rule = *it;
      work->erase(it);
      return rule;
    }
  return nullptr;
}

void ShowCode(int code, const std::string& path) {
  EnsureFileCodeTexts();
  MsgBoxWarningIdNamed(static_cast<UINT>(code), path.c_str());
}

}  // namespace

std::vector<std::string> DoFileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

std::string AutorouterFilePath(const PCBDesign& design, const char* extension) {
  if (design.GetPath().empty()) return "";
  return std::string(PathRemoveExt(design.GetPath().c_str()).c_str()) + extension;
}

std::string AutorouterDesignDirName(const PCBDesign& design, const char* extension) {
  const std::string path = AutorouterFilePath(design, extension);
  if (path.empty()) return "";
  return std::string("$\\") + PathGetFileName(path.c_str()).c_str();
}

int PCBNetRules::WriteDoFile(CManagedFile* file) { return WriteDoFile(file, QuitsAfterRun(m_design)); }

int PCBNetRules::WriteDoFile(CManagedFile* file, bool quit) {
  if (file == nullptr) return FILE_ERR_WRITE_MODE;
  const PCBDesign& design = *m_design;
  char when[64];
  FormatTimeText(KernelTime(), when, sizeof when);
  const std::string base = PathRemoveExt(design.GetPath().c_str()).c_str();
  int rc = file->Printf("# Do file produced by Kestrava Trazelon\n");
  if (rc == 0) rc = file->Printf("# for Board Layout -- %s -- \n", base.c_str());
  // The date text ends with its own line end: a blank line follows.
  if (rc == 0) rc = file->Printf("# on %s\n", when);
  auto rulesOfKind = [&](int kind) {
    for (const auto& rule : m_rules) {
      if (rc != 0) return;
      if (rule->kind != kind || IsRemoval(*rule)) continue;
      const std::string text = rule->Statement(0);
      if (!text.empty()) rc = file->Printf("%s\n", text.c_str());
    }
  };
  if (rc == 0) rc = file->Printf("\n# Initial commands\n");
  rulesOfKind(PCB_RULE_DOFILESTART);
  if (rc == 0) rc = file->Printf("\n# Routing commands\n");
  if (rc == 0) rc = file->Printf("bestsave on %s\n", AutorouterDesignDirName(design, ".wre").c_str());
  if (rc == 0) rc = file->Printf("status_file %s\n", AutorouterDesignDirName(design, ".sts").c_str());
  if (rc == 0) rc = file->Printf("bus diagonal\n");
  if (rc == 0) rc = file->Printf("smart_route\n");
  if (rc == 0) rc = file->Printf("\n# DFM commands\n");
  rulesOfKind(PCB_RULE_DOFILEEND);
  if (rc == 0) rc = file->Printf("\n# Final commands\n");
  const std::string routes = AutorouterDesignDirName(design, ".rte");
  if (rc == 0) {
    if (FindRule(PCB_RULE_ADD_TEST_POINT, PCB_RULE_DOFILEEND, nullptr) != nullptr)
      rc = file->Printf("write routes (include testpoints) %s\n", routes.c_str());
    else
      rc = file->Printf("write routes %s\n", routes.c_str());
  }
  if (rc == 0 && quit) rc = file->Printf("quit\n");
  return rc;
}

void PCBNetRules::MergeDoFileText(const std::string& in, std::string* out) {
  MergeDoFileText(in, out, QuitsAfterRun(m_design));
}

void PCBNetRules::MergeDoFileText(const std::string& in, std::string* out, bool quit) {
  // The do-file rules: those run before routing first, then those after.
  std::vector<const PCBRule*> work;
  for (int kind : {PCB_RULE_DOFILESTART, PCB_RULE_DOFILEEND})
    for (const auto& rule : m_rules)
      if (rule->kind == kind) work.push_back(rule.get());

  // A managed line takes the statement of the first rule of its parameter,
  // or goes when there is none or that rule removes it.
  std::vector<std::string> lines;
  auto replace = [&](int paramId) {
    const PCBRule* rule = TakeFirst(&work, paramId);
    if (rule != nullptr && !IsRemoval(*rule)) {
      const std::string text = StatementLine(*rule);
      if (!text.empty()) lines.push_back(text);
    }
  };
  for (const std::string& line : SplitLines(in)) {
    if (StartsNoCase(line, "testpoint")) {
      replace(PCB_RULE_ADD_TEST_POINT);
    } else if (StartsNoCase(line, "miter")) {
      // A miter of one layer is the layer rules' to say, never this line's.
      if (!Holds(line, "layer")) replace(PCB_RULE_MITER);
    } else if (StartsNoCase(line, "spread")) {
      replace(PCB_RULE_SPREAD_TRACES);
    } else if (StartsNoCase(line, "quit")) {
      // Written again at the end when the options ask for it.
    } else {
      lines.push_back(line);
    }
  }

  // The new rules run before routing go to the head, each in front of the
  // one before it.
  for (const PCBRule* rule : work)
    if (rule->kind == PCB_RULE_DOFILESTART && !IsRemoval(*rule)) {
      const std::string text = StatementLine(*rule);
      if (!text.empty()) lines.insert(lines.begin(), text);
    }
  // Those run after routing follow the DFM heading (the last line when there
  // is none), in their order.
  std::size_t point = lines.empty() ? 0 : lines.size() - 1;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (StartsNoCase(lines[i], "# DFM commands")) {
      point = i;
      break;
    }
  for (const PCBRule* rule : work)
    if (rule->kind == PCB_RULE_DOFILEEND && !IsRemoval(*rule)) {
      const std::string text = StatementLine(*rule);
      if (text.empty()) continue;
      const std::size_t at = lines.empty() ? 0 : point + 1;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), text);
      point = at;
    }

  // The route-writing line names the test points exactly when the board
  // has a test point rule for all nets.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!StartsNoCase(lines[i], "write ") || !Holds(lines[i], "routes")) continue;
    const bool wanted = FindRule(PCB_RULE_ADD_TEST_POINT, PCB_RULE_DOFILEEND, nullptr) != nullptr;
    const bool named = Holds(lines[i], "testpoint");
    if (wanted != named) {
      const std::string routes = AutorouterDesignDirName(*m_design, ".rte");
      const std::string text = wanted ? "write routes (include testpoint) " + routes + "\n"
                                      : "write routes " + routes + "\n";
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      const std::size_t at = std::min(i + 1, lines.size());
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), text);
    }
    break;
  }

  out->clear();
  for (const std::string& line : lines) *out += line;
  if (quit) *out += "quit\n";
}

int PCBNetRules::UpdateDoFile() { return UpdateDoFile(QuitsAfterRun(m_design)); }

int PCBNetRules::UpdateDoFile(bool quit) {
  if (m_design == nullptr) return FILE_ERR_CANNOT_OPEN;
  const std::string path = AutorouterFilePath(*m_design, ".do");
  if (path.empty()) return FILE_ERR_CANNOT_OPEN;

  if (PathIsFile(path.c_str()) != 1 || PathIsReadOnly(path.c_str()) != 0) {
    // No do-file yet (or one the user keeps read-only, whose open fails).
    CManagedFile file(CPathName(path.c_str()), "wt");
    if (file.m_state == MF_STATE_FAILED || file.m_state == MF_STATE_CLOSED) {
      ShowCode(FILE_ERR_CANNOT_OPEN, path);
      return FILE_ERR_CANNOT_OPEN;
    }
    int rc = WriteDoFile(&file, quit);
    const int closed = file.Close();
    if (rc == 0) rc = closed;
    if (rc != 0) ShowCode(rc, path);
    return rc;
  }

  std::string text;
  {
    CManagedFile in(CPathName(path.c_str()), "rt");
    if (in.m_state == MF_STATE_FAILED || in.m_state == MF_STATE_CLOSED) {
      ShowCode(FILE_ERR_CANNOT_OPEN, path);
      return FILE_ERR_CANNOT_OPEN;
    }
    if (const int read = ReadWholeText(&in, &text)) {
      ShowCode(read, path);
      return read;
    }
    in.Close();
  }
  std::string merged;
  MergeDoFileText(text, &merged, quit);

  // The merged text takes the do-file's place only once it was all
  // written: whatever fails (no temporary beside it, a write, the rename)
  // leaves the user's do-file as it was.
  std::unique_ptr<CManagedFile> out;
  bool written = OpenReplacementFile(path.c_str(), "wt", &out, "do") == 0;
  if (written && out->Write(merged.data(), 1, merged.size()) != 0) {
    DiscardReplacementFile(&out);
    written = false;
  }
  if (written && CommitReplacementFile(&out, path.c_str()) != 0) written = false;
  if (!written) {
    ShowCode(FILE_ERR_DISK_FULL, path);
    return FILE_ERR_DISK_FULL;
  }
  return 0;
}
