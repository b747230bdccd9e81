// Test definition of the views' device over a dialog control: a test hands
// in the device to make (by default none is made).
#pragma once

#include <functional>

#include "platform/window/wintypes_ui.h"

class COutputDevice;

// The maker CreateControlDevice calls; empty: no device.
std::function<COutputDevice*(HWND control)>& ControlDeviceMaker();
