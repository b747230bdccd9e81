// Stimulus lists: the text the get-stimulus dialog answers, command files
// carry and the display-state block writes. Tokens come in pairs: a name
// token and a kind word. The name token is NAME, optionally a bracket with
// one number n (a bus of width n) or two numbers a and b joined by '-' or
// ':' (width |a - b| + 1), optionally "=" and an initial value. The kind
// word (a keyword of the kinds table, any case) gives the family the name is
// looked up in; without one both families are searched.
#pragma once

#include <string>

class busValue;
class stimBase;
class stimLibrary;

// Answers of parseStimulusToken.
constexpr int kStimTokenFound = 1;
constexpr int kStimTokenNotFound = 0;
constexpr int kStimTokenWidthDiffers = -1;  // found: a digital stimulus of another width
constexpr int kStimTokenEmpty = -2;

// Takes the first pair off list (the rest moves to the front; list is empty
// after the last pair) and looks its name up in library. name (when given)
// gets the name, stimulus the live stimulus found (or null), kind the kind
// word's number (0 without one), width the bracket width (0 without a
// bracket), initial (when given) the "=" value parsed at that width. A
// bracket width outside 1 to 255 is reported (8049) and not used.
int parseStimulusToken(stimLibrary& library, std::string& list, std::string* name, stimBase** stimulus, int* kind,
                       int* width, busValue* initial);
