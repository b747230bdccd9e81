// The names the board's items go by in the schematic editor when the user
// cross-probes them from the board.
#include <string>

#include "board/model/component.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/suite_links.h"

namespace {

// When no suite services are there the word is dropped without a message, so callers need no test
// of their own.
void AppendWord(const std::string& word, int step) {
  if (PCBSuiteServices* services = GetSuiteServices()) services->AddToSelection(word.c_str(), step);
}

}  // namespace

void PCBComponent::AppendCrossZovadName(PCBCanvas*, int step) {
  const char* refdes = GetRefdesText();
  if (refdes == nullptr || *refdes == '\0') return;
  AppendWord(std::string("component ") + refdes, step);
}

// The word is built from the name of the net's first pin, found through the canvas's design.
// Without a canvas, a design, a pin or a pin name, nothing is added.
void PCBNet::AppendCrossZovadName(PCBCanvas* canvas, int step) {
  PCBDesign* design = canvas != nullptr ? canvas->design : nullptr;
  if (design == nullptr) return;
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  // The context is filled in before this call because the search for the pin is handed nothing
  // else.
  PCBNetTerminal* pin = FirstPin(&ctx);
  if (pin == nullptr) return;
  char name[256] = "";
  if (design->PinName(pin->GetPinId(), name, sizeof name) == 0 || name[0] == '\0') return;
  AppendWord(std::string("net ") + name, step);
}
