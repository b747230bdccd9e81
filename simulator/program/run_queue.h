// Run queue: the circuit files waiting to be simulated, highest priority
// first, with the names of each run's output files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/wintypes.h"

// One queued run (Windows-form full paths).
struct RunRequest {
  RunRequest* next = nullptr;
  std::string circuitPath, outputPath, dataPath, textDataPath;
  int32_t priority = 0;
  int32_t status = 0;     // 0 while pending; set by the run loop at the end
  DWORD requester = 0;    // program that asked for the run, 0 when none
  int32_t dataReady = 0;  // waveform data exist (MarkDataReady)
};

// Queues a run; output, data and textData may be null (derived from the
// circuit path and the settings out, dat, csd/txt). Inserted before the
// first request of lower priority. Returns 1 (0 only without a circuit).
int QueueRun(const char* circuit, const char* output, const char* data, const char* textData,
             int priority, DWORD requester);
// Queues every circuit file matching filePattern ("cir" added without extension;
// wildcards allowed). 1 when at least one was queued; none matching shows
// the information dialog "\033rUnable to open file".
int QueueCircuitFiles(const char* filePattern, int priority);
// First request with status 0, or null.
RunRequest* QueueNextPending();
// Every request pending again (setting loop).
void QueueResetAll();
// Frees every request; gCurrentRun becomes null.
void FreeRunQueue();
// The first request of the queue (null when empty).
RunRequest* QueueHead();
// The run in progress (set by the run loop), null between runs.
extern RunRequest* gCurrentRun;

// The current directory, Windows form, with a trailing backslash.
std::string CurrentDirPath();
// Makes the directory of 'path' current; the system's result (SetCurrentDirectory:
// non-zero on success).
int SetCurrentDirToPath(const char* path);
// With a non-zero flag and a current run: sets its dataReady.
void MarkDataReady(int flag);
