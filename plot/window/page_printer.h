// Printing plot windows: the page set-up (section "Zovad PageSetup" of the
// suite ini file: windows to a page, margins, border, titles, orientation,
// the place of the cursor block, the header and footer texts), the list of
// windows a job prints, and the drawing of one page: header and footer
// with their codes, the cursor block, and each window in its cell of the
// page drawn by the engine's normal drawing on the print canvas.
#pragma once

#include <string>
#include <vector>

#include "plot/render/plot_font.h"

class PlotWindow;

// Places of the cursor block (cursorInfo).
enum PageCursorPlace : int {
  kPageCursorTop = 0,
  kPageCursorBottom = 1,
  kPageCursorRight = 2,
  kPageCursorLeft = 3,
  kPageCursorNone = 4,
};

// A rectangle on the page, in device units, y downwards.
struct PageRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Cell c (1 ..) of plotsPerPage cells over a usable area of width x height
// (cells fill columns first), relative to the area's top left.
PageRect PageCellLayout(int plotsPerPage, int cell, int width, int height);

// The cursor block's lines of a page for the windows that have their
// cursors on (their read-out texts); one line per window for a block at
// the top or the bottom, with the groups aligned in columns, four lines per
// window for a block at the left or the right.
std::vector<std::string> PageCursorLines(const std::vector<PlotWindow*>& windows, int place);

// Where a program keeps its page set-up: the section of the suite ini file
// and the built-in header and footer texts (header left, centre, right,
// then footer left, centre, right; line breaks as the escape).
struct PageSetupKeys {
  const char* section;
  const char* textDefaults[6];
  // A margin or a border or title flag whose text is not a number, or out
  // of range, takes its default (else it reads as the number conversion
  // gives it: 0, a negative margin 0).
  bool badNumbersTakeDefaults = false;
  // The cursor block's place at start (kPageCursorTop ...); -1 reads it
  // from "CursorInformation".
  int cursorInfoAtStart = -1;
  // The program prints no sections: its header and footer codes take the
  // title of the page's first window and the clock (PageCodeValues).
  bool windowTitleCodes = false;
};
// The viewer's: section "Zovad PageSetup".
const PageSetupKeys& ViewerPageSetupKeys();

class PagePrinter {
 public:
  static constexpr int kInset = 4;       // device units around cells and the block
  static constexpr int kHeaderGap = 5;   // device units under the header, over the footer
  static constexpr int kTextRoom = 511;  // characters of a header or footer part

  // The fixed values and the printer font, then the keys (PageSetupRead)
  // of the program's section (the viewer's when none is given).
  explicit PagePrinter(const PageSetupKeys* keys = nullptr);
  ~PagePrinter();
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

  // Reads the keys (values out of range taken as the table says, texts cut
  // to kTextRoom characters, line-break escapes converted) and gives the
  // orientation to the program's printer defaults.
  void PageSetupRead();
  // Writes every setting back to its key, line breaks as escapes (the page
  // set-up and header/footer dialogs keep their results this way).
  void PageSetupWrite() const;

  // A job: scope 0 the current plot window alone, one to a page; 1 every
  // plot window in list order, plotsPerPage to a page; 2 the windows of
  // selected in that order, plotsPerPage to a page. Scopes 0 and 2 write
  // "File Print" to the command log while recording. 1.
  int BeginPrint(int scope, const std::vector<PlotWindow*>* selected = nullptr);
  void EndPrint();
  // Draws page (from 1) of the job on the printer of print. 1, or 0 when
  // the drawing pass of the page's first window could not start (nothing
  // of the page is drawn then) or of a later window (that cell stays
  // empty); the current records are those of before either way.
  int PrintPage(const PlotPrintInfo* print, int page);
  // The cursor block is printed (cursorInfo is not none).
  bool CursorInfoPrinted() const { return cursorInfo != kPageCursorNone; }

  // --- settings ---
  int plotsPerPage = 1;  // 1, 2, 3, 4, 6 or 9
  int drawBorder = 1;
  int plotTitles = 1;
  float topMargin = 0.5f, bottomMargin = 0.5f, leftMargin = 0.5f, rightMargin = 0.5f;  // inches
  int portrait = 0;
  int cursorInfo = kPageCursorBottom;
  std::string headerLeft, headerCenter, headerRight;  // line breaks as CR LF
  std::string footerLeft, footerCenter, footerRight;
  PlotFontSpec font{110, 400, "Courier New", 0};
  const PageSetupKeys* keys;
  // The name the code "&L" stands for; a program that has no library
  // leaves it unset and "&L" stays as written.
  const std::string* libraryName = nullptr;

  // --- the job ---
  std::vector<PlotWindow*> windows;
  int jobPerPage = 1;  // windows to a page of this job
  int pageCount = 0;

  // --- the page being printed (device units) ---
  int page = 0;
  int pageWidth = 0, pageHeight = 0;
  int marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
  int headerHeight = 0, footerHeight = 0, titleHeight = 0;
  std::vector<std::string> cursorLines;
  PageRect cursorRect;  // width 0: no block
  std::vector<PageRect> cellFrames;  // the cells drawn on the page, title rows included
  std::string expanded[2][3];        // header, footer: left, centre, right as printed

 private:
  void LayoutCursorBlock(int first, int last, int* width, int* height);
  // The six parts with their codes replaced for the page that starts with
  // window first; drawn at the margins.
  void ExpandHeaderFooter(int first);
  void DrawHeaderFooter();
  // The lines of w's simulation messages at the bottom of its cell (left
  // edge, bottom row, width and height of the cell, title row included),
  // at most half its rows, each cut to the cell's width less two
  // characters; the rows they took.
  int PrintMessageLines(PlotWindow* w, int left, int bottom, int width, int height);
};

// The key of header/footer part (0 .. 2 header left, centre, right; 3 .. 5
// footer left, centre, right) and its built-in default as the key stores
// it (line breaks as the escape) in the section of the process's page
// set-up (the viewer's before one is made); null for another part.
const char* PageTextKey(int part);
const char* PageTextDefault(int part);
// The "CursorInformation" value of a cursor-block place (top 4, bottom 5,
// right 2, left 3, none 1).
int PageCursorKeyValue(int place);

// The page set-up of the process (null before it is made).
extern PagePrinter* g_pagePrinter;
