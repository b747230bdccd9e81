// The busy indicator seam and the busy scope.
#include "schematic/objects/busy_indicator.h"

namespace {
CNoBusyIndicator g_noBusyIndicator;
IBusyIndicator* g_busyIndicator = nullptr;
}  // namespace

IBusyIndicator* SetBusyIndicator(IBusyIndicator* indicator) {
  IBusyIndicator* previous = g_busyIndicator;
  g_busyIndicator = indicator;
  return previous;
}
IBusyIndicator* GetBusyIndicator() { return g_busyIndicator ? g_busyIndicator : &g_noBusyIndicator; }

// The members are initialised in the order the class declares them, so m_indicator is set before
// Begin is called on it. The destructor uses that stored pointer, whatever SetBusyIndicator has
// installed since.
CBusyScope::CBusyScope(BusyPointer pointer)
    : m_indicator(GetBusyIndicator()), m_pointer(pointer), m_token(m_indicator->Begin(pointer)) {}

CBusyScope::~CBusyScope() { m_indicator->End(m_pointer, m_token); }
