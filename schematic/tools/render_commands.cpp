// render and print: a page of a design drawn by the screen device into a
// window saved as PNG, and pages printed on the platform's printer into a
// PDF file. The pages come from the design's own page loading; the drawing
// is the pages' own, on the same devices the editor uses.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/filecodes.h"
#include "common/suiteini.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/commands/print_pages.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/printer_device.h"
#include "schematic/render/window_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/tools/schtool_commands.h"

namespace {

// The largest window side the tool makes (pixels).
constexpr int kMaxWindowSide = 8192;

// A whole number from text: false when it is none or below minimum.
bool ReadNumber(const std::string& text, long minimum, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0' && *value >= minimum;
}

// The print tool's editor: no dialog, the platform's printer, the pages'
// own drawing.
class ToolPrintUi : public CPrintUi {
 public:
  int RunDialog(const char*, CDialogRecord*) override { return IDCANCEL; }
  int SetCursorShape(int shape) override { return shape; }
  void RepaintView() override {}
};

LRESULT PlainWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

HWND SchToolMakeWindow(int width, int height) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainWindow;
    wc.lpszClassName = "KstvSchRender";
    registered = RegisterClass(&wc) != 0;
  }
  return CreateWindowEx(0, "KstvSchRender", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

int RunRender(const SchToolArgs& args) {
  long number = 0, zoom = 0;
  if (args.size() != 4 || !ReadNumber(args[1], 1, &number) || !ReadNumber(args[2], 10, &zoom)) {
    std::fputs("usage: kstv-schtool render <design> <page> <zoom> <out.png>\n", stderr);
    return 1;
  }
  // The layers as the editor shows them: the defaults with the user's
  // layers of the suite ini file over them.
  GetDisplayMap().Load(GetSuiteIniName());
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  CSchPage* page = nullptr;
  const int rc = design->GetPage(static_cast<int>(number), &page, 1);
  if (rc != 0 || !page) {
    GetSchematicList()->Release(&design, 1);
    return SchToolFail(rc ? rc : 2820, args[0] + " page " + args[1]);
  }
  int width = 0, height = 0, hm = 0, vm = 0;
  page->GetDrawingSize(&width, &height);
  page->GetBorderMargins(&hm, &vm);
  int pinToPin = 10;
  PageSizeExtent(page->GetSizeLetter(), nullptr, nullptr, &pinToPin, nullptr);

  HWND window = SchToolMakeWindow(64, 64);
  int result = 0;
  {
    CWindowDevice device(window);
    COutputDevice* previous = SetCurrentOutputDevice(&device);
    device.BeginDocument(1, nullptr, nullptr);
    ApplyViewUnits(&device, page->GetUnits() == 'm', pinToPin);
    device.SetZoomValue(static_cast<int>(zoom));
    device.Zoom(0, nullptr);
    // The window holds the page with its border: the page makes its
    // margins the overscroll margin, and the view is scrolled by them.
    int pixelsWide = width + 2 * hm, pixelsHigh = height + 2 * vm;
    device.LogicalToDeviceSize(&pixelsHigh, &pixelsWide);
    MoveWindow(window, 0, 0, std::min(pixelsWide + 1, kMaxWindowSide), std::min(pixelsHigh + 1, kMaxWindowSide),
               FALSE);
    page->PrepareDevice();
    device.Scroll(-hm, -vm);
    device.EraseBackground(nullptr);
    page->Draw(&device);
    device.EndDocument(1, 0);
    SetCurrentOutputDevice(previous);
  }
  if (!SaveWindowPng(window, args[3].c_str())) result = SchToolFail(FILE_ERR_CANNOT_OPEN, args[3]);
  DestroyWindow(window);
  GetSchematicList()->Release(&design, 1);
  return result;
}

int RunPrint(const SchToolArgs& args) {
  long zoom = 0;
  const bool fit = args.size() == 4 && args[2] == "fit";
  if (args.size() != 4 || (!fit && !ReadNumber(args[2], 10, &zoom))) {
    std::fputs("usage: kstv-schtool print <design> <pages> <zoom|fit> <out.pdf>\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  std::vector<int> flags;
  if (!SchToolParsePages(args[1], design->GetPageCount(), &flags)) {
    GetSchematicList()->Release(&design, 1);
    std::fputs("usage: kstv-schtool print <design> <pages> <zoom|fit> <out.pdf>\n", stderr);
    return 1;
  }
  ToolPrintUi ui;
  CPrinterFigures figures;
  CPrintContext context;
  context.design = design;
  int result = 2;
  // The margins are read in the units of the first page printed.
  int units = 'i';
  for (std::size_t i = 0; i < flags.size(); ++i) {
    CSchPage* page = nullptr;
    if (flags[i] && design->GetPage(static_cast<int>(i) + 1, &page, 0) == 0 && page) {
      units = page->GetUnits();
      break;
    }
  }
  if (ui.ReadPrinter(1, &figures)) {
    CPrintOptions options;
    LoadPrintOptions(units, &options, &figures);
    // As the Print command passes it: the percentage less one, 0 to fit.
    const int jobZoom = fit ? 0 : static_cast<int>(zoom) - 1;
    if (RunPrintJob(&ui, &context, figures, jobZoom, flags, false, options, args[3].c_str())) result = 0;
  }
  if (result != 0) std::fprintf(stderr, "kstv-schtool: nothing printed to %s\n", args[3].c_str());
  GetSchematicList()->Release(&design, 1);
  return result;
}
