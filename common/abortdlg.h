// The progress dialog of long operations ("Work in Progress"): a modeless
// dialog with a text line, a percentage and a Cancel button that pumps the
// pending window messages each time the operation reports progress; the
// operation polls the answers to learn whether to stop. One per process.
//
// Also the three owner-drawn combo boxes the graphics dialogs use to choose
// how arrows are drawn (size, which ends, head shape) and the arrowhead
// routine they share.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
class CIntSetting;

// Control ids of the progress dialog's template "DLGABRT".
constexpr int kAbortTextId = 601;
constexpr int kAbortLabelId = 602;
constexpr int kAbortPercentId = 603;

class CAbortDlg {
 public:
  static constexpr int kRunning = 0;
  static constexpr int kUserStopped = 1;
  static constexpr int kClosed = 2;

  CAbortDlg(const char* title, HWND owner);
  ~CAbortDlg();
  CAbortDlg(const CAbortDlg&) = delete;
  CAbortDlg& operator=(const CAbortDlg&) = delete;

  // 0 shown (or nothing to do: quiet, or already open); 1 when the window
  // could not be made (the dialog still counts as open, the owner stays
  // disabled until Close).
  int Open(const char* message, int percent, int holdOwnerPaint);
  // Each answers the stop state after pumping: 0 go on, 1 the user asked to
  // stop, 2 the dialog was closed by the program.
  int SetMessage(const char* text);
  int SetPercent(int percent);
  int PumpMessages();
  int Close();  // 0; the stop state becomes 2

  // The dialog window while open, else null.
  static HWND GetWindow();
  static int GetStopState();
  // For long work that has no dialog object at hand: pumps the pending
  // window messages through the progress dialog while it is open (so that
  // windows repaint and its Stop button is seen); nonzero once the user
  // asked to stop.
  static int PollAbort();

  int m_quiet = 0;           // set by callers that run a tool without showing progress
  int m_holdOwnerPaint = 0;  // per open: the owner's paint messages are validated, not dispatched
};

// --- arrow style combo boxes ---
// Each is attached to an owner-drawn combo box of a dialog; the dialog hands
// it the combo's draw-item and measure-item messages. The parent reads the
// selection when it needs it and leaves the combo's selection-change
// notification alone.

// The display settings the arrow sizes are built from (pixels).
extern CIntSetting g_smallArrowWidth;   // SMALL_ARROW_WIDTH, 6
extern CIntSetting g_mediumArrowWidth;  // MEDIUM_ARROW_WIDTH, 8
extern CIntSetting g_largeArrowWidth;   // LARGE_ARROW_WIDTH, 10
extern CIntSetting g_smallArrowLength;  // SMALL_ARROW_LENGTH, 6
extern CIntSetting g_mediumArrowLength; // MEDIUM_ARROW_LENGTH, 8
extern CIntSetting g_largeArrowLength;  // LARGE_ARROW_LENGTH, 10

constexpr int kArrowItemHeight = 20;

class CArrowCombo {
 public:
  virtual ~CArrowCombo() = default;
  void Attach(HWND combo) { m_hWnd = combo; }
  HWND m_hWnd = nullptr;
  // Sets the item height; the dialog forwards WM_MEASUREITEM here.
  void MeasureItem(MEASUREITEMSTRUCT* item) const;
  // Paints one item; the dialog forwards WM_DRAWITEM here.
  void DrawItem(const DRAWITEMSTRUCT* item) const;

 protected:
  virtual void PaintItem(HDC dc, const RECT& r, std::uintptr_t data) const = 0;
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) const;
};

class CArrowSizeCombo : public CArrowCombo {
 public:
  struct Ratio {
    double first;   // width / LARGE_ARROW_LENGTH
    double second;  // length / LARGE_ARROW_WIDTH
  };
  CArrowSizeCombo();
  ~CArrowSizeCombo() override;
  void Fill();
  void GetSize(int* width, int* length) const;
  void SetSize(int width, int length);

  // The nine (width, length) pairs, built once.
  static const int (*SizeTable())[2];

 protected:
  void PaintItem(HDC dc, const RECT& r, std::uintptr_t data) const override;

 private:
  struct Items;
  std::unique_ptr<Items> m_items;
};

class CArrowEndCombo : public CArrowCombo {
 public:
  static constexpr int kNone = 4, kStart = 1, kEnd = 2, kBoth = 3;
  void Fill();
  int GetEnds() const;
  void SetEnds(int code);

 protected:
  void PaintItem(HDC dc, const RECT& r, std::uintptr_t data) const override;
};

class CArrowHeadCombo : public CArrowCombo {
 public:
  void Fill();
  int GetHead() const;
  void SetHead(int code);

 protected:
  void PaintItem(HDC dc, const RECT& r, std::uintptr_t data) const override;
};

// Draws the head of a horizontal or vertical arrow whose tip is tip: the
// wings lie halfWidth either side of base across the arrow. Shape 1 filled
// triangle, 2 outlined with the shaft through to the tip, 3 two strokes
// with the shaft, any other outlined. Black stock pen (and brush); the
// previous pen and brush come back. Nothing when base equals tip. 1.
int DrawArrowHead(HDC dc, POINT base, POINT tip, int halfWidth, int shape);
