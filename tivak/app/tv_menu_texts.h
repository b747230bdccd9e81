// String ids of the stimulus editor's menu (tivak/app/menu.kres).
#pragma once

// "Stimulus Editor": the main window's title without a library.
constexpr unsigned kTextTvProgramTitle = 8186;
// "The command \"%s\" is not available in this program."
constexpr unsigned kTextTvCommandUnavailable = 12622;
