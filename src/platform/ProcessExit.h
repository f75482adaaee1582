#pragma once

#include <QString>

// Ends the process with `status`, for a program that has already closed everything of its own (port,
// settings, database, single-instance lock).
// WORKAROUND: Qt 6.4 Multimedia tears its PulseAudio engine down in an exit handler while the engine's
// mainloop thread may still be dispatching a packet from the sound server; now and then that crashes
// (a segfault, or the assertion "'pd' failed at pdispatch.c:306") after the program has finished. A Qt
// TextToSpeech engine chosen in the settings may play through it, so the exit handlers are skipped.
[[noreturn]] void endProcess(int status);

// Becomes `program`, which lies in the folder of this process's executable, with the same arguments (the
// same process, so a service manager or a terminal keeps it). Returns only when that fails, with the path
// and the system's reason in *error.
void becomeProgramBeside(const char* program, char* argv[], QString* error);
