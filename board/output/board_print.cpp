// Printing a board: a print job page by page, or the board window's view.
// A page larger than one sheet of paper is cut into a grid of sheets whose
// first sheet starts at the origin and whose last ends at the extent, so
// that neighbouring sheets overlap rather than leave a strip out. Every
// sheet is drawn through the canvas's repaint in its repaint style, so
// paper shows what the screen would show in that style.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "board/model/board_settings.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drc_rules.h"
#include "board/model/item_texts.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/pcb_design.h"
#include "board/output/print_canvas.h"
#include "common/msgbox.h"
#include "common/printer_info.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/strings.h"

namespace {

// The smallest and largest scale a job prints at.
constexpr double kSmallestScale = 0.01;
constexpr double kLargestScale = 10.0;

// The string-table text of id.
std::string Text(unsigned id) { return StringTableText(id, 512); }

void ShowStatus(const std::string& text) { GetMainLayerBoxes()->ShowStatusText(text.c_str()); }

// ceiling(length / size) as a sheet count: at least 1.
int SheetsAcross(double length, double size) {
  if (!(size > 0.0)) return 1;
  const double count = std::ceil(length / size);
  return count >= 1.0 && count < 1e6 ? static_cast<int>(count) : 1;
}

// One way of a view printed at 1 to 1 over count sheets of *size inches:
// more than one, and they overlap so that the last ends at the far edge;
// one, and the strip of length inches is printed centred on the paper at
// dots per inch, the viewport (*low to *high pixels) narrowed to it.
void SpreadAtOneToOne(int count, double length, int dots, double* size, double* step, int* low, int* high) {
  if (count > 1) {
    *step = (length - *size) / (count - 1);
    return;
  }
  *low += static_cast<int>(std::trunc((*size - length) * dots * 0.5));
  *size = length;
  *high = *low + static_cast<int>(std::trunc(length * dots)) - 1;
}

// The extents of the design's current items: true when they are valid
// (right above left, bottom below top).
bool ValidExtents(PCBWindowCanvas* canvas, PCBRect* box) {
  canvas->DesignExtents(box);
  return box->right > box->left && box->bottom < box->top;
}

}  // namespace

// --- a job, page by page

int PCBPrintCanvas::PrintJob(const PCBJob* printed) {
  if (printed == nullptr) return PCB_PRINT_NOTHING;
  if (printView == nullptr) return PCB_PRINT_NO_VIEW;
  if (design == nullptr) return PCB_PRINT_NO_DESIGN;
  job = printed;
  repaintStyle = printed->repaintStyle;
  if (layerTable == nullptr || items == nullptr) return PCB_PRINT_NO_DESIGN;
  if (int failed = OpenPrinter()) {
    ReleasePrinter();
    return failed;
  }
  layerTable->SaveAllStates();

  translation = printed->translation;
  if (!(translation.s >= kSmallestScale)) translation.s = 1.0;
  if (translation.s > kLargestScale) translation.s = kLargestScale;
  PCBPickFilter* filter = printView->displayFilter;
  // The view's "only the parts not drawn lit" is not the job's: cleared
  // before the first page (a page's own filter word may set it again).
  if (filter != nullptr) filter->word &= ~static_cast<std::uint32_t>(PCB_PICK_PARTS_ONLY);
  drawContext = filter;

  SetPageFromPaper(translation.s);
  PCBRect box;
  DesignExtents(&box);
  originX = translation.dx / translation.s;
  originY = translation.dy / translation.s;
  extentX = box.right;
  extentY = box.top;
  if (originX > box.left || originY > box.bottom) BoardDiagReporter().ReportWarning(BOARD_MSG_OFF_PAGE, "");
  SetGrid();

  pageCount = printed->GetPageCount();
  pageIndex = 0;
  int failed = 0;
  for (int i = 0; i < pageCount && failed == 0; ++i) {
    const PCBJobPage* page = printed->GetPage(i);
    pageNumber = page->number;
    ++pageIndex;
    pageFlags = page->pageFlags;
    if (filter != nullptr) filter->word = page->filter;
    layerTable->ClearFlag7All();
    // A name no layer has is passed over.
    for (const std::string& name : page->layers) {
      PCBLayer* layer = layerTable->FindByName(name.c_str(), 0);
      if (layer != nullptr) layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    }
    layerTable->RebuildDisplayOrder(1);
    failed = PrintSheets();
  }
  const int result = EndDoc(dc) > 0 ? PCB_PRINT_DONE : PCB_PRINT_END_FAILED;
  layerTable->RestoreAllStates();
  layerTable->RebuildDisplayOrder(1);
  drawContext = nullptr;
  ReleasePrinter();
  return failed != 0 && result == PCB_PRINT_DONE ? PCB_PRINT_NOTHING : result;
}

