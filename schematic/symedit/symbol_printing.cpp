// File>Print of the symbol editor: each symbol laid out with its data
// sheet texts, fitted on one sheet or printed at the zoom factor and then
// tiled over as many sheets as it needs, column by column.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/abortdlg.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"
#include "schematic/commands/print_pages.h"
#include "schematic/dialogs/print_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/printer_device.h"
#include "schematic/symedit/symbol_command_ui.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr int kTextPrintingSymbol = 29247;  // "%s on %s\nPrinting %s "
// In inches, as record.units is 'i'; used for a margin whose setting is null or empty.
constexpr char kDefaultMargin[] = "0.50";
// Symbols are drawn in hundredths of an inch, ten to a grid step.
constexpr int kSymbolScale = 10;
// What the printed symbol adds to its laid-out size, and where it is drawn.
constexpr int kPrintExtraWidth = 20;
constexpr int kPrintExtraHeight = 30;
const CSchPoint kDrawAt(20, 40);

// Left, top, right, bottom: record.margins, before and options.margins use the same indices, and
// Print takes 0 as left and 1 as top, so the order must stay.
CStringSetting* const kMargins[4] = {&g_symPrtMargLeft, &g_symPrtMargTop, &g_symPrtMargRight, &g_symPrtMargBottom};

// The buffer starts empty, so an id that cannot be loaded gives an empty string.
std::string Text(int id) {
  char text[512] = "";
  LoadString(nullptr, static_cast<UINT>(id), text, sizeof text);
  return text;
}

// The changed flag is raised on a real difference alone, so confirming the dialog unaltered marks
// nothing.
void SetIfChanged(CIntSetting& setting, int value) {
  if (setting.m_value == value) return;
  setting.m_value = value;
  setting.m_changed = 1;
}

// The share (percent) of a symbol of size units at zoom z that one sheet of
// paperMm holds, in hundredths of an inch throughout.
int SheetShare(int paperMm, int z, int size) {
  // Worked example: 1000 units at zoom 200 print 2000 wide. A sheet of 210 mm is 827 hundredths of
  // an inch, so the share is (82700 + 1000) / 2000 = 41 percent. The products are formed in long
  // long so that large symbols do not overflow.
  const long long printed = (static_cast<long long>(z) * size + 50) / 100;
  // A zoom of 0, which atoi also yields for text that is no number, prints nothing measurable.
  // Answering 100 avoids the division by zero and leads to a single sheet.
  if (printed <= 0) return 100;
  const long long sheet = (static_cast<long long>(paperMm) * 1000 + 128) / 254;
  return static_cast<int>((sheet * 100 + (static_cast<long long>(z) * size + 50) / 200) / printed);
}

}  // namespace

