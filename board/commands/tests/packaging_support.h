// What the package library command's tests share: the window the tool runs
// in (its status texts and a script of the dialogs it opens, each checked
// against its template), a library fixture and independent readings of a
// library file (its index names as the text gives them, libread.py's
// verdict).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/commands/package_dialog_records.h"
#include "board/commands/pcb_tool.h"
#include "board/model/board_diag_reporter.h"
#include "common/command_dialogs.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace packaging_test {

class ScriptedWindow : public PCBToolHost, public CCommandDialogs {
 public:
  using Step = std::function<int(CDialogRecord*)>;
  // The next dialog must be of templateName; step answers it.
  void Then(const std::string& templateName, Step step) { m_steps.emplace_back(templateName, std::move(step)); }
  // The next file dialog: checks kind, title and mode and answers path
  // ("" cancels).
  void ThenFile(int kind, int titleId, int mode, const std::string& path) {
    Then(CFileChoiceRecord::kTemplate, [=](CDialogRecord* r) {
      auto* record = static_cast<CFileChoiceRecord*>(r);
      EXPECT_EQ(record->kind, kind);
      EXPECT_EQ(record->titleId, titleId);
      EXPECT_EQ(record->mode, mode);
      if (path.empty()) return 2;
      record->path = path;
      return 1;
    });
  }

  int RunDialog(const char* templateName, CDialogRecord* record) override {
    shown.push_back(templateName);
    if (m_next >= m_steps.size()) {
      ADD_FAILURE() << "a dialog nobody expected: " << templateName;
      return 2;
    }
    auto& [expected, step] = m_steps[m_next++];
    EXPECT_EQ(expected, templateName);
    return expected == templateName ? step(record) : 2;
  }
  void SetStatusText(const char* text) override { status.push_back(text); }
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int index) override { cursors.push_back(index); }
  void RedrawBoard() override { ++redraws; }
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}

  // Every expected dialog came.
  bool Done() const { return m_next == m_steps.size(); }

  std::vector<std::string> shown;
  std::vector<std::string> status;
  std::vector<int> cursors;
  int redraws = 0;

 private:
  std::vector<std::pair<std::string, Step>> m_steps;
  size_t m_next = 0;
};

// The entry names of a library file's index, read from its text.
inline std::vector<std::string> IndexNames(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("symloc ", 0) != 0) continue;
    std::string name = line.substr(7, line.find(' ', 7) - 7);
    names.push_back(name.substr(0, name.find_first_of(",;:")));
  }
  return names;
}

// libread.py's line for a library file: "<path>: ok N entries" when sound.
inline std::string LibRead(const std::string& hostPath) {
  const std::string python = kstv::testing::FindTool("python3");
  if (python.empty()) return "no python3";
  std::string out;
  kstv::testing::RunCapture({python, kstv::testing::SourceDir() + "/schematic/library/tests/libread.py", hostPath},
                            &out, true);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out.substr(out.find(": ") == std::string::npos ? 0 : out.find(": ") + 2);
}

// The example library: DUAL2, NAND2B (a kind of DUAL2), GATES7 and
// DIP14PKG.
inline std::string ExampleLibrary() {
  std::string text;
  FILE* f = std::fopen((kstv::testing::SourceDir() + "/examples/libraries/packages.plb").c_str(), "rb");
  if (!f) return text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// The names of the files in the host folder, sorted.
inline std::vector<std::string> FolderFiles(const std::string& hostFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostFolder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// While it lives, the board's message list: the texts that reach it and
// how often its viewer was brought forward.
class KeptReports : public CMessageViewerClient {
 public:
  explicit KeptReports(const char* design = "board.tza")
      : CMessageViewerClient(nullptr, "h.hlp", nullptr), m_previous(BoardDiagReporter().SetViewerClient(this)) {
    SetDesign(design, nullptr, FALSE);
  }
  ~KeptReports() override { BoardDiagReporter().SetViewerClient(m_previous); }
  int SendRecord(const char* record) override {
    const std::string text(record);
    if (text.find("MW_ON_TOP") != std::string::npos) ++raised;
    const std::size_t at = text.find("TXT~=");
    // Records without a text (the list's clearing) are not messages.
    if (at == std::string::npos) return 1;
    const std::string message = text.substr(at + 5, text.find('\n', at) - at - 5);
    if (!message.empty()) texts.push_back(message);
    return 1;
  }
  std::vector<std::string> texts;
  int raised = 0;

 private:
  CMessageViewerClient* m_previous;
};

}  // namespace packaging_test