// --- the view's window

int PCBPrintCanvas::PrintView(PCBWindowCanvas* viewCanvas, int fit) {
  job = nullptr;
  drawContext = nullptr;
  if (design == nullptr) return PCB_PRINT_NOTHING;
  if (layerTable == nullptr || items == nullptr || viewCanvas == nullptr) return PCB_PRINT_NO_VIEW;
  if (int failed = OpenPrinter()) {
    ReleasePrinter();
    return failed;
  }
  pageIndex = pageCount = pageNumber = 0;
  translation = PCBPlacement{};
  repaintStyle = viewCanvas->repaintStyle;
  double x0 = viewCanvas->xmin;
  double y0 = viewCanvas->ymin;
  double x1 = viewCanvas->xmax;
  double y1 = viewCanvas->ymax;
  const double viewCentreX = (x0 + x1) / 2.0;
  const double viewCentreY = (y0 + y1) / 2.0;

  PCBRect box;
  if (ValidExtents(this, &box)) {
    x0 = std::max(x0, box.left);
    x1 = std::min(x1, box.right);
    y0 = std::max(y0, box.bottom);
    y1 = std::min(y1, box.top);
  }
  const double border = g_printBorderSpacing.m_value;
  x0 -= border;
  y0 -= border;
  x1 += border;
  y1 += border;
  // Written out with the other changed settings, its value as it was.
  g_printBorderSpacing.m_changed = 1;

  originX = x0;
  originY = y0;
  extentX = x1;
  extentY = y1;
  stepX = stepY = 0.0;
  if (fit != 0) {
    xmin = x0;
    ymin = y0;
    xmax = x1;
    ymax = y1;
    UpdateScale();
    // The mapping's pixels per inch of paper across over those down: the
    // longer way is narrowed to keep the drawing's proportions.
    const double ratio = (pixelsPerInchX / dotsPerInchX) / (pixelsPerInchY / dotsPerInchY);
    const int width = clientRight - clientLeft + 1;
    const int height = clientBottom - clientTop + 1;
    if (ratio > 1.0) {
      const int narrowed = static_cast<int>(std::trunc(width / ratio));
      clientLeft += (width - narrowed) / 2;
      clientRight = clientLeft + narrowed - 1;
    } else if (ratio < 1.0) {
      const int lowered = static_cast<int>(std::trunc(height * ratio));
      clientTop += (height - lowered) / 2;
      clientBottom = clientTop + lowered - 1;
    }
    columns = rows = 1;
    pageWidth = x1 - x0;
    pageHeight = y1 - y0;
  } else {
    SetPageFromPaper(1.0);
    columns = SheetsAcross(x1 - x0, pageWidth);
    rows = SheetsAcross(y1 - y0, pageHeight);
    if (columns * rows > 1) {
      char question[512] = "";
      std::snprintf(question, sizeof question, Text(BOARD_MSG_PRINT_VIEW_SHEETS).c_str(), columns * rows);
      if (MsgBoxYesNo(Text(BOARD_MSG_PRINT_VIEW_CAPTION).c_str(), question, nullptr, 0) == MSGBOX_YES) {
        // A view zoomed out past the design can have its centre beyond the
        // window cut to the design: its sheet is taken about the nearest
        // edge, or it would start past its own end and print nothing.
        const double centreX = std::min(std::max(viewCentreX, x0), x1);
        const double centreY = std::min(std::max(viewCentreY, y0), y1);
        if (centreX - pageWidth / 2.0 > x0) originX = centreX - pageWidth / 2.0;
        if (centreX + pageWidth / 2.0 < x1) extentX = centreX + pageWidth / 2.0;
        if (centreY - pageHeight / 2.0 > y0) originY = centreY - pageHeight / 2.0;
        if (centreY + pageHeight / 2.0 < y1) extentY = centreY + pageHeight / 2.0;
        columns = rows = 1;
      }
    }
    SpreadAtOneToOne(columns, extentX - originX, dotsPerInchX, &pageWidth, &stepX, &clientLeft, &clientRight);
    SpreadAtOneToOne(rows, extentY - originY, dotsPerInchY, &pageHeight, &stepY, &clientTop, &clientBottom);
  }
  const int failed = PrintSheets();
  const int result = EndDoc(dc) > 0 ? PCB_PRINT_DONE : PCB_PRINT_END_FAILED;
  ReleasePrinter();
  return failed != 0 && result == PCB_PRINT_DONE ? PCB_PRINT_NOTHING : result;
}