int CSymEditCommands::Print(CSymEditContext* context) {
  if (!context) return 0;
  CSymCommandUi* ui = GetSymCommandUi();
  CPrinterFigures figures;
  if (!ui->ReadPrinter(g_symPrtOrient.m_value, &figures)) return 0;
  CSymbolLibrary* library = context->symbolLibrary;
  int entries = 0;
  if (library && library->GetIndex()) {
    CLibIndexPos pos;
    for (CLibEntry* e = library->GetIndex()->GetFirst(&pos); e; e = library->GetIndex()->GetNext(&pos)) ++entries;
  }
  CPrintSymbolsRecord record;
  record.units = 'i';
  record.currentOnly = 1;
  record.image = record.data = record.attributes = record.pinData = 1;
  // One bit for each library entry, rounded up to whole bytes: 13 entries take 2 bytes. The bits
  // follow the index order, which PrintSelectedSymbols walks again to read them.
  record.symbols.assign(static_cast<std::size_t>((entries + 7) / 8), 0);
  record.scaling = g_symPrtScaleType.m_value;
  record.orientation = g_symPrtOrient.m_value;
  char zoom[100];
  std::snprintf(zoom, sizeof zoom, "%d", g_symPrtScaleFactor.m_value);
  record.zoomText = zoom;
  std::string before[4];
  for (int i = 0; i < 4; ++i) {
    const char* value = kMargins[i]->m_value;
    record.margins[i] = value && *value ? value : kDefaultMargin;
    // Kept after the default is filled in, so a default margin the user leaves alone is not
    // written into the settings.
    before[i] = record.margins[i];
  }
  if (ui->ChoosePrint(library, &record) != 1) return 0;

  CWaitShape wait;
  // With scaling 1 the sheet decides the size and the zoom text is not used, so the stored factor
  // stays as it is.
  if (record.scaling != 1) SetIfChanged(g_symPrtScaleFactor, std::atoi(record.zoomText.c_str()));
  SetIfChanged(g_symPrtScaleType, record.scaling);
  SetIfChanged(g_symPrtOrient, record.orientation);
  // Read again because the dialog may have changed the orientation, and the device below is built
  // from these figures.
  ui->ReadPrinter(record.orientation, &figures);
  for (int i = 0; i < 4; ++i)
    if (strcasecmp(record.margins[i].c_str(), before[i].c_str()) != 0) kMargins[i]->Set(record.margins[i].c_str());
  const double left = std::atof(record.margins[0].c_str()) * 100;
  const double top = std::atof(record.margins[1].c_str()) * 100;

  {
    CPrinterDevice device(figures);
    if (const char* out = ui->PrintOutputFile()) device.SetOutputFile(out);
    device.SetPageOffset(left, top, false);
    // The device and the printing flag are program-wide state. Both old values are put back
    // whether or not printing succeeds, and the device pointer must be restored before this block
    // ends, as device is destroyed there.
    COutputDevice* previous = SetCurrentOutputDevice(&device);
    const int printing = GetPrintingFlag();
    SetPrintingFlag(1);
    if (device.BeginDocument(0, nullptr, nullptr)) {
      // A result of 0 means cancelled or failed, and the document is then not ended in the regular
      // way.
      if (PrintSelectedSymbols(context, &device, &record, static_cast<int>(record.symbols.size())))
        device.EndDocument(0, 0);
    }
    SetCurrentOutputDevice(previous);
    SetPrintingFlag(printing);
  }
  if (context->window) context->window->RepaintWindow();
  return 0;
}

int CSymEditCommands::PrintSelectedSymbols(CSymEditContext* context, CPrinterDevice* device,
                                           CPrintSymbolsRecord* record, int selectionBytes) {
  if (!context || !device || !record) return 0;
  // With no current symbol there is nothing to print, which counts as success (1); 0 is kept for a
  // stop.
  if (record->currentOnly) return context->symbol ? PrintSymbol(context, device, context->symbol, record) : 1;
  CSymbolLibrary* library = context->symbolLibrary;
  if (!library || !library->GetIndex()) return 1;
  CLibIndexPos pos;
  int n = 0;
  for (CLibEntry* e = library->GetIndex()->GetFirst(&pos); e && n / 8 < selectionBytes;
       e = library->GetIndex()->GetNext(&pos), ++n) {
    if (static_cast<std::size_t>(n / 8) >= record->symbols.size()) break;
    // Entry 10 is bit 2 of byte 1. Skipping an entry still advances n in the loop header, which
    // keeps bits and entries in step.
    if (!(record->symbols[static_cast<std::size_t>(n / 8)] & (1u << (n % 8)))) continue;
    CSymbol* symbol = nullptr;
    // An entry that cannot be loaded is reported by name and passed over; the remaining ones still
    // print. A null symbol without an error code is reported as a read error.
    if (const int rc = library->LoadEntry(e, &symbol); rc != 0 || !symbol) {
      MsgBoxWarningId(static_cast<UINT>(rc ? rc : CSymbol::kErrReadIn), e->name);
      continue;
    }
    // A cancel or a failed page, by contrast, ends the whole run.
    if (CPrinterDevice::IsPrintingCancelled() || !PrintSymbol(context, device, symbol, record)) return 0;
  }
  return 1;
}

