// The waveform viewer as the marker commands reach it, for tests: what it
// was sent, in order ("begin", "trace <expression>", "send", "begin
// delete", "send delete").
#pragma once

#include <string>
#include <vector>

#include "schematic/tools/zovad_traces.h"

struct CRecordingTraceViewer : IZovadViewerLink {
  void AddTrace(const ZovadTrace& trace, const char*, const char*) override { sent.push_back("trace " + trace.expression); }
  void BeginBatch() override { sent.push_back("begin"); }
  void SendBatch() override { sent.push_back("send"); }
  void BeginDeleteBatch() override { sent.push_back("begin delete"); }
  void SendDeleteBatch() override { sent.push_back("send delete"); }
  std::vector<std::string> sent;
};
