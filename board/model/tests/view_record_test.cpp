// The environment's view record: its lines read (errors 10317 and 10319
// with the line reported, the line that ends the record answered), written
// back in the record's order, and handed to and taken from the canvas the
// board is read and written for. Expected texts by hand from the record's
// line formats ("%s %g %g %g", "%s %d %d %d").
#include "board/model/view_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace view_record_test {

struct ReadResult {
  std::string next;  // the line answered, "<eof>" for none
  int code = 0;
};

ReadResult ReadView(PCBViewSettings* view, const std::string& text) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", text);
  CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
  char line[256];
  int readCode = 0;
  char* first = file.ReadLine(line, sizeof line, &readCode);
  ReadResult result;
  char* next = view->Read(&file, first, sizeof line, &result.code);
  result.next = next != nullptr ? next : "<eof>";
  return result;
}

TEST(ViewRecord, ReadsTheAreaColoursAndStyleUpToTheNextRecord) {
  struct Case {
    const char* text;
    int code;
    const char* next;
    const char* report;  // the message and the line reported, "|" between; "" for none
    double centreX, centreY, width;
    int backgroundGiven, backgroundRed;
    int passes, style, last;
    int area;  // 1 when the view line gave the area
  };
  const Case cases[] = {
      {"view 1.5 -2 3.25\nbackgrRGB 0 0 64\nhiliteRGB 255 255 0\nselectRGB 255 0 255\nsnapgrRGB 128 128 128\n"
       "repaintStyle - outline formal\n*Layers\n",
       0, "*Layers", "", 1.5, -2, 3.25, 1, 0, 2, 2, 0, 1},
      // No repaintStyle line: onePass, fill, the current layer last.
      {"view 0 0 1\nbackgrRGB 300 1 2\nselFilter x\n", 0, "selFilter x", "", 0, 0, 1, 1, 300, 1, 1, 1, 1},
      // The colour lines are optional and the record ends at any other word.
      {"view 1 2 3\n@traceStyles\n", 0, "@traceStyles", "", 1, 2, 3, 0, 0, 1, 1, 1, 1},
      {"view 1 2 3\n", 0, "<eof>", "", 1, 2, 3, 0, 0, 1, 1, 1, 1},
      // Errors: the line is reported and the next one answered.
      {"view 1 2\nbackgrRGB 1 2 3\n", 10319, "backgrRGB 1 2 3", "view : syntax error: |view 1 2", 0, 0, 0, 0, 0,
       1, 1, 1, 0},
      {"view 1 2 3\nbackgrRGB 7 8\nhiliteRGB 1 1 1\n", 10319, "hiliteRGB 1 1 1",
       "view : syntax error: |backgrRGB 7 8", 1, 2, 3, 0, 0, 1, 1, 1, 1},
      // A repaintStyle line with keyword and flags only keeps the styles'
      // defaults and is still an error; the record ends after it.
      {"view 1 2 3\nrepaintStyle -\nbackgrRGB 9 9 9\n", 10317, "backgrRGB 9 9 9",
       "repaintStyle : syntax error: |repaintStyle -", 1, 2, 3, 0, 0, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KeptBoardReports reports;
    PCBViewSettings view;
    const ReadResult r = ReadView(&view, c.text);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.next, c.next);
    if (c.report[0] == '\0') {
      EXPECT_TRUE(reports.client.Texts().empty());
    } else {
      ASSERT_EQ(reports.client.Texts().size(), 1u);
      const std::string report = c.report;
      const std::string& told = reports.client.Texts()[0];
      EXPECT_EQ(told.find(report.substr(0, report.find('|'))), 0u) << told;
      EXPECT_NE(told.find(report.substr(report.find('|') + 1)), std::string::npos) << told;
    }
    EXPECT_EQ(view.centreX, c.centreX);
    EXPECT_EQ(view.centreY, c.centreY);
    EXPECT_EQ(view.width, c.width);
    EXPECT_EQ(view.coloursGiven[PCB_VIEW_BACKGROUND], c.backgroundGiven);
    EXPECT_EQ(view.colours[PCB_VIEW_BACKGROUND].red, c.backgroundRed);
    EXPECT_EQ(view.repaintStyle.passes, c.passes);
    EXPECT_EQ(view.repaintStyle.style, c.style);
    EXPECT_EQ(view.repaintStyle.currentLayerLast, c.last);
    EXPECT_EQ(view.areaGiven, c.area);
  }
}

