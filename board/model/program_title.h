// The board editor's title (save_prompts.kres), the caption of the boxes
// the board code shows.
#pragma once

inline constexpr unsigned kBoardProgramTitle = 27000;
