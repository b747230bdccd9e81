// The output devices of windows on the screen. CWindowDevice draws into an
// edit window: it takes its context from the paint being served or from the
// window, nests drawing passes, zooms and scrolls with an overscroll margin
// (the view may move left of and above the page origin by up to the margin
// while window coordinates stay non-negative: the drawing is shifted
// instead), pans near the edges, draws the grid through two one-pixel
// strips, copies a part of the window to the clipboard as a bitmap and
// draws selection handles. CPreviewDevice draws into a context its owner
// (a dialog's picture control, at each of its drawing requests) hands it.
//
// On displays with a palette all window devices share one palette that
// grows by every new colour; this platform's display has none (it reports
// no RC_PALETTE), so that bookkeeping stays idle there.
#pragma once

#include <vector>

#include "platform/window/window.h"
#include "schematic/render/gdi_device.h"

class CWindowDevice : public CGdiDevice {
 public:
  explicit CWindowDevice(HWND window);
  ~CWindowDevice() override;

  // With a context: the client rectangle in page units.
  void GetView(CSchPoint* origin, CSchPoint* extent) override;
  // The display's size in millimetres.
  void GetPageSize(int* width, int* height) override;
  // A new letter rescales the extent by ScaleLength; a new scale by old /
  // new. 1.
  int SetUnits(int unit, int scale) override;
  // mode 0: the paint record given as context (or a paint begun here);
  // mode 1: the context given (or the window's own). A pass begun while
  // another is open saves the other's context, which EndDocument gives
  // back. Kind 0 hands back the paint rectangle in page units. False when
  // no context could be had.
  bool BeginDocument(int mode, CSchRect* paintRect, void* context) override;
  // Releases (release set) and ends the pass; invalidate repaints the
  // window. 0, 1 when no pass was open.
  int EndDocument(int release, int invalidate) override;
  // Refused when the window extent would come to 9 units or less; with a
  // centre the view is centred on it (overscroll taking what lies left of
  // or above 0).
  void Zoom(int step, const CSchPoint* centre) override;
  // Moves the view by a third of itself when point lies in an edge zone:
  // true when it moved.
  bool AutoPan(const CSchPoint* point) override;
  // Scrolls by (dx, dy); the left and top stop at the overscroll margin,
  // the right and bottom at 32700.
  void Scroll(int dx, int dy) override;
  // No overscroll either: nothing of the page is shifted.
  void ResetView(int zoom) override;
  // Fills rect (null: the client area) with the background colour and
  // draws the grid on it.
  int EraseBackground(const CSchRect* rect) override;
  void DeviceToLogical(CSchPoint* point) override;
  void LogicalToDevice(CSchPoint* point) override;
  // (x, y) becomes the overscroll margin.
  void SetDrawOrigin(int x, int y) override;
  // Grid dots in the grid colour at every GRIDSIZE step of rect (null: the
  // client area), only when GRIDON is on and the zoom exceeds 500 / GRIDSIZE.
  int DrawGrid(const CSchRect* rect) override;
  // rect (page units) as a bitmap on the clipboard: false when the
  // clipboard could not be opened, emptied or closed.
  bool CopyToClipboard(const CSchRect* rect) override;
  void Invalidate(const CSchRect* rect, bool erase) override;
  void Update() override;
  bool PaintBackgroundOnDC(HDC dc, const CSchRect& rect) override;
  // A width x height pixel square centred on point, outlined with the pen
  // and filled with the brush; nothing outside the visible window.
  int DrawHandle(const CSchPoint& point, int width, int height) override;
  void SelectPen() override;
  void SelectBrush() override;
  // The client rectangle's right and bottom.
  void GetClientSize(int* width, int* height) override;

  HWND GetWindow() const { return m_window; }
  CSchPoint GetOverscroll() const { return m_overscroll; }
  CSchPoint GetOverscrollMargin() const { return m_overscrollMargin; }
  CSchPoint GetOrigin() const { return m_origin; }
  CSchPoint GetExtent() const { return m_extent; }
  // How many window devices exist (the shared palette lives while any does).
  static int GetDeviceCount();

 protected:
  struct SavedContext {
    HDC dc;
    int kind;
    bool ownPaint;
    PAINTSTRUCT paint;
  };

  // The zoom and window extent of a zoom step: false (nothing changed)
  // without a context, when zooming out at 10 %, or when the extent would
  // come to 9 units or less.
  bool StepZoom(int step);
  // A context of the window for a moment, when the device holds none.
  HDC TemporaryContext();
  void ReleaseTemporaryContext(HDC dc);
  // A point through the context's mapping (a temporary context has none).
  void ConvertPoint(CSchPoint* point, bool toDevice);
  // The client rectangle in page units.
  CSchRect ClientRectLogical();
  // The drawing shift of the overscroll: min(-overscroll, margin) per axis.
  void ShiftForOverscroll();
  // Creates the shared palette or selects and realises it (palette
  // displays only).
  void PreparePalette();
  // Pen and brush on palette displays.
  void SelectPalettePen();
  void SelectPaletteBrush();

  HWND m_window;                  // not owned
  PAINTSTRUCT m_paint{};          // the paint being served
  int m_contextKind = 0;          // 0 paint, 1 window or caller's
  bool m_ownPaint = false;        // the paint was begun here
  std::vector<SavedContext> m_savedContexts;
  CSchPoint m_overscroll;         // <= 0, page units left of / above 0
  CSchPoint m_overscrollMargin;   // largest overscroll shown as a shift
};

class CPreviewDevice : public CWindowDevice {
 public:
  explicit CPreviewDevice(HWND window);
  ~CPreviewDevice() override;

  // The owner's context (a null one is ignored).
  void SetDC(HDC dc);
  // False without a context; otherwise fresh drawing objects and state.
  bool BeginDocument(int mode, CSchRect* paintRect, void* context) override;
  // Forgets the context (the owner keeps it). 0.
  int EndDocument(int release, int invalidate) override;
  // The zoom step without overscroll; a centre centres the view.
  void Zoom(int step, const CSchPoint* centre) override;
  // The page rectangle from origin to corner becomes the window and fills
  // the client area (isotropic: the whole rectangle shows, from the
  // top-left corner): a dialog's picture shows all of what it draws,
  // whatever the control's size. 1; 0 without a context or for an empty
  // rectangle, which change nothing.
  int SetPageRect(const CSchPoint* origin, const CSchPoint* corner) override;
};
