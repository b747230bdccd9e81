// What the printing tests share: a desktop and a print folder of the
// test's own, the virtual printer as the program's printer (its default
// records, as an application object hands them out), the status line's
// texts recorded, and a board file read into a design with its own layer
// table.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/main_layer_boxes.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/printer_info.h"
#include "platform/testing/testdir.h"

namespace print_test_support {

// The status line as the printing shows it: every text in order.
class RecordingStatusLine : public PCBMainLayerBoxes {
 public:
  int ShowStatusText(const char* text) override {
    texts.emplace_back(text != nullptr ? text : "");
    return 1;
  }
  std::vector<std::string> texts;
};

// A board file read whole, as the editor reads it.
struct LoadedBoard {
  LoadedBoard();
  // 0, or the reader's error.
  int Read(const std::string& path);
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

// The virtual printer's geometry as its information context gives it
// (GetDeviceCaps): paper in millimetres (HORZSIZE, VERTSIZE), printable
// pixels (HORZRES, VERTRES), dots per inch (LOGPIXELSX); zeros when no
// context could be made.
struct PrinterGeometry {
  int paperMm[2] = {0, 0};
  int pixels[2] = {0, 0};
  int dpi = 0;
};
PrinterGeometry ReadPrinterGeometry();

// The example board cam-demo.tza made 12 inches wide (a line of its
// outline layer from (3, 0) to (12, 0) after its bottom edge), written to
// dir's work/wide.tza: its path.
std::string WriteWideCamDemo(const kstv::testing::TestDir& dir);

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The examples' board of that file name.
  static std::string Example(const std::string& name);

  kstv::testing::TestDir dir_;
  RecordingStatusLine status_;

 private:
  PCBMainLayerBoxes* previousBoxes_ = nullptr;
  PrinterDefaultsSource previousSource_ = nullptr;
};

}  // namespace print_test_support
