// The editing code's links to the waveform viewer and the board editor,
// made over the program's CLaunchTools: marker traces go into its viewer
// scripts, cross-probe picks into its board selection batches.
#pragma once

#include "schematic/links/launch_tools.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/tools/zovad_traces.h"

class CEditorLinks : public IZovadViewerLink, public CSchEditController::BoardSelectLink {
 public:
  explicit CEditorLinks(CLaunchTools& tools) : m_tools(tools) {}

  // A marker's trace: the viewer's data file of a design is the design's
  // path with the extension "dat"; a display name rides as the trace's
  // suffix. Inside a batch of deletions the trace is deleted instead.
  void AddTrace(const ZovadTrace& trace, const char* designFile, const char* netName) override;
  void BeginBatch() override {
    m_deleting = false;
    m_tools.BeginTraceBatch();
  }
  void SendBatch() override { m_tools.EndTraceBatch(); }
  void BeginDeleteBatch() override {
    m_deleting = true;
    m_tools.BeginDeleteBatch();
  }
  void SendDeleteBatch() override {
    m_deleting = false;
    m_tools.EndDeleteBatch();
  }

  void Begin(const char* designName) override { m_tools.BeginBoardSelection(designName); }
  void Add(const char* name) override { m_tools.AddBoardSelection(name); }
  void Send() override { m_tools.EndBoardSelection(); }

  // Installs both links (Install(false): takes them out again, when they
  // are still this object).
  void Install(bool on);

 private:
  CLaunchTools& m_tools;
  bool m_deleting = false;
};
