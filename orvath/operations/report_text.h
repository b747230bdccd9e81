// The text of a notice: the action's format message with its inserts %1 to
// %9 put in, each once (an insert's own '%' stays as it is; "%%" in the
// format is one '%').
#pragma once

#include <string>

std::string ExpandInserts(const char* format, const char* const inserts[9]);
