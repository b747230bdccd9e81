/*
 * Places footprint pins one click at a time, or completes a row or array from the first three
 * clicks. States 1 and 2 collect the clicks that set a pattern, and states 3 and 4 place pins by
 * hand until the right button. New pins are drawn at once but stay in made, owned by the tool,
 * until the destructor enters them all in the history as one edit step. The clicked points are
 * kept beside them, and names are stepped after each click, so Backspace has to undo the pin, the
 * point and the name together.
 */
#include "board/tools/fp_pin_tools.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/model/environment.h"
#include "board/model/fp_pin.h"
#include "board/model/item_texts.h"
#include "board/model/layer_table.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/msgbox.h"
#include "common/textops.h"

namespace {

// Two clicks closer than this in both coordinates are one point.
constexpr double kNoDelta = 1e-6;
// The prompt of a click that gives the array no step (fp_tools.kres).
constexpr unsigned kTextNoDelta = 27405;  // "No delta - try again: "
// The letters an array's row and column names skip, in the order of the
// settings' flags.
constexpr char kSkipLetters[6] = {'I', 'O', 'S', 'X', 'Y', 'Z'};

// Cuts text to kNameSize - 1 characters and ends it with a null, so out must have room for
// kNameSize.
void CopyName(char* out, const char* text) { std::snprintf(out, PCBFootprintPinTool::kNameSize, "%s", text); }

// The cast matters because isdigit is undefined for a negative char other than EOF.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// ---------------------------------------------------------------- base

PCBFootprintPinTool::PCBFootprintPinTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  // A click places a pin where it is, whatever lies there.
  selectionFilter.word &= ~0x1FFFFu;
  // Backspace must be asked for here, as states 2 and 4 use it to take back the newest pin.
  eventMask.Set(PCB_TOOL_EVENT_BACKSPACE);
}

// Whichever way the tool ended, the pins still in made are recorded here, so a run that is to
// leave nothing must call DropRun first. Without a design or canvas the pins are deleted, since
// the tool is still their owner.
PCBFootprintPinTool::~PCBFootprintPinTool() {
  ClearPrompt();
  PCBDesign* design = GetDesign();
  if (!made.empty() && design != nullptr && canvas != nullptr) {
    canvas->DiscardNewerSteps();
    canvas->BeginEditStep();
    for (FPPin* pin : made) {
      canvas->StampItem(pin);
      design->AddToHistory(pin);
    }
  } else {
    for (FPPin* pin : made) delete pin;
  }
  made.clear();
  clicked.clear();
}

// Steps the design's highest pin number in place in out, which must hold kNameSize characters.
// False means that number has no successor.
bool PCBFootprintPinTool::NextPinName(PCBDesign* design, char* out) {
  CopyName(out, HighestPinNumber(design).c_str());
  return IncrementName(out, kNameSize) == 0;
}

// Must run after the dialog, whose settings it reads, and before the first PlacePin, which uses
// the layers chosen here. False means there is no layer table.
bool PCBFootprintPinTool::PrepareToPlace() {
  PCBDesign* design = GetDesign();
  PCBLayerTable* layers = design != nullptr ? design->GetLayerTable() : nullptr;
  if (layers == nullptr) return false;
  SetCursor(PCB_CURSOR_HOURGLASS);
  if (design->HasPadstacks() == 0) {
    // The loader reports a library it cannot read itself; the pins then
    // name the style box's padstack without a definition.
    PCBItemContext ctx;
    ctx.canvas = canvas;
    ctx.design = design;
    ctx.layers = canvas->layerTable;
    design->GetEnvironment().EnsurePadstackLibrary(&ctx);
  }
  SetStyleKind(4);
  // A surface pin starts and ends on the same layer; any other pin runs from the top layer to the
  // bottom one.
  if (settings.smt != 0) {
    PCBLayer* side = settings.top != 0 ? layers->GetTop() : layers->GetBottom();
    firstLayer = side;
    lastLayer = side;
  } else {
    firstLayer = layers->GetTop();
    lastLayer = layers->GetBottom();
  }
  return true;
}

