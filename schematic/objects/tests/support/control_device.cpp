// Test definition of the views' device over a dialog control.
#include "schematic/objects/tests/support/control_device.h"

#include "schematic/view/control_device.h"

std::function<COutputDevice*(HWND control)>& ControlDeviceMaker() {
  static std::function<COutputDevice*(HWND)> maker;
  return maker;
}

COutputDevice* CreateControlDevice(HWND control) {
  const auto& maker = ControlDeviceMaker();
  return maker ? maker(control) : nullptr;
}
