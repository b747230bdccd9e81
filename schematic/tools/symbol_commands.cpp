// symbol and symbol-png: one symbol of a symbol library, as a placed part
// shows it (extent and pin positions at a placement, bounds, the pin check
// before saving) and as the symbol editor paints it, into a PNG. Texts are
// measured by the screen device the editor uses.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/filecodes.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/commands/print_pages.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/window_device.h"
#include "schematic/tools/schtool_commands.h"

namespace {

bool ReadInt(const std::string& text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0';
}

// The library's symbol of that name (the library keeps it): null after
// reporting why, *status the exit status.
CSymbol* LoadSymbol(CSymbolLibrary* library, const std::string& path, const std::string& name, int* status) {
  if (int rc = library->Read(CPathName(path.c_str()))) {
    *status = SchToolFail(rc, path);
    return nullptr;
  }
  CSymbol* symbol = nullptr;
  if (int rc = library->FindEntry(name.c_str(), &symbol); rc || !symbol) {
    *status = SchToolFail(rc ? rc : 3220, name);
    return nullptr;
  }
  return symbol;
}

// The editor's margin around the symbol in the window.
constexpr int kMargin = 20;

}  // namespace

int RunSymbol(const SchToolArgs& args) {
  long place[4] = {0, 0, 0, 0};
  bool ok = args.size() == 2 || args.size() == 6;
  for (std::size_t i = 2; ok && i < args.size(); ++i) ok = ReadInt(args[i], &place[i - 2]);
  if (!ok) {
    std::fputs("usage: kstv-schtool symbol <library> <name> [<x> <y> <rotation> <mirror>]\n", stderr);
    return 1;
  }
  CSymbolLibrary library;
  int status = 0;
  CSymbol* s = LoadSymbol(&library, args[0], args[1], &status);
  if (!s) return status;
  const int x = static_cast<int>(place[0]), y = static_cast<int>(place[1]);
  const int rotation = static_cast<int>(place[2]), mirror = place[3] ? 1 : 0;
  HWND window = SchToolMakeWindow(64, 64);
  {
    CWindowDevice device(window);
    COutputDevice* previous = SetCurrentOutputDevice(&device);
    std::printf("symbol %s type %c size %d %d origin %d %d\n", s->GetName(), s->GetType(), s->GetWidth(),
                s->GetHeight(), s->GetOrigin()->x, s->GetOrigin()->y);
    int l = 0, t = 0, r = 0, b = 0;
    s->GetPlacedExtent(x, y, mirror, rotation, &l, &t, &r, &b);
    std::printf("extent %d %d %d %d\n", l, t, r, b);
    for (int i = 0; i < s->GetPinCount(); ++i) {
      CSchPoint p;
      const int rc = s->GetPinPosition(i, &p, x, y, mirror, rotation);
      const char* number = s->GetPinNumber(i);
      std::printf("pin %d %s %s %d %d%s\n", i, s->GetPin(i)->GetName(), number ? number : "-", p.x, p.y,
                  rc ? " out-of-range" : "");
    }
    const bool empty = s->GetGraphicsBounds(&l, &t, &r, &b, true);
    if (empty)
      std::printf("bounds empty\n");
    else
      std::printf("bounds %d %d %d %d\n", l, t, r, b);
    std::string offender;
    const int check = s->CheckPins(g_gridSize.m_value, &offender);
    std::printf("check %d%s%s\n", check, offender.empty() ? "" : " ", offender.c_str());
    SetCurrentOutputDevice(previous);
  }
  DestroyWindow(window);
  return 0;
}

int RunSymbolPng(const SchToolArgs& args) {
  if (args.size() != 3) {
    std::fputs("usage: kstv-schtool symbol-png <library> <name> <out.png>\n", stderr);
    return 1;
  }
  CSymbolLibrary library;
  int status = 0;
  CSymbol* s = LoadSymbol(&library, args[0], args[1], &status);
  if (!s) return status;
  // One pixel per drawing unit: the symbol with the margin on every side.
  const int width = s->GetWidth() + 2 * kMargin + 1, height = s->GetHeight() + 2 * kMargin + 1;
  HWND window = SchToolMakeWindow(width, height);
  {
    CWindowDevice device(window);
    COutputDevice* previous = SetCurrentOutputDevice(&device);
    device.BeginDocument(1, nullptr, nullptr);
    ApplyViewUnits(&device, 0, 10);
    device.SetZoomValue(100);
    device.Zoom(0, nullptr);
    int pixelsWide = width, pixelsHigh = height;
    device.LogicalToDeviceSize(&pixelsHigh, &pixelsWide);
    MoveWindow(window, 0, 0, pixelsWide, pixelsHigh, FALSE);
    device.EraseBackground(nullptr);
    s->PaintInEditor(CSchPoint(kMargin, kMargin), nullptr);
    device.EndDocument(1, 0);
    SetCurrentOutputDevice(previous);
  }
  int result = 0;
  if (!SaveWindowPng(window, args[2].c_str())) result = SchToolFail(FILE_ERR_CANNOT_OPEN, args[2]);
  DestroyWindow(window);
  return result;
}