// Makes and draws one pin without touching the history. Null means there is no design, canvas or
// name, or the name is longer than kLongestName; nothing has been made then.
FPPin* PCBFootprintPinTool::PlacePin(const char* pinName, double x, double y, double angle) {
  PCBDesign* design = GetDesign();
  if (design == nullptr || canvas == nullptr || pinName == nullptr || std::strlen(pinName) > kLongestName)
    return nullptr;
  // Looked up for each pin, so a padstack chosen between clicks applies from the next pin on.
  const std::int32_t padstack = design->PadstackIdByName(design->GetEnvironment().GetCurrentPadstack());
  auto* pin = new FPPin(design, x, y, padstack, angle, firstLayer, lastLayer, pinName);
  made.push_back(pin);
  canvas->DrawItem(pin);
  return pin;
}

void PCBFootprintPinTool::ShowFormatError(const char* pinName) { MsgBoxWarningId(kTextPinNumberFormatError, pinName); }

// Steps the name in place. On failure it has already shown the error and ended the tool, so a
// caller must return without entering another state.
bool PCBFootprintPinTool::StepUp(char* buffer) {
  if (IncrementName(buffer, kNameSize) == 0) return true;
  ShowFormatError(buffer);
  EnterState(-1);
  return false;
}

bool PCBFootprintPinTool::StepBack(char* buffer) {
  if (DecrementName(buffer, kNameSize) == 0) return true;
  ShowFormatError(buffer);
  EnterState(-1);
  return false;
}

// Takes back the newest pin together with its click. False when there is none, which tells
// HandleManualClick to leave the name alone.
bool PCBFootprintPinTool::DropNewest() {
  if (made.empty()) return false;
  FPPin* pin = made.back();
  made.pop_back();
  // The pin is erased before it is deleted, because drawing it away needs the item.
  if (canvas != nullptr) canvas->EraseItem(pin);
  delete pin;
  if (!clicked.empty()) clicked.pop_back();
  return true;
}

void PCBFootprintPinTool::DropRun() {
  while (DropNewest()) {
  }
  clicked.clear();
}

std::string PCBFootprintPinTool::CurrentName() const { return name; }

void PCBFootprintPinTool::ShowPlacePrompt() {
  ShowPromptText(("Place pin " + CurrentName()).c_str());
  SetCursor(PCB_CURSOR_PENCIL);
}

// The point is recorded first and removed again if the pin is refused, so clicked and made stay
// the same length during clicking. A refusal also ends the tool.
bool PCBFootprintPinTool::ClickPin() {
  const PCBPoint at = ClickPoint();
  clicked.push_back(at);
  if (PlacePin(CurrentName().c_str(), at.x, at.y, 0.0) == nullptr) {
    clicked.pop_back();
    EnterState(-1);
    return false;
  }
  return true;
}

// State 2 is entered only when both the pin and the next name succeeded; a failure in either has
// already ended the tool.
void PCBFootprintPinTool::HandleFirstClick() {
  const int code = EventCode();
  if (code == PCB_TOOL_EVENT_LEFT) {
    if (ClickPin() && StepUp(name)) EnterState(2);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  }
}

// Serves states 3 and 4 alike; state 4 means at least one click has been answered. The right
// button keeps the pins placed so far, and the destructor records them.
void PCBFootprintPinTool::HandleManualClick() {
  switch (EventCode()) {
    case PCB_TOOL_EVENT_LEFT:
      if (ClickPin() && StepUp(name)) EnterState(4);
      return;
    case PCB_TOOL_EVENT_BACKSPACE:
      // The order matters: with no pin left DropNewest fails and the name is not stepped below the
      // first one.
      if (GetState() == 4 && DropNewest() && StepBack(name)) EnterState(4);
      return;
    case PCB_TOOL_EVENT_RIGHT:
      EnterState(-1);
      return;
    default:
      return;
  }
}

PCBPoint PCBFootprintPinTool::ClickPoint() const { return canvas != nullptr ? canvas->snappedCursor : PCBPoint{}; }

