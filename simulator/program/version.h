// The program's name and release, as the listing's title blocks, the
// window's caption, the message boxes, the About box, the hub and the
// waveform data files show them.
#pragma once

inline constexpr char kProgramWord[] = "Sorvan";    // window and message box captions
inline constexpr char kProgramName[] = "SorvanAD";  // the program as the hub and the title blocks know it
inline constexpr char kDataSourceName[] = "SORVAN"; // the source named in a text data file
inline constexpr char kReleaseNumber[] = "8.0";
inline constexpr char kReleaseDate[] = "July 1997";
