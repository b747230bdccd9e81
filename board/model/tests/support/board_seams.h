// Doubles of the board model's seams to the editor (pcb_canvas.h,
// pcb_units.h, main_layer_boxes.h): each records what the model asked of
// it and answers as a board window would. BoardSeams installs all three
// for its lifetime and restores what was installed before.
#pragma once

#include <string>
#include <vector>

#include "board/model/main_layer_boxes.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_units.h"

// A canvas that draws into a log: one line per primitive, in order.
class RecordingCanvas : public PCBCanvas {
 public:
  std::vector<std::string> log;
  // The layer whose texts show as placeholders (null: none).
  const PCBLayer* placeholderLayer = nullptr;

  int ShowsTextsAsPlaceholders(const PCBLayer* layer) override;
  int DrawPlaceholder(const PCBPlacement* placement, PCBItem* item) override;
  int DrawLine(double x1, double y1, double x2, double y2) override;
  void BeginLines() override;
  int DrawArc(double cx, double cy, double radius, double start, double end) override;
  int DrawCircle(double cx, double cy, double radius) override;
  void CreatePen() override;
  int DrawItem(PCBItem* item) override;
  int RedrawAll() override;
};

// Units in mils: "12.5mil"; a text parses as a bare number of mils.
class MilUnits : public PCBUnits {
 public:
  int FormatLength(double inches, char* buffer, int size) override;
  double ParseLength(const char* text) override;
};

// Layer boxes that keep the one entry each was given.
class RecordingLayerBoxes : public PCBMainLayerBoxes {
 public:
  std::string layer = "<none>";
  std::string pair = "<none>";
  int ShowCurrentLayer(const char* name) override;
  int ShowCurrentPair(const char* text) override;
  std::string style = "<none>";
  std::string grid = "<none>";
  int ShowCurrentStyle(const char* name) override;
  int ShowCurrentGrid(const char* text) override;
  // Every status-line text, in order.
  std::vector<std::string> status;
  int ShowStatusText(const char* text) override;
};

class BoardSeams {
 public:
  BoardSeams();
  ~BoardSeams();
  BoardSeams(const BoardSeams&) = delete;
  BoardSeams& operator=(const BoardSeams&) = delete;

  RecordingCanvas canvas;
  MilUnits units;
  RecordingLayerBoxes boxes;

 private:
  PCBCanvas* m_canvas;
  PCBUnits* m_units;
  PCBMainLayerBoxes* m_boxes;
};