// Folds a click on empty board into a left click. Without a canvas it reports the right button,
// which makes the handlers end the tool.
int PCBFootprintPinTool::EventCode() const {
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  return code == PCB_TOOL_EVENT_EMPTY_CLICK ? PCB_TOOL_EVENT_LEFT : code;
}

// ---------------------------------------------------------------- pins

PCBPinTool::PCBPinTool(PCBWindowCanvas* canvasIn, int modeIn) : PCBFootprintPinTool(canvasIn), mode(modeIn) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) {
    EnterState(-1);
    return;
  }
  NextPinName(design, settings.startPin);
  if (mode == 0) {
    DrawPinsDialog dialog(&settings);
    if (dialog.DoModal(canvas->window) != IDOK) {
      EnterState(-1);
      return;
    }
  } else {
    // Without the dialog the pins are placed by hand only.
    settings.autoComplete = 0;
  }
  CopyName(name, settings.startPin);
  if (!PrepareToPlace()) {
    EnterState(-1);
    return;
  }
  // Three clicks set the pattern, so with three pins or fewer nothing would remain to complete and
  // the manual state is used.
  EnterState(settings.autoComplete != 0 && FPPinSettings::pinCount > 3 ? 1 : 3);
}

void PCBPinTool::PromptState1() { ShowPlacePrompt(); }
void PCBPinTool::PromptState2() { ShowPlacePrompt(); }
void PCBPinTool::PromptState3() { ShowPlacePrompt(); }
void PCBPinTool::PromptState4() { ShowPlacePrompt(); }

void PCBPinTool::HandleState1() { HandleFirstClick(); }
void PCBPinTool::HandleState3() { HandleManualClick(); }
void PCBPinTool::HandleState4() { HandleManualClick(); }

void PCBPinTool::HandleState2() {
  switch (EventCode()) {
    case PCB_TOOL_EVENT_LEFT:
      // The name is stepped before the third click is acted on, so AutoComplete starts with the
      // fourth pin's name.
      if (!ClickPin() || !StepUp(name)) return;
      if (clicked.size() >= 3)
        AutoComplete();
      else
        EnterState(2);
      return;
    case PCB_TOOL_EVENT_BACKSPACE:
      DropNewest();
      if (!StepBack(name)) return;
      EnterState(clicked.empty() ? 1 : 2);
      return;
    case PCB_TOOL_EVENT_RIGHT:
      // Cancelling before the pattern is complete removes the pins already clicked, unlike the
      // right button in the manual states.
      DropRun();
      EnterState(-1);
      return;
    default:
      return;
  }
}

void PCBPinTool::AutoComplete() {
  if (clicked.size() < 3) {
    EnterState(-1);
    return;
  }
  // The two steps alternate, which continues straight and zigzag rows alike. Clicks at (0, 0), (0,
  // 3) and (1, 0) give d1 = (0, 3) and d2 = (1, -3), so the fourth pin lands on (1, 3) and the
  // fifth on (2, 0).
  const PCBPoint d1{clicked[1].x - clicked[0].x, clicked[1].y - clicked[0].y};
  const PCBPoint d2{clicked[2].x - clicked[1].x, clicked[2].y - clicked[1].y};
  PCBPoint at = clicked[2];
  for (int i = 3; i < FPPinSettings::pinCount; ++i) {
    const PCBPoint& d = (i % 2 != 0) ? d1 : d2;
    at.x += d.x;
    at.y += d.y;
    if (PlacePin(name, at.x, at.y, 0.0) == nullptr) break;
    // StepUp has ended the tool itself on failure. Pins placed before that stay in made.
    if (!StepUp(name)) return;
  }
  EnterState(-1);
}

// ---------------------------------------------------------------- array