int CSymEditCommands::PrintSymbol(CSymEditContext* context, CPrinterDevice* device, CSymbol* symbol,
                                  CPrintSymbolsRecord* record) {
  if (!device || !symbol || !record) return 0;
  const std::string libraryPath =
      context && context->symbolLibrary ? static_cast<const char*>(context->symbolLibrary->GetPath()) : "";
  int laidWidth = 0, laidHeight = 0;
  // The texts are added to the symbol itself for the time of printing. The returned state must
  // reach ClearDataSheet below, so no early return may be put between the two calls.
  const int state = symbol->BuildDataSheet(record->image, record->data, record->attributes, record->pinData,
                                           &laidWidth, &laidHeight, libraryPath.c_str());
  const int width = laidWidth + kPrintExtraWidth;
  const int height = laidHeight + kPrintExtraHeight;
  ApplyViewUnits(device, 0, kSymbolScale);
  const CPrinterFigures& figures = device->GetFigures();
  // Both shares stay at 100 for the fitted case, which makes PrintSymbolPages take its
  // single-sheet path.
  int widthShare = 100, heightShare = 100;
  if (record->scaling == 1) {
    // The fit of the page print command, whose figures are all hundredths
    // of an inch.
    CPrintOptions options;
    options.units = static_cast<char>(record->units);
    for (int i = 0; i < 4; ++i) options.margins[i] = record->margins[i];
    device->SetZoomValue(ComputeFitScale(width, height, false, options, figures));
  } else {
    const int z = std::atoi(record->zoomText.c_str());
    device->SetZoomValue(z);
    widthShare = SheetShare(figures.paperWidthMm, z, width);
    heightShare = SheetShare(figures.paperHeightMm, z, height);
  }
  // Applies the zoom value, so it has to follow SetZoomValue in either branch.
  device->Zoom(0, nullptr);
  int result = 0;
  if (!CPrinterDevice::IsPrintingCancelled())
    result = PrintSymbolPages(context, device, symbol, widthShare, heightShare, width, height);
  symbol->ClearDataSheet(state);
  return result;
}

int CSymEditCommands::PrintSymbolPages(CSymEditContext*, CPrinterDevice* device, CSymbol* symbol, int widthPercent,
                                       int heightPercent, int width, int height) {
  if (!device || !symbol) return 0;
  const CPrinterFigures& figures = device->GetFigures();
  if (CAbortDlg* progress = device->GetProgress()) {
    char text[700];
    // The loaded string is the format itself and must keep its three %s in the order device, port,
    // symbol name.
    std::snprintf(text, sizeof text, Text(kTextPrintingSymbol).c_str(), static_cast<const char*>(figures.device),
                  static_cast<const char*>(figures.port), symbol->GetName());
    progress->SetMessage(text);
  }
  // Both directions must fit. If one does not, the loops below run, and the fitting direction
  // makes a single pass.
  if (widthPercent >= 100 && heightPercent >= 100) {
    const CSchPoint origin(0, 0);
    device->SetPageRect(&origin, nullptr);
    if (!device->BeginPage()) return 0;
    symbol->PaintInEditor(kDrawAt, nullptr);
    return device->EndPage(true) ? 1 : 0;
  }
  // A share below one percent would never come to an end.
  const int a = widthPercent < 1 ? 1 : widthPercent;
  const int b = heightPercent < 1 ? 1 : heightPercent;
  // The origins are summed in hundredths of a unit, and the starting 50 rounds the division by
  // 100. With a share of 41 and a width of 1000 the columns begin at 0, 410 and 820, three in all.
  long long x = 50;
  for (int columns = 0; columns < 100; columns += a, x += static_cast<long long>(a) * width) {
    long long y = 50;
    for (int rows = 0; rows < 100; rows += b, y += static_cast<long long>(b) * height) {
      const CSchPoint origin(static_cast<int>(x / 100), static_cast<int>(y / 100));
      device->SetPageRect(&origin, nullptr);
      if (!device->BeginPage()) return 0;
      symbol->PaintInEditor(kDrawAt, nullptr);
      // True on the bottom sheet of the last column: with shares of 41 and 50 that is columns 82
      // and rows 50.
      const bool last = columns + a >= 100 && rows + b >= 100;
      if (!device->EndPage(last)) return 0;
    }
  }
  return 1;
}
