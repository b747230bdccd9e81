/*
 * Carries out change orders by running the window's own commands and lookups on one canvas. Only
 * the canvas pointer is kept, so each call sees the design and selection the canvas holds at that
 * moment. Orders that work on the selection expect the caller to have filled it first. Results
 * come back as the error number of the tool that ran, as a pointer or as nothing at all.
 */
#include "board/tools/eco_board_context.h"

#include <limits>
#include <string>

#include "board/commands/edit_commands.h"
#include "board/commands/pcb_tool.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/library_lists.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/render/window_canvas.h"
#include "board/tools/connection_tool.h"
#include "board/tools/placement_tools.h"

PCBDesign* PCBEcoBoardContext::GetDesign() { return m_canvas != nullptr ? m_canvas->design : nullptr; }

PCBCanvas* PCBEcoBoardContext::GetCanvas() { return m_canvas; }

PCBItemList* PCBEcoBoardContext::GetSelection() { return m_canvas != nullptr ? m_canvas->selection : nullptr; }

void PCBEcoBoardContext::DeleteSelection() {
  PCBDeleteCommand command(m_canvas, 1);
  command.Execute();
}

void PCBEcoBoardContext::DisconnectSelection() {
  PCBDisconnectCommand command(m_canvas, 1);
  command.Execute();
}

// Constructing the tool does the connecting; no Execute follows. The temporary lives to the end of
// the statement, so its error number can still be read.
int PCBEcoBoardContext::ConnectPinToNet(const char* refdes, const char* pin, const char* net) {
  return PCBConnectionTool(m_canvas, refdes, pin, net).errorId;
}

int PCBEcoBoardContext::ConnectPinsInNewNet(const char* refdes1, const char* pin1, const char* refdes2,
                                            const char* pin2, const char* net) {
  return PCBConnectionTool(m_canvas, refdes1, pin1, refdes2, pin2, net).errorId;
}

int PCBEcoBoardContext::ApplyAttributesToSelection(PCBAttributeList* list) {
  // An empty selection is answered with -1 here and never reaches the canvas.
  if (m_canvas == nullptr || m_canvas->selection == nullptr || m_canvas->selection->GetCount() == 0) return -1;
  return m_canvas->ReviseSelectionChecked(list);
}

void PCBEcoBoardContext::AddComponent(PCBComponent* component) { EnterNewComponent(m_canvas, component); }

// Without a design the answer is null and *error is left untouched, so the caller should set it
// beforehand. The libraries are made ready before the search, which could otherwise miss a
// footprint not loaded yet.
PCBFootprint* PCBEcoBoardContext::FindFootprint(const char* name, int* error) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return nullptr;
  design->GetEnvironment().EnsureFootprintLibraries(GetMainLayerBoxes());
  return design->FindFootprint(name, error);
}

CPackageDef* PCBEcoBoardContext::FindComponentDefinition(const char* type, int* error) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return nullptr;
  design->GetEnvironment().EnsurePackageLibraries(GetMainLayerBoxes());
  return design->FindPackage(type, nullptr, error);
}

void PCBEcoBoardContext::ShowWaitCursor() {
  // A canvas without a window (the command-line tool) has no cursor.
  if (auto* host = m_canvas != nullptr ? dynamic_cast<PCBToolHost*>(m_canvas->view) : nullptr)
    host->SetCursor(PCB_CURSOR_HOURGLASS);
}

// A null text adds nothing to the message; second is handed on separately and does not become part
// of it.
void PCBEcoBoardContext::ReportError(unsigned messageId, const char* text, const char* second) {
  // The message's own text ends in its blank: what it names follows
  // directly.
  const std::string message = StringTableText(messageId, 256) + (text != nullptr ? text : "");
  // The largest double fills all four position arguments, as this message belongs to no place on
  // the board.
  constexpr double kNoPosition = std::numeric_limits<double>::max();
  BoardDiagReporter().Report(messageId, message.c_str(), second, -1, kNoPosition, kNoPosition, kNoPosition,
                             kNoPosition, nullptr, 0, nullptr);
}
