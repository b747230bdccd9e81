// The scratch folder of a benchmark that runs the suite's programs: made
// fresh under /tmp, made the current folder, and named as the programs'
// settings and desktop folder so that no run touches the user's own; and
// where the programs under test are (build/bin beside build/bench).
#pragma once

#include <filesystem>
#include <vector>

// Makes /tmp/<prefix>-XXXXXX, enters it and points KSTV_WINDIR, KSTV_DESKTOP
// (its "desktop" subfolder) and KSTV_DISPLAY ("headless") at it; answers
// the folder, or an empty path when it could not be made.
std::filesystem::path EnterBenchWorkFolder(const char* prefix);

// Leaves the folder and removes it with all in it.
void RemoveBenchWorkFolder(const std::filesystem::path& folder);

// build/bin/sorvanad beside the build/bench folder of this program.
std::filesystem::path SorvanadBesideBench();

// The PDF files (".pdf") in folder, in directory order: what the virtual
// PDF printer wrote there.
std::vector<std::filesystem::path> PdfFilesIn(const std::filesystem::path& folder);