void PCBPinArrayTool::StartNames(const char* highest, char* row, char* column) {
  // Splits the highest pin name where digits and letters meet, then steps the parts. A7 splits
  // into row A and column 7, and 7A into row 7 and column A.
  const char* h = highest != nullptr ? highest : "";
  const std::size_t length = std::strlen(h);
  bool stepped = true;
  if (length > 0 && IsDigit(h[0])) {
    std::size_t head = 0;
    while (head < length && IsDigit(h[head])) ++head;
    if (head < length) {
      CopyName(row, std::string(h, head).c_str());
      CopyName(column, h + head);
      stepped = IncrementName(row, kNameSize) == 0 && IncrementName(column, kNameSize) == 0;
    } else {
      // An all-digit name has no row part: 12 gives row A, and only the column is stepped.
      CopyName(row, "A");
      CopyName(column, h);
      stepped = IncrementName(column, kNameSize) == 0;
    }
  } else {
    std::size_t tail = length;
    while (tail > 0 && IsDigit(h[tail - 1])) --tail;
    if (tail == length) {
      // A name with no digits at its end is taken as a row and starts at column 1.
      CopyName(row, h);
      CopyName(column, "1");
      stepped = IncrementName(row, kNameSize) == 0;
    } else {
      CopyName(row, std::string(h, tail).c_str());
      CopyName(column, h + tail);
      stepped = IncrementName(row, kNameSize) == 0 && IncrementName(column, kNameSize) == 0;
    }
  }
  // A failed step may have changed just one part, so both are reset to A and 1.
  if (!stepped) {
    CopyName(row, "A");
    CopyName(column, "1");
  }
}

bool PCBPinArrayTool::StepSkipping(char* text, const int skip[6]) {
  if (IncrementName(text, kNameSize) != 0) return false;
  // Only one-letter names are skipped, so AI stays. The letters are in alphabetical order, so one
  // pass can cross neighbours: with X, Y and Z flagged, W moves past all three.
  for (int i = 0; i < 6; ++i)
    if (skip[i] != 0 && std::toupper(static_cast<unsigned char>(text[0])) == kSkipLetters[i] && text[1] == '\0')
      if (IncrementName(text, kNameSize) != 0) return false;
  return true;
}

PCBPinArrayTool::PCBPinArrayTool(PCBWindowCanvas* canvasIn) : PCBFootprintPinTool(canvasIn) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) {
    EnterState(-1);
    return;
  }
  StartNames(HighestPinNumber(design).c_str(), settings.startPin, settings.columnStart);
  settings.autoComplete = 1;
  DrawPinArrayDialog dialog(&settings);
  if (dialog.DoModal(canvas->window) != IDOK) {
    EnterState(-1);
    return;
  }
  CopyName(name, settings.startPin);
  CopyName(column, settings.columnStart);
  if (!PrepareToPlace()) {
    EnterState(-1);
    return;
  }
  // The three clicks stand for a corner, the next row and the next column, so a single row or
  // column cannot use them and is placed by hand.
  EnterState(settings.autoComplete != 0 && settings.rows > 1 && settings.columns > 1 ? 1 : 3);
}

void PCBPinArrayTool::PromptState1() { ShowPlacePrompt(); }
void PCBPinArrayTool::PromptState2() { ShowPlacePrompt(); }
void PCBPinArrayTool::PromptState3() { ShowPlacePrompt(); }
void PCBPinArrayTool::PromptState4() { ShowPlacePrompt(); }

// Row A and column 12 make pin A12.
std::string PCBPinArrayTool::CurrentName() const { return std::string(name) + column; }

// The second click must differ from the first, and the third must not lie on the line through
// both, or the array would have no second direction.
bool PCBPinArrayTool::IsNoDelta(const PCBPoint& q) const {
  if (clicked.size() == 1)
    return std::fabs(q.x - clicked[0].x) < kNoDelta && std::fabs(q.y - clicked[0].y) < kNoDelta;
  if (clicked.size() == 2) {
    const PCBPoint& p1 = clicked[0];
    const PCBPoint& p2 = clicked[1];
    // Zero when the three points are in line. For (0, 0), (0, 1) and q = (1, 0) it is -1, so q is
    // accepted; for q = (0, 2) it is 0.
    const double cross = (p2.y - p1.y) * (p1.x - q.x) - (p2.x - p1.x) * (p1.y - q.y);
    return std::fabs(cross) < kNoDelta;
  }
  return false;
}

