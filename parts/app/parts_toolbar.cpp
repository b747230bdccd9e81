// The model editor's toolbar: its button table and the commands greyed at
// first.
#include "parts/app/parts_toolbar.h"

#include "parts/app/parts_app_ids.h"
#include "platform/window/window.h"

namespace {

constexpr std::uint8_t kOn = wlToolState::kEnabled;

wlToolButton Button(int image, int command) { return wlToolButton{image, command, kOn, 0, {0, 0}, 0, 0}; }
wlToolButton Separator() { return wlToolButton{0, 0, kOn, wlToolStyle::kSeparator, {0, 0}, 0, 0}; }

const wlToolButton kRecords[ptToolbar::kRecordCount] = {
    Button(0, 4097),  // open or create library
    Button(1, 4098),  // save library
    Separator(),
    Button(2, 2305),  // new part
    Button(3, 2306),  // get part
    Separator(),
    Button(4, 1027),  // plot display
    Separator(),
    Button(5, 4146),  // print
    Separator(),
    Button(6, 1282),  // view in
    Button(7, 1283),  // view out
    Button(8, 1284),  // view area
    Button(9, 1281),  // view fit
    Separator(),
    Button(10, 1075),  // x axis log scale
    Button(11, 1076),  // y axis log scale
    Separator(),
    Button(12, 2561),  // extract parameters
};

// Greyed once the toolbar is made (2307 has no button and changes nothing).
constexpr UINT kGreyedAtStart[] = {4098, 2305, 2306, 2307, 1027, 4146, 1282, 1283, 1284, 1281, 1075, 1076, 2561};

}  // namespace

const wlToolButton* ptToolbar::records() { return kRecords; }

ptToolbar::ptToolbar(HWND frame, HINSTANCE)
    : wlToolbar(kToolbarBitmap, kToolbarImages, kRecords, kRecordCount, kToolbarControlId, frame) {
  // Straight to this window: the table of shown toolbars may not hold it yet.
  if (window())
    for (UINT command : kGreyedAtStart) SendMessage(window(), wlToolMsg::kEnable, command, 0);
}
