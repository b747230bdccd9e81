// The text of a notice: the action's format message with its inserts %1 to
// %9 put in, each once (an insert's own '%' stays as it is; "%%" in the
// format is one '%').
#pragma once

#include <string>

class DME_callBackAction;

std::string ExpandInserts(const char* format, const char* const inserts[9]);
// The action's format message from the engine's string table (at most 512
// characters), its inserts put in; empty when the table has none.
std::string ReportMessage(const DME_callBackAction& action, const char* const inserts[9]);
