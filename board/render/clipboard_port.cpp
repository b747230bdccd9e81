// The installed clipboard of the canvas's cut and copy.
#include "board/render/clipboard_port.h"

namespace {
PCBClipboardPort* g_port = nullptr;
}  // namespace

PCBClipboardPort* SetClipboardPort(PCBClipboardPort* port) {
  PCBClipboardPort* before = g_port;
  g_port = port;
  return before;
}

PCBClipboardPort* GetClipboardPort() { return g_port; }