void PCBPinArrayTool::HandleState1() { HandleFirstClick(); }
void PCBPinArrayTool::HandleState3() { HandleManualClick(); }
void PCBPinArrayTool::HandleState4() { HandleManualClick(); }

void PCBPinArrayTool::HandleState2() {
  switch (EventCode()) {
    case PCB_TOOL_EVENT_LEFT: {
      // The click is neither recorded nor named, so the same pin is asked for again in the same
      // state.
      if (IsNoDelta(ClickPoint())) {
        char text[2 * kNameSize + 64] = "";
        std::snprintf(text, sizeof text, "%s Place pin %s%s", StringTableText(kTextNoDelta, kNameSize).c_str(), name,
                      column);
        ShowPromptText(text);
        return;
      }
      if (!ClickPin()) return;
      if (clicked.size() == 2) {
        // The third click is the first row's second column.
        if (StepUp(column) && StepBack(name)) EnterState(2);
        return;
      }
      GenerateArray();
      return;
    }
    case PCB_TOOL_EVENT_BACKSPACE:
      DropNewest();
      // Undoes the name steps of the dropped click. From A1, one click leaves B1 as the next name
      // and two leave A2, so dropping the second must bring back B1 and dropping the first A1.
      if (clicked.empty()) {
        if (StepBack(name)) EnterState(1);
      } else if (StepUp(name) && StepBack(column)) {
        EnterState(2);
      }
      return;
    case PCB_TOOL_EVENT_RIGHT:
      DropRun();
      EnterState(-1);
      return;
    default:
      return;
  }
}

void PCBPinArrayTool::GenerateArray() {
  if (clicked.size() < 3) {
    EnterState(-1);
    return;
  }
  // Both steps are measured from the first click, so the third click gives the column direction
  // and not a continuation of the second.
  const PCBPoint p1 = clicked[0];
  const PCBPoint rowStep{clicked[1].x - p1.x, clicked[1].y - p1.y};
  const PCBPoint columnStep{clicked[2].x - p1.x, clicked[2].y - p1.y};
  // Columns run along the axis on which their step is at least as long as the row step; the
  // formulas below depend on this choice.
  const bool columnsAlongX = std::fabs(rowStep.x) <= std::fabs(columnStep.x);
  // The third click stepped the column name once; the rows start again
  // from the first row's name.
  DecrementName(column, kNameSize);
  char firstRow[kNameSize] = "";
  CopyName(firstRow, name);
  for (int c = 0; c < settings.columns; ++c) {
    for (int r = 0; r < settings.rows; ++r) {
      // These three places already hold the clicked pins. Their names are still stepped over
      // below, so the remaining pins get the right ones.
      const bool clickedPin = (c == 0 && (r == 0 || r == 1)) || (c == 1 && r == 0);
      if (!clickedPin) {
        // The minor offsets apply to odd rows or columns only, which makes staggered arrays zigzag
        // and not drift. With p1 (0, 0), row step (0.5, 1) and column step (2, 0), row 2 of column
        // 1 is at (2, 2) and row 3 at (2.5, 3).
        double x, y;
        if (columnsAlongX) {
          x = p1.x + c * columnStep.x + (r % 2 != 0 ? rowStep.x : 0.0);
          y = p1.y + (c % 2 != 0 ? columnStep.y : 0.0) + r * rowStep.y;
        } else {
          x = p1.x + (c % 2 != 0 ? columnStep.x : 0.0) + r * rowStep.x;
          y = p1.y + c * columnStep.y + (r % 2 != 0 ? rowStep.y : 0.0);
        }
        if (PlacePin(CurrentName().c_str(), x, y, 0.0) == nullptr) {
          EnterState(-1);
          return;
        }
      }
      if (!StepSkipping(name, settings.skip)) {
        ShowFormatError(name);
        EnterState(-1);
        return;
      }
    }
    if (!StepSkipping(column, settings.skip)) ShowFormatError(column);
    CopyName(name, firstRow);
  }
  EnterState(-1);
}
