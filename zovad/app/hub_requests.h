// The viewer's requests to the application manager (the hub) about data
// files: obtaining a file for reading, finding who writes it, giving it
// back, and the live-update handshake with a simulator that still writes
// it (".AutoUpdate. " + mode, answered by "file auto_update").
#pragma once

#include <string>

#include "platform/kernel/wintypes.h"

struct LiveUpdateMode;

// The longest wait for the simulator's live-update answer.
constexpr DWORD kAutoUpdateAnswerMs = 60000;

// Obtains the file for reading. Granted (true) when nobody writes it, with
// *autoUpdate 0; or when the simulator writes it and answers the live-update
// request in time, with *autoUpdate 1 (0 when the answer is the run's last
// update, "stop" on its second line: the file is finished). Otherwise the read grant is given
// back, "The requested file ... is already locked by ..." is shown and the
// answer is false.
bool DataFileObtain(const char* path, const LiveUpdateMode& mode, int* autoUpdate);

// Gives a file obtained for reading back to the manager.
void DataFileGiveBack(const char* path);

// The live-update request for the mode: ".AutoUpdate. AUTO",
// ".AutoUpdate. SECONDS n" or ".AutoUpdate. PERCENT n"; and the one that
// stops live updates.
std::string AutoUpdateRequestText(const LiveUpdateMode& mode);
std::string AutoUpdateStopText();

// The viewer's messaging client passes every command 30 it receives here.
// 1 when it is the live-update answer that an open is waiting for (then
// taken), else 0.
int HubAppTextReceived(DWORD sender, const char* text);

// One message of the simulator while the viewer follows a file it writes:
// "file auto_update", then on further lines "stop" (the run is over) or
// "Limit Rows: Analog = %d Digital = %d DigTime = %le" (rows written so far
// and the digital time they reach).
struct AutoUpdateMessage {
  bool stop = false;
  bool limits = false;  // the row limits were given
  int analogRows = 0;
  int digitalRows = 0;
  double digitalTime = 0;
};
// Reads one such message (at most its first 1000 characters). First of all
// the current plot window's runEndX becomes the digital time when at least
// one digital row and a positive time were given, else 0.
AutoUpdateMessage AutoUpdateStep(const char* text);

// The name under which the program registered with the manager (its
// instance name), at most size characters (32 unless told), empty when
// the manager does not know it.
std::string HubProgramName(DWORD id, int size = 32);
// True for the names of the simulator: beginning with "Sorvan", or
// "Mirtel" (the instance number after ';' not counted).
bool IsSimulatorProgram(const std::string& name);
// True when the program is the optimizer: its name (asked for with 30
// characters) begins with "Devuzerev" in any letter case.
bool IsOptimizerProgram(DWORD id);
