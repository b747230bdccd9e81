// The program's side of the live update and the small dialogs: the plot
// windows' documents and captions for the live-update steps, and the
// viewer's dialogs put in place of the data layer's default questions.
#pragma once

// Installs both; the application does at start-up.
void InstallLiveUpdateAndQuestions();
