// The output device that writes a DXF drawing-interchange file. The export
// commands construct it over an open file with scale 0.01, make it the
// current output device and let the pages draw themselves.
//
// This holds the device's state and construction; the entity writing comes
// with the export commands, and until then the operations below that the
// base leaves abstract write nothing.
#pragma once

#include <memory>

#include "schematic/render/output_device.h"

class CManagedFile;

class CDxfDevice : public COutputDevice {
 public:
  // The DXF line types, by line style index.
  static constexpr const char* kLineTypes[3] = {"SOLIDLINE", "DASHEDLINE", "DOTTEDLINE"};
  static constexpr int kWhite = 7;  // DXF colour number of white / black

  // file: not owned, may be null (then nothing is written).
  CDxfDevice(CManagedFile* file, double scale);
  // Frees the clip rectangle; the file stays open.
  ~CDxfDevice() override;

  void GetPageSize(int* width, int* height) override;
  void SetDrawOrigin(int x, int y) override;
  void GetTextExtent(const char* text, int sizePercent, int angle, int* height, int* width, int* ascent,
                     int* charWidth, int* ascent2, int* descent, int* internalLeading, const CFontDesc* font,
                     bool narrowOff) override;
  int DrawText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle, bool mirrored,
               const COLORREF* background) override;
  bool DrawFontText(const char* text, int x, int y, char hAlign, char vAlign, const CFontDesc* font,
                    const CSchRect* box, const COLORREF* background) override;
  int FillTriangle(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const COLORREF* fill) override;

  CManagedFile* GetFile() const { return m_file; }
  double GetScale() const { return m_scale; }
  const char* GetLineTypeName() const { return m_lineTypeName; }
  int GetLineColourIndex() const { return m_lineColourIndex; }
  int GetFillColourIndex() const { return m_fillColourIndex; }
  bool IsHeaderPending() const { return m_headerPending; }
  const CSchRect* GetClipRect() const { return m_clip.get(); }

 protected:
  // The state the entity writing works with.
  CManagedFile* m_file;           // where the text goes; not owned
  double m_scale;                 // page units to drawing units
  double m_polylineWidth = 0.0;   // width of wide lines, drawing units before scaling
  const char* m_lineTypeName = kLineTypes[0];
  int m_lineColourIndex = kWhite;
  int m_fillColourIndex = kWhite;
  int m_verticalOffset = 0;       // of the current page inside the drawing
  int m_originX = 0;              // last SetDrawOrigin
  int m_originY = 0;
  CSchPoint m_current;            // where the last line ended
  bool m_headerPending = true;    // the file's prologue is still to be written
  std::unique_ptr<CSchRect> m_clip;  // clamps coordinates when set
};
