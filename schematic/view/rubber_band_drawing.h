// The picture of a rubber-band drag: the wires that stretch, slide or were
// made, and the crosses of new connections, composed white on black on one
// off-screen bitmap and laid over the window with one exclusive-or
// transfer. The same transfer again takes the picture away, so a mouse step
// costs one transfer to erase and one to draw, and the page underneath is
// never redrawn during the drag.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"

class COutputDevice;
class CTracker;

class CRubberBandDrawing {
 public:
  CRubberBandDrawing() = default;
  ~CRubberBandDrawing() { Release(); }
  CRubberBandDrawing(const CRubberBandDrawing&) = delete;
  CRubberBandDrawing& operator=(const CRubberBandDrawing&) = delete;

  // A bitmap as large as window's client area now; nothing without a
  // window.
  void Prepare(HWND window);
  // The window of the current output device when it is a window device.
  static HWND CurrentViewWindow();
  void Release();

  // Draws the drawn segments of trackers and the markers: device converts
  // positions to window pixels.
  void Draw(COutputDevice* device, const std::vector<CTracker*>& trackers, const std::vector<CTracker*>& markers);
  // Takes away what the last Draw showed.
  void Erase();

  HBITMAP GetBitmap() const { return m_bitmap; }
  // The area last drawn, in window pixels (right < left when empty).
  const RECT& GetDirty() const { return m_dirty; }
  bool IsDirtyEmpty() const { return m_dirty.right < m_dirty.left; }

 private:
  HBITMAP m_bitmap = nullptr;
  HWND m_window = nullptr;
  RECT m_client{0, 0, 0, 0};
  int m_width = 0;
  int m_height = 0;
  RECT m_dirty{0, 0, -1, -1};
};
