// The DXF output device: construction and state.
#include "schematic/render/dxf_device.h"

CDxfDevice::CDxfDevice(CManagedFile* file, double scale) : m_file(file), m_scale(scale) {}

CDxfDevice::~CDxfDevice() = default;

void CDxfDevice::GetPageSize(int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
}

void CDxfDevice::SetDrawOrigin(int, int) {}

void CDxfDevice::GetTextExtent(const char*, int, int, int* height, int* width, int* ascent, int* charWidth,
                               int* ascent2, int* descent, int* internalLeading, const CFontDesc*, bool) {
  for (int* out : {height, width, ascent, charWidth, ascent2, descent, internalLeading}) {
    if (out) *out = 0;
  }
}

int CDxfDevice::DrawText(const char*, int, int, int, char, char, int, bool, const COLORREF*) { return 0; }

bool CDxfDevice::DrawFontText(const char*, int, int, char, char, const CFontDesc*, const CSchRect*,
                              const COLORREF*) {
  return false;
}

int CDxfDevice::FillTriangle(const CSchPoint&, const CSchPoint&, const CSchPoint&, const COLORREF*) { return 0; }
