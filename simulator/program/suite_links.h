// Links to the waveform viewer and the other programs of the suite: run
// requests and auto-update requests that arrive as application text, texts
// to the viewer, the stimulus editor and the programmable-logic translator,
// and starting programs through the manager.
#pragma once

#include "platform/window/wintypes_ui.h"

// Auto-update mode bits (low bits: the mode).
enum AutoUpdateBits {
  kAutoOff = 0,
  kAutoAuto = 1,
  kAutoSeconds = 2,
  kAutoPercent = 3,
  kAutoModeMask = 0x0F,
  kAutoStop = 0x20,       // the next notification ends auto-update
  kAutoFirst = 0x40,      // first request of this run, not yet saved
  kAutoAnnounce = 0x80    // announce the data file to the requester
};

// Handles a "kstvMsg" message (command, slot offset): codes 17, 30 and 60;
// the slot is freed in every case. 0.
LRESULT OnSuiteMessage(WPARAM command, LPARAM slotOffset);
// The registered "kstvMsg" message number, 0 before registration.
UINT SuiteMessageId();

// Sets the auto-update mode from a mode word ("STOP", "SECONDS", "PERCENT",
// "AUTO", compared exactly) and its argument (may be null).
void SetAutoUpdateModeWord(const char* word, const char* argument);
int AutoUpdateMode();
void SetAutoUpdateMode(int mode);
int AutoUpdateSeconds();
double AutoUpdateFraction();

// Tells the viewer that data can be read (or announces the data file to the
// requester with bit 0x80; ends auto-update with bit 0x20).
void NotifyViewer(int analogRows, int digitalRows, double digitalTime);
// Asks the manager for the viewer ("Zovad"); true when it runs (its id kept).
bool FindViewer();
DWORD ViewerId();
// True when the waveform viewer holds the current run's data file.
bool ViewerHoldsDataFile();
// Asks the viewer to close the data file and waits while it holds it. 1.
int CloseDataInViewer();
// Before the run-file check: the viewer gives path back when it holds it.
void ViewerReleaseDataFile(const char* path);
// Menu "&Run Zovad".
void RunViewer();
// Asks the stimulus editor to save a stimulus file it holds.
void SaveStimulusInEditor(const char* path);
// Runs the programmable-logic translator (ini "KAVRO": "KavroTrnCmd",
// default "kavrotrn.exe", and the words of "KavroTrnOpt") on the input and
// output files, with "-i" and the ini path and "-t0" when asked, each one
// argument of the program (no shell), and waits for its end; a stop request
// of the user ends it. 0 when it cannot be started, else 1.
int RunKavroTranslator(const char* input, const char* output, int timeZero);
// Start a program through the manager: 0 success, else an error number.
int StartProgramCommand(const char* command, int show);
int StartProgram(int show, const char* program, const char* arguments);
// Sends text as application text to the requester (the sender of the last
// run request, ShellRequester in program/run_loop.h): 1 when sent, else 0.
int SendToRequester(const char* text);
// Tests: forgets the link state (viewer, requester, auto-update, translator).
void SimLinkReset();
