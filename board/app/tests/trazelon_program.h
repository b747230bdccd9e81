// The board editor's application object run in a test's own process on a
// desktop of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/app/main_frame.h"
#include "board/app/pcb_app.h"
#include "board/model/fp_pin.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace trazelon_program {

// dir's desktop made current, the dialog scripts and the message box log
// emptied, and the suite ini file holding ini.
inline void PrepareDesktop(kstv::testing::TestDir& dir, const std::string& ini = "") {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  kstv::testdriver::ClearDialogScripts();
  kstv::testdriver::ClearMessageBoxLog();
  dir.write("windows/kstv.ini", ini);
}

// The application started with the words after the program's name;
// *started tells whether InitInstance succeeded. End it with StopProgram.
inline PCBApp* StartProgram(const std::vector<std::string>& words, bool* started) {
  std::vector<std::string> line{"trazelon"};
  line.insert(line.end(), words.begin(), words.end());
  auto* app = new PCBApp;
  app->SetCommandLine(line);
  *started = app->InitInstance() != FALSE;
  kstv::testdriver::RunUntilIdle();
  return app;
}

// The main frame closed, the messages that follow handled, the
// application ended, what is left in the queue dropped, the object gone.
inline void StopProgram(PCBApp* app) {
  if (!app) return;
  if (PCBMain* frame = app->MainFrame(); frame && frame->m_hWnd) frame->DestroyWindow();
  kstv::testdriver::RunUntilIdle();
  app->ExitInstance();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
}

inline void ReleaseDesktop(PCBApp* app) {
  kstv::testdriver::ClearDialogScripts();
  StopProgram(app);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

// A board of the source tree's examples/boards/, as it is.
inline std::string ExampleBoardText(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A library of the source tree's examples/libraries/, as it is.
inline std::string ExampleLibraryText(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The documents the program has open, of every type.
inline int OpenDocuments(PCBApp* app) {
  int count = 0;
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d; type->GetNextDoc(d)) ++count;
  }
  return count;
}

// The program's loop until the queue is empty, each message offered to the
// shortcut table first, as the program's own loop does.
inline void PumpWithShortcuts(PCBApp* app) {
  MSG msg{};
  for (int i = 0; i < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (!app->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  kstv::testdriver::RunUntilIdle();
}

// The pin numbers of a footprint design's live footprint pins, sorted.
inline std::vector<std::string> PinNumbers(PCBDesign* design) {
  std::vector<std::string> numbers;
  for (CPtrDListNode* node = design->GetItems().GetHead(); node != nullptr; node = node->next) {
    auto* pin = dynamic_cast<FPPin*>(static_cast<PCBItem*>(node->data));
    if (pin != nullptr && !pin->IsFlagged() && pin->GetEditLevel() <= design->GetEditLevel())
      numbers.push_back(pin->GetPinNumber());
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Whether a message box shown so far held fragment in its caption or text.
inline bool MessageBoxShown(const std::string& fragment) {
  for (const std::string& box : kstv::testdriver::MessageBoxLog())
    if (box.find(fragment) != std::string::npos) return true;
  return false;
}

// A dialog's caption.
inline std::string DialogCaption(HWND dialog) {
  char text[128] = "";
  GetWindowText(dialog, text, sizeof text);
  return text;
}

// Every layer's state word (its flags: shown, selectable, ...), in table
// order: what an output command must leave as it found it.
inline std::vector<std::uint32_t> LayerStateWords(PCBDesign* design) {
  std::vector<std::uint32_t> states;
  PCBLayerTable* table = design->GetLayerTable();
  for (int i = 0; table != nullptr && i < table->GetCount(); ++i) states.push_back(table->GetAt(i)->GetState());
  return states;
}

}  // namespace trazelon_program
