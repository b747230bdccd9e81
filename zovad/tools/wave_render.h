// The drawing of kstv-wave render (in wave_tool.cpp), for the subcommands
// that draw what they computed.
#pragma once

#include <string>
#include <vector>

// Columns (the first the x values, each further one a trace) drawn as one
// plot in a window of 800 x 600 titled title, saved as PNG to pngPath
// (when not empty); with screen the window stays on the screen until it is
// closed ("shown" is printed first). 0 done, 1 the plot could not be made,
// 2 no window or the PNG could not be written.
int RenderColumns(const std::vector<std::string>& names, const std::vector<std::vector<double>>& columns,
                  const std::string& title, const std::string& pngPath, bool logX, bool logY, bool screen);

// Says "shown" on standard output and runs the message loop until the
// program's windows are closed (a screen run of kstv-wave).
void ShowUntilClosed();
