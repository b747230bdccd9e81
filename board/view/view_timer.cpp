// The board window's timer: each tick pans the view while the cursor rests
// in the window's edge band, counts down to the next safety copy of the
// design, and gives the top tool its timer call. The countdowns run in
// milliseconds of the timer's period, so a fixed clock drives them exactly.
#include "board/view/view_timer.h"

#include <climits>
#include <cstdint>

#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/view/status_bar.h"
#include "board/view/view_core.h"
#include "common/filecodes.h"
#include "common/msgbox.h"
#include "platform/window/window.h"

namespace {

int g_menuLoopActive = 0;

// The settings in force now: the options of the current environment (the
// active design's, else the program's), which the Options command edits.
const PCBOptions& Settings() { return PCBEnvironment::Current()->GetOptions(); }

}  // namespace

void SetBoardMenuLoopActive(int active) { g_menuLoopActive = active != 0 ? 1 : 0; }

int IsBoardMenuLoopActive() { return g_menuLoopActive; }

void PCBViewCore::OnTimerTick(int x, int y, int focused) {
  AutoPanTick(x, y, focused);
  AutoSaveTick(focused);
  if (PCBTool* tool = TopTool()) tool->OnTimer(timerPeriod);
}

bool PCBViewCore::InAutoPanBand(int x, int y, RECT* inner) const {
  RECT client{0, 0, 0, 0};
  if (window != nullptr) GetClientRect(window, &client);
  const int size = Settings().autopanHotZone;
  int across = ((client.bottom - client.top) / 100) * size;
  int along = ((client.right - client.left) / 100) * size;
  if (across < 1) across = 1;
  if (along < 1) along = 1;
  const int band = across < along ? across : along;
  const RECT in{client.left + band, client.top + band, client.right - band, client.bottom - band};
  if (inner != nullptr) *inner = in;
  auto holds = [x, y](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  return holds(client) && !holds(in);
}

void PCBViewCore::AutoPanTick(int x, int y, int focused) {
  RECT inner{0, 0, 0, 0};
  const std::int64_t period = timerPeriod;
  if (focused && InAutoPanBand(x, y, &inner) && !IsBoardMenuLoopActive()) {
    // The delay runs out first; the tick after it pans.
    if (autoPanDelay >= period) {
      autoPanDelay = static_cast<std::int32_t>(autoPanDelay - period);
      return;
    }
    if (autoPanDelay != 0) {
      autoPanDelay = 0;
      return;
    }
    if ((Settings().flags & PCB_OPT_AUTOPAN) != 0) {
      // A corner pans both ways in one step.
      if (x <= inner.left)
        OnHScroll(PCB_SCROLL_PAGE_BACK, 0, 0);
      else if (x >= inner.right)
        OnHScroll(PCB_SCROLL_PAGE_ON, 0, 0);
      if (y <= inner.top)
        OnVScroll(PCB_SCROLL_PAGE_BACK, 0, 0);
      else if (y >= inner.bottom)
        OnVScroll(PCB_SCROLL_PAGE_ON, 0, 0);
      RedrawActiveWindow();
    }
  }
  ResetAutoPanDelay();
}

void PCBViewCore::AutoSaveTick(int focused) {
  const std::int64_t period = timerPeriod;
  if (autoSaveCountdown >= period) {
    autoSaveCountdown = static_cast<std::int32_t>(autoSaveCountdown - period);
    return;
  }
  if (autoSaveCountdown != 0) {
    // The save comes on the next tick.
    autoSaveCountdown = 0;
    return;
  }
  PCBDesign* design = GetDesign();
  if (focused && (Settings().flags & PCB_OPT_AUTOSAVE) != 0 && design != nullptr) {
    const PCBStatusBar::Saved before = statusBar != nullptr ? statusBar->Save() : PCBStatusBar::Saved{};
    if (statusBar != nullptr) statusBar->SetTextId(kPCBAutosavingText);
    SetCursor(1);
    PCBItemContext ctx;
    ctx.design = design;
    ctx.layers = design->GetLayerTable();
    ctx.canvas = canvas;
    const int saved = design->AutoSave(&ctx);
    SetCursor(0);
    if (statusBar != nullptr) statusBar->Restore(before);
    // A safety copy that could not be written is said, never passed over:
    // the next tick that saves tries again.
    if (saved != 0) EnsureFileCodeTexts();
    if (saved != 0) MsgBoxWarningIdNamed(static_cast<unsigned>(saved), design->AutoSavePath().c_str());
    ResumeTool();
  }
  ResetAutoSaveTimer();
}

void PCBViewCore::ResetAutoPanDelay() { autoPanDelay = Settings().autopanSensitivity; }

void PCBViewCore::ResetAutoSaveTimer() {
  const std::int64_t ms = static_cast<std::int64_t>(Settings().autosaveInterval) * 60000;
  autoSaveCountdown = static_cast<std::int32_t>(ms > INT32_MAX ? INT32_MAX : ms < 0 ? 0 : ms);
}
