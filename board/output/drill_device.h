// The NC drill output: a canvas the board's items draw into, which keeps
// the holes they drill (DrawHole) as hits of the design's tools and writes
// them as one Excellon file per drill job page. Lines, arcs and pads draw
// nothing here, except while the canvas measures.
//
// The device takes a copy of the design's tool table when it is made: the
// drill command recounts the holes and gives every drilling tool a T code
// before that (PCBDrillToolTable::Purge, PCBDesign::RebuildDrillList,
// PCBDrillToolTable::AssignMissingTCodes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/cam_settings.h"
#include "board/model/pcb_canvas.h"
#include "board/output/coordinate_format.h"

class CManagedFile;
class PCBDesign;
class PCBDrillToolTable;
class PCBJob;
class PCBJobPage;
class PCBLayerTable;
class PCBPickFilter;

// The drill output's messages (drill_output.kres; 10168 is the coordinate
// rule's, coordinate_format.kres).
enum PCBDrillOutputMessage : unsigned {
  PCB_DRILL_MSG_INVALID_CODES = 10100,    // "Invalid tool code(s) - some data will not be processed"
  PCB_DRILL_MSG_TOOLS_UNDEFINED = 10101,  // "Not all tools are defined - some data will not be processed"
  PCB_DRILL_MSG_NEGATIVE_HOLE = 10102,    // "Tried to drill hole with negative diameter."
  PCB_DRILL_MSG_INVALID_TOOL = 10103,     // "Invalid tool definition - tool code must be positive"
  PCB_DRILL_MSG_TOOL_DIAMETER = 10104,    // "Tool diameter must be positive"
  PCB_OUTPUT_MSG_OVERFLOW = 10168,        // "Numeric overflow - need to increase integer digits in Format Dialog"
};

// One hole to drill: its tool's T code and where it lies after the page
// transform.
struct PCBDrillHit {
  std::int32_t tCode = 0;
  double x = 0.0;
  double y = 0.0;
};

class PCBDrillDevice : public PCBCanvas {
 public:
  // A device over design's items with a copy of its tool table (sorted by T
  // code) and its CAM settings.
  explicit PCBDrillDevice(PCBDesign* design);
  ~PCBDrillDevice() override;

  // Writes one Excellon file of page to file: the holes of the design's
  // items that pass filter (null: all), spanning the page's first to last
  // copper layer, moved by transform. 0; -1 without a file, a transform or
  // a design, nothing written. A failed write is kept (GetWriteError).
  int WriteFile(CManagedFile* file, const PCBPlacement* transform, const PCBPickFilter* filter,
                const PCBJobPage* page, const PCBJob* job);
  // The code of the first write of the last WriteFile that failed, 0 when
  // all went through.
  int GetWriteError() const { return m_writeError; }

  // Records a hole of the file's layer span as a hit of its tool (outside
  // measure mode): 1 when recorded.
  int DrawHole(double diameter, const PCBPoint* point, const PCBLayer* first, const PCBLayer* last) override;
  // Only measured, while the canvas measures; otherwise nothing: 0.
  int DrawLine(double x1, double y1, double x2, double y2) override;
  int DrawArc(double cx, double cy, double radius, double start, double end) override;
  int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) override;

  // The device's copy of the tools, by T code.
  const PCBDrillToolTable* GetTools() const { return m_tools.get(); }
  // The hits recorded so far in this file.
  const std::vector<PCBDrillHit>& GetHits() const { return m_hits; }
  // The first and last layer number (order) of the file being written.
  int FirstLayer() const { return m_firstLayer; }
  int LastLayer() const { return m_lastLayer; }

 private:
  void Put(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  std::string Coordinate(double value);
  void FindLayerSpan(const PCBJobPage* page);
  void CollectHits(const PCBPickFilter* filter);
  void WriteHeader();
  void WriteHits();

  std::unique_ptr<PCBDrillToolTable> m_tools;
  PCBCamSettings m_cam;
  std::vector<PCBDrillHit> m_hits;
  CManagedFile* m_file = nullptr;
  PCBPlacement m_transform;
  int m_firstLayer = 0;
  int m_lastLayer = 0;
  std::int32_t m_tCode = -1;
  std::string m_x;
  std::string m_y;
  PCBCoordinateFormat m_format;
  int m_sortX = 0;
  bool m_overflowReported = false;
  bool m_invalidCodeReported = false;
  bool m_missingToolReported = false;
  int m_writeError = 0;
};

// The layers a drill run shows: the table's signal layers and its Top and
// Bottom layers (the holes the pads drill show on these).
std::vector<PCBLayer*> DrillOutputLayers(const PCBLayerTable* table);

// One drill page of job written to path by device (the layers shown as
// DrillOutputLayers gives them): written beside path and renamed into
// place, so that a failed write leaves no half-written file. The page
// transform is the job's translation, the filter the page's. 0, or the
// error: 805 when the file cannot be made, 801 when a write or the close
// failed.
int WriteDrillPage(PCBDrillDevice* device, const char* path, const PCBJob& job, const PCBJobPage& page);
