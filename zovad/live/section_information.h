// What a double-click on a trace tells about where its data came from (the
// "Section Information" box): the simulation runs (sections) its compiled
// code reads, their data files with their descriptions, temperature, time
// of the run and number of points.
#pragma once

#include <string>
#include <vector>

class DUzavuZer;
struct PlotTrace;
struct DigitalTrace;

// The distinct sections (indexes into the document's sections) that the
// trace's code reads, in order of first use.
std::vector<int> TraceSections(const DUzavuZer& document, const PlotTrace& trace);
// The same for a digital trace: the sections of the digital signals its
// program reads.
std::vector<int> DigitalTraceSections(const DUzavuZer& document, const DigitalTrace& trace);

// The box's text: name (none: null or empty) first, then the runs and
// their files; displayedPoints is the number of x points the plot shows.
std::string SectionInformationText(const DUzavuZer& document, const PlotTrace& trace, const char* name,
                                   int displayedPoints);
std::string SectionInformationText(const DUzavuZer& document, const DigitalTrace& trace, int displayedPoints);
// The text over the sections a trace reads (in order of first use).
std::string SectionInformationText(const DUzavuZer& document, const std::vector<int>& sections, const char* name,
                                   int displayedPoints);
