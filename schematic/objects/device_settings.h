// Scoped device settings for item drawing: each object changes one setting
// of an output device on request and puts the previous value back when it
// goes out of scope. Objects declared one after another restore in reverse
// order, as drawing code must leave the device as it found it.
#pragma once

#include "schematic/objects/output_device.h"

template <typename T, T (COutputDevice::*Setter)(T)>
class CScopedDeviceSetting {
 public:
  explicit CScopedDeviceSetting(COutputDevice* device) : m_device(device) {}
  CScopedDeviceSetting(COutputDevice* device, T value) : m_device(device) { Set(value); }
  ~CScopedDeviceSetting() {
    if (m_saved) (m_device->*Setter)(m_previous);
  }
  CScopedDeviceSetting(const CScopedDeviceSetting&) = delete;
  CScopedDeviceSetting& operator=(const CScopedDeviceSetting&) = delete;

  // Sets the value; the first call keeps the value to restore.
  void Set(T value) {
    T previous = (m_device->*Setter)(value);
    if (!m_saved) {
      m_previous = previous;
      m_saved = true;
    }
  }

 private:
  COutputDevice* m_device;
  T m_previous{};
  bool m_saved = false;
};

using CScopedLineColor = CScopedDeviceSetting<COLORREF, &COutputDevice::SetLineColor>;
using CScopedFillColor = CScopedDeviceSetting<COLORREF, &COutputDevice::SetFillColor>;
using CScopedLineStyle = CScopedDeviceSetting<int, &COutputDevice::SetLineStyle>;
using CScopedLineWidth = CScopedDeviceSetting<int, &COutputDevice::SetLineWidth>;
using CScopedDrawMode = CScopedDeviceSetting<int, &COutputDevice::SetDrawMode>;

// A rubber band's pen while it lives: not-xor mode with the given colour,
// width and style, each put back when it ends.
struct CScopedRubberBandPen {
  CScopedRubberBandPen(COutputDevice* device, COLORREF lineColor, int lineWidth, int lineStyle)
      : mode(device, DRAWMODE_NOT_XOR), colour(device, lineColor), width(device, lineWidth), style(device, lineStyle) {}
  CScopedDrawMode mode;
  CScopedLineColor colour;
  CScopedLineWidth width;
  CScopedLineStyle style;
};
