// The footprint window the library command tests run in: its dialogs
// answered from a script, its Yes/No questions from a list, the titles it
// rewrote, and the document's Save as the footprint view runs it (the
// footprint under edit stored first, then the library written); the board
// reporter's messages kept instead of sent; and a small library.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/document_link.h"
#include "board/model/pcb_design.h"
#include "common/command_dialogs.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "schematic/libfiles/library_file.h"

namespace footprint_window {

// A library of one footprint of two pins; its index line gives the
// record's length.
inline constexpr char kTwoRecord[] =
    "*footprint TWO 2 THRU\n"
    "@refdes 8\n"
    "@comptype 16\n"
    "@graphics\n"
    "@pins\n"
    "pin 1 0 0 0 PAD60 thru\n"
    "pin 2 0.1 0 0 PAD60 thru\n";

inline std::string LibraryText() {
  const std::string record = kTwoRecord;
  return "*version 8.0 1\n@index\nsymloc TWO 0 " + std::to_string(record.size()) + " 2 THRU\n" + record;
}

// The board reporter's messages kept instead of sent: the TXT field of
// each.
class KeptReports : public CMessageViewerClient {
 public:
  KeptReports() : CMessageViewerClient(nullptr, "h.hlp", nullptr), m_before(BoardDiagReporter().SetViewerClient(this)) {}
  ~KeptReports() override { BoardDiagReporter().SetViewerClient(m_before); }
  int SendRecord(const char* record) override {
    const std::string text(record);
    const std::size_t at = text.find("TXT~=");
    if (at != std::string::npos) {
      const std::size_t end = text.find('\n', at);
      texts.push_back(text.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5));
    }
    return 1;
  }
  const std::vector<std::string>& Texts() const { return texts; }
  void Clear() { texts.clear(); }
  std::vector<std::string> texts;

 private:
  CMessageViewerClient* m_before;
};

// The footprint window: its dialogs answered from a script, the titles it
// rewrote, and the document's Save as the footprint view runs it (the
// footprint under edit stored first, then the library written).
class Window : public PCBToolHost, public CCommandDialogs, public PCBDocumentLink {
 public:
  void SetStatusText(const char* text) override { status.emplace_back(text != nullptr ? text : ""); }
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override { ++titles; }
  PCBDocumentLink* GetDocumentLink() override { return this; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}

  // Each dialog asked for, by template; the script's next step fills the
  // record and answers.
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.emplace_back(templateName);
    if (script.empty()) return 2;
    auto step = script.front();
    script.erase(script.begin());
    return step(record);
  }
  int AskYesNo(const char* text, unsigned) override {
    questions.emplace_back(text);
    if (yesNo.empty()) return MSGBOX_NO;
    const int answer = yesNo.front();
    yesNo.erase(yesNo.begin());
    return answer;
  }
  int RunSave() override {
    ++saves;
    if (design == nullptr) return 1;
    if (design->SaveFootprint(canvas, this) != 0) return 0;
    CLibraryFile* library = design->GetOpenFootprintLibrary();
    if (library->Write(design->GetPath().c_str()) == 0) design->ClearModified();
    return 0;
  }

  PCBDesign* design = nullptr;
  PCBCanvas* canvas = nullptr;
  std::vector<std::function<int(CDialogRecord*)>> script;
  std::vector<std::string> asked, questions, status;
  std::vector<int> yesNo;
  int titles = 0, saves = 0;
};

}  // namespace footprint_window
