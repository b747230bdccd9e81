// The program's side of the live update and the small dialogs: the plot
// windows' documents and captions for the live-update steps, and the
// viewer's dialogs put in place of the data layer's default questions;
// the message summary's plot request (posted as deferred work) and the
// new window a message is plotted in when no member window is free.
#pragma once

// Installs both; the application does at start-up.
void InstallLiveUpdateAndQuestions();