TEST(ViewRecord, WritesTheSixLinesInOrder) {
  kstv::testing::TestDir dir;
  PCBViewSettings view;
  view.centreX = 1.25;
  view.centreY = -0.5;
  view.width = 4;
  view.colours[PCB_VIEW_BACKGROUND] = {0, 0, 64};
  view.colours[PCB_VIEW_SNAP_GRID] = {300, 2, 3};
  view.repaintStyle = PCBRepaintStyle{PCB_PASSES_FORMAL, PCB_STYLE_FILL, 1};
  {
    CManagedFile out(CPathName(dir.win("work/v.txt").c_str()), "wb");
    EXPECT_EQ(view.Write(&out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  const std::string text = dir.read("work/v.txt");
  EXPECT_EQ(text,
            "view 1.25 -0.5 4\nbackgrRGB 0 0 64\nhiliteRGB 0 0 0\nselectRGB 0 0 0\nsnapgrRGB 300 2 3\n"
            "repaintStyle c fill formal\n");
  // Read back alike.
  PCBViewSettings back;
  EXPECT_EQ(ReadView(&back, text + "*Layers\n").code, 0);
  EXPECT_EQ(back.centreX, 1.25);
  EXPECT_EQ(back.colours[PCB_VIEW_SNAP_GRID].red, 300);
  EXPECT_EQ(back.repaintStyle.passes, PCB_PASSES_FORMAL);
  // No file, or one that takes nothing.
  EXPECT_EQ(view.Write(nullptr), -1);
  CManagedFile failed(CPathName(dir.win("missing/v.txt").c_str()), "wb");
  EXPECT_EQ(view.Write(&failed), 1);
}

// A canvas that keeps what the environment hands it and gives a view of
// its own, as a board window does.
class ViewCanvas : public PCBCanvas {
 public:
  void ApplyViewSettings(const PCBViewSettings& settings) override {
    applied.push_back(settings);
  }
  int StoreViewSettings(PCBViewSettings* out) override {
    out->centreX = 7;
    out->width = 2;
    return 1;
  }
  std::vector<PCBViewSettings> applied;
};

TEST(ViewRecord, TheEnvironmentHandsTheRecordToItsCanvasAndBack) {
  kstv::testing::TestDir dir;
  const std::string record = "*Environment\nview 1 2 3\nbackgrRGB 0 0 64\n*Layers\n";
  dir.write("work/in.tza", record);
  PCBDesign design;
  PCBEnvironment& env = design.GetEnvironment();
  ViewCanvas canvas;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.canvas = &canvas;
  {
    CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    int status = 0;
    char* next = env.ReadEnvironmentRecord(&ctx, &file, first, sizeof line, &status);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "*Layers");
    EXPECT_EQ(status, 0);
  }
  ASSERT_EQ(canvas.applied.size(), 1u);
  EXPECT_EQ(canvas.applied[0].width, 3.0);
  EXPECT_EQ(canvas.applied[0].colours[PCB_VIEW_BACKGROUND].blue, 64);
  // Written for the window: its view; written without one (the base canvas
  // has none): the record as the window left it.
  auto written = [&](PCBItemContext* context) {
    {
      CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(env.WriteEnvironmentRecord(context, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    const std::string text = dir.read("work/out.tza");
    const std::size_t at = text.find("view ");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  EXPECT_EQ(written(&ctx), "view 7 2 2");
  PCBCanvas bare;
  PCBItemContext plain;
  plain.design = &design;
  plain.canvas = &bare;
  EXPECT_EQ(written(&plain), "view 7 2 2");
  // A board without a view record and without a window writes none.
  PCBDesign fresh;
  PCBItemContext freshCtx;
  freshCtx.design = &fresh;
  {
    CManagedFile out(CPathName(dir.win("work/fresh.tza").c_str()), "wb");
    EXPECT_EQ(fresh.GetEnvironment().WriteEnvironmentRecord(&freshCtx, &out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(dir.read("work/fresh.tza").find("view "), std::string::npos);

  // A view line without its width gives the window no area and leaves no
  // record to write back without a window.
  dir.write("work/bad.tza", "*Environment\nview 1 2\nbackgrRGB 0 0 64\n*Layers\n");
  PCBDesign bad;
  ViewCanvas badCanvas;
  PCBItemContext badCtx;
  badCtx.design = &bad;
  badCtx.canvas = &badCanvas;
  {
    CManagedFile file(CPathName(dir.win("work/bad.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    int status = 0;
    bad.GetEnvironment().ReadEnvironmentRecord(&badCtx, &file, first, sizeof line, &status);
    EXPECT_EQ(status, BOARD_MSG_VIEW_SYNTAX);
  }
  ASSERT_EQ(badCanvas.applied.size(), 1u);
  EXPECT_EQ(badCanvas.applied[0].areaGiven, 0);
  EXPECT_EQ(bad.GetEnvironment().HasViewSettings(), 0);
  badCtx.canvas = &bare;
  {
    CManagedFile out(CPathName(dir.win("work/bad_out.tza").c_str()), "wb");
    EXPECT_EQ(bad.GetEnvironment().WriteEnvironmentRecord(&badCtx, &out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(dir.read("work/bad_out.tza").find("view "), std::string::npos);
}

}  // namespace view_record_test
