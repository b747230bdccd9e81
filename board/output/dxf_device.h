// The DXF output of a board: chosen layers written into one drawing-
// interchange file for mechanical drawing programs.
//
// PCBDxfDevice is a canvas the board's items draw themselves into, layer by
// layer, as they draw on the screen; every line, arc, pad and text becomes
// DXF entities. Each board layer becomes a DXF layer named "%02i_%s" after
// its number in the stack and its name. Widths become polyline widths, so
// traces and pads keep their copper outline; rounded line ends are written
// as inserts of one block, as separate discs or not at all ("DXFLineEnds"),
// texts as TEXT entities or as their strokes ("DXFTextOut"). Lengths are
// inches on the board; every entity's x, y, width and text height is
// multiplied by the device's scale (DXF units per inch), the header's
// values are not.
//
// Writing stops at nothing: a failed write is kept (the first one) and
// answered at the end, so that the caller never takes a truncated file for
// a whole one. WriteDxfFile is the one entry the commands call: it writes
// beside the final file and renames the result into place only when every
// write and the close succeeded.
#pragma once

#include <string>
#include <vector>

#include "board/model/pcb_canvas.h"

class CManagedFile;
class PCBLayer;
class PCBLayerTable;

// The device's message (dxf.kres).
enum PCBDxfMessage : unsigned {
  // "DXF output: Drill hole too large for pad. Pad will be output as an
  // outline."
  BOARD_MSG_DXF_HOLE_TOO_LARGE = 10354,
};

class PCBDxfDevice : public PCBCanvas {
 public:
  // The block every rounded line end inserts.
  static constexpr const char* kLineEndBlock = "TRAZELON_LINE_END";

  // A device over view's design (view null, or without a design: nothing
  // is drawn), scale 1, elevation 0 and off; it is an output device.
  explicit PCBDxfDevice(PCBCanvas* view);
  ~PCBDxfDevice() override;

  // The whole file into file: header, tables (of layers), blocks, then the
  // entities of each of layers in its order, each drawn alone; with
  // elevation on, a layer's entities lie at z = (layers.size() - its
  // number) * 0.001. -1 without a file; else 0, or the code of the first
  // write that failed (801, 803, 809).
  int WriteFile(CManagedFile* file, const std::vector<PCBLayer*>& layers, int elevationOn);

  // The name the header line gives the file (empty: the file's own name),
  // for a file written beside its final name.
  void SetShownName(const char* name) { m_shownName = name != nullptr ? name : ""; }

  // DXF units per inch (1 / the length of one DXF unit in inches).
  double dxfScale = 1.0;
  // The z value of every entity while elevationOn is set.
  double elevation = 0.0;
  int elevationOn = 0;

  // The canvas operations: entities on the current DXF layer; in measure
  // mode the base's measuring, nothing written. Without a file nothing is
  // written and 0 answered.
  int DrawLine(double x1, double y1, double x2, double y2) override;
  int DrawArc(double cx, double cy, double radius, double start, double end) override;
  int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) override;
  // 0 when "DXFTextOut" is "lines" (texts then draw their strokes) or no
  // file is being written, else 1.
  int TextAsEntities() override;
  int DrawText(PCBItem* item, const PCBTextRun* run) override;

  // The writers the operations are made of (all write nothing without a
  // file). Points and widths are board inches.
  void WriteHeader();
  void WriteTables(const std::vector<PCBLayer*>& layers);
  void WriteBlocks();
  void BeginPolyline(int closed);
  // A vertex; a width above 0 is written as start and end width, a bulge
  // (tangent of a quarter of the arc's sweep to the next vertex) when not 0.
  void WriteVertex(double x, double y, double width, double bulge);
  void EndPolyline();
  // A circle as a closed polyline of two half-circle vertices.
  void WriteCircle(double h, double k, double radius, double width);
  // The rounded end of a line of width at (x, y), as "DXFLineEnds" says.
  void WriteLineEnd(double x, double y, double width);
  // An arc with its width and line ends (a full circle when the sweep is 0
  // or 360).
  void WriteArc(double cx, double cy, double radius, double start, double end, double width);
  void WriteText(const char* text, double x, double y, double height, double angle, int generation);
  // The pad writers at centre: 1, or 0 when the hole is larger than the
  // pad (the pad is then written as outlines).
  int WriteRoundPad(const PCBPadRecord& pad, const PCBPoint& centre);
  int WriteOvalPad(const PCBPadRecord& pad, const PCBPoint& centre);
  int WriteSquarePad(const PCBPadRecord& pad, const PCBPoint& centre);
  int WriteRectangularPad(const PCBPadRecord& pad, const PCBPoint& centre);
  void WriteThermalSpokes(const PCBPadRecord& pad, const PCBPoint& centre);

  // The DXF layer name of a board layer: "%02i_%s" of its number and name.
  static std::string LayerName(const PCBLayer* layer);
  // The DXF layer entities are written on now.
  const std::string& GetLayerName() const { return m_layerName; }
  void SetLayerName(const std::string& name) { m_layerName = name; }
  // 0, or the code of the first write that failed.
  int GetWriteError() const { return m_writeError; }

 private:
  // Writes formatted text; the first failure is kept.
  void Put(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  // The z line of an entity: the elevation while it is on, else 0.
  void PutZ();
  // A polyline through count points turned by angle about centre, every
  // vertex of width, bulges[i] on point i (null: none).
  void WritePolygon(const PCBPoint& centre, double angle, const PCBPoint* points, int count, int closed,
                    double width, const double* bulges);
  // The extents of what the design draws now, as the view shows it.
  PCBRect DesignExtents();
  PCBLayerTable* Layers() const;

  CManagedFile* m_file = nullptr;
  std::string m_layerName;
  std::string m_shownName;
  int m_writeError = 0;
};

// The length of one DXF unit in inches: count units of "inch", "mil", "cm"
// or "mm" (letter case ignored); 0 for another unit text.
double DxfUnitInches(const char* unit, double count);

// Writes layers of view's design as a DXF file at path (DXF units per inch:
// scale, elevation as WriteFile has it). The file is written beside path
// and takes its place only when whole. 0, or the string-table id of the
// failure (805 when it cannot be made, 801, 803, 809 for a failed write or
// close): the caller reports it with the path.
int WriteDxfFile(PCBCanvas* view, const std::vector<PCBLayer*>& layers, const char* path, double scale,
                 int elevationOn);
