// A net's connections drawn by their routed state, and the pins they end
// on entered into a pin set.
#include <cstdint>

#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_item.h"
#include "board/model/pin_set.h"

namespace {

// Sets the canvas's highlight state for one run of draws and puts the one
// it had back afterwards.
class HighlightState {
 public:
  HighlightState(PCBCanvas* canvas, int on) : m_canvas(canvas), m_was(canvas->highlightOnly) {
    m_canvas->highlightOnly = on;
  }
  ~HighlightState() { m_canvas->highlightOnly = m_was; }
  HighlightState(const HighlightState&) = delete;
  HighlightState& operator=(const HighlightState&) = delete;

 private:
  PCBCanvas* m_canvas;
  int m_was;
};

// Draw of every connection whose routed state is routed (shown 0) or
// unrouted (shown 1) with the canvas in highlight state highlight: the
// number drawn.
int DrawByState(ConnectionIter* list, PCBCanvas* canvas, bool routed, int highlight) {
  if (canvas == nullptr) return 0;
  HighlightState state(canvas, highlight);
  int drawn = 0;
  for (CPtrDListNode* node = list->Items()->GetHead(); node != nullptr; node = node->next) {
    auto* connection = static_cast<PCBConnection*>(node->data);
    if ((connection->shown == 0) != routed) continue;
    if (connection->Draw(canvas, nullptr) != 0) ++drawn;
  }
  return drawn;
}

}  // namespace

template <>
int ConnectionIter::DrawRouted(PCBCanvas* canvas) {
  return DrawByState(this, canvas, true, 0);
}

template <>
int ConnectionIter::DrawUnrouted(PCBCanvas* canvas, int plain) {
  return DrawByState(this, canvas, false, plain ? 0 : 1);
}

template <>
void ConnectionIter::RegisterEndPins(PCBPinSet* pins) {
  if (pins == nullptr) return;
  for (CPtrDListNode* node = m_items->GetHead(); node != nullptr; node = node->next) {
    PCBConnection* connection = MemberOf(node);
    pins->Enter(connection->pinId1, connection->pin1, connection->end1Flags & PCB_SELECTED);
    pins->Enter(connection->pinId2, connection->pin2, connection->end2Flags & PCB_SELECTED);
  }
}

int PCBNet::DrawRoutedConnections(PCBCanvas* canvas) {
  return m_connections != nullptr ? m_connections->DrawRouted(canvas) : 0;
}

int PCBNet::DrawUnroutedConnections(PCBCanvas* canvas, int plain) {
  return m_connections != nullptr ? m_connections->DrawUnrouted(canvas, plain) : 0;
}

void PCBNet::RegisterEndPins(PCBPinSet* pins) {
  if (m_connections != nullptr) m_connections->RegisterEndPins(pins);
}
