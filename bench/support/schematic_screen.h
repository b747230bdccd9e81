// The schematic benchmarks' screen: a headless 1920 x 1080 popup window of
// its own class and the window device that draws into it, at 50 % of the
// edit window's base extent on this display (508 x 286 mm), so a 4000 x
// 2250 area of the page is in view. The device is the current output
// device while the screen lives.
#pragma once

#include <cstdlib>

#include "platform/window/window.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/window_device.h"

struct BenchSchematicScreen {
  HWND hwnd = nullptr;
  CWindowDevice* device = nullptr;
  COutputDevice* previous = nullptr;

  explicit BenchSchematicScreen(const char* windowClass) {
    setenv("KSTV_DISPLAY", "headless", 1);
    WNDCLASS wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = windowClass;
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, windowClass, "", WS_POPUP, 0, 0, 1920, 1080, nullptr, nullptr, nullptr, nullptr);
    device = new CWindowDevice(hwnd);
    previous = SetCurrentOutputDevice(device);
    device->BeginDocument(1, nullptr, nullptr);
    device->SetBaseExtent(2000, 1126);
    device->SetZoomValue(50);
    device->Zoom(0, nullptr);
    device->EndDocument(1, 0);
  }
  ~BenchSchematicScreen() {
    SetCurrentOutputDevice(previous);
    delete device;
    DestroyWindow(hwnd);
  }
  BenchSchematicScreen(const BenchSchematicScreen&) = delete;
  BenchSchematicScreen& operator=(const BenchSchematicScreen&) = delete;

  static LRESULT Plain(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(h, msg, wParam, lParam); }
};