// --- sheets

void PCBPrintCanvas::SetPageFromPaper(double scale) {
  const CPrinterInfo& info = AppPrinterInfo();
  pageWidth = info.m_pageWidthMm / scale * kInchesPerMm;
  pageHeight = info.m_pageHeightMm / scale * kInchesPerMm;
}

void PCBPrintCanvas::SetGrid() {
  columns = SheetsAcross(extentX - originX, pageWidth);
  rows = SheetsAcross(extentY - originY, pageHeight);
  stepX = columns > 1 ? (extentX - originX - pageWidth) / (columns - 1) : 0.0;
  stepY = rows > 1 ? (extentY - originY - pageHeight) / (rows - 1) : 0.0;
}

void PCBPrintCanvas::ShowSheet(int column, int row) {
  xmin = stepX * column + originX;
  ymin = stepY * row + originY;
  xmax = xmin + pageWidth;
  ymax = ymin + pageHeight;
  UpdateScale();
}

void PCBPrintCanvas::DrawSheet() {
  HRGN clip = CreateRectRgn(clientLeft, clientTop, clientRight + 1, clientBottom + 1);
  SelectClipRgn(dc, clip);
  if (m_clipRegion != nullptr) DeleteObject(m_clipRegion);
  m_clipRegion = clip;
  // The rule check's markers show only while their layer is printed, and,
  // as the items, only those the page's display filter lets through.
  PCBRuleCheck::DrawErrors(design, this, drawContext);
  PaintItems(drawContext);
}

int PCBPrintCanvas::PrintSheets() {
  int sheet = 0;
  for (int row = rows - 1; row >= 0; --row) {
    for (int column = 0; column < columns; ++column) {
      ShowProgress(++sheet);
      ShowSheet(column, row);
      if (StartPage(dc) <= 0) return 1;
      DrawSheet();
      if (EndPage(dc) <= 0) return 1;
    }
  }
  return 0;
}

void PCBPrintCanvas::ShowProgress(int sheet) {
  char text[512] = "";
  const bool oneSheet = columns * rows == 1;
  if (pageCount > 0) {
    if (oneSheet)
      std::snprintf(text, sizeof text, Text(BOARD_MSG_PRINTING_PAGE).c_str(), pageNumber, pageIndex, pageCount);
    else
      std::snprintf(text, sizeof text, Text(BOARD_MSG_PRINTING_PAGE_SHEET).c_str(), pageNumber, pageIndex, pageCount,
                    sheet);
  } else if (oneSheet) {
    std::snprintf(text, sizeof text, "%s", Text(BOARD_MSG_PRINTING).c_str());
  } else {
    std::snprintf(text, sizeof text, Text(BOARD_MSG_PRINTING_SHEET).c_str(), sheet);
  }
  ShowStatus(text);
}
