#pragma once

#include <QString>

// What the command line asks of Nimbrel: to run (at login or not, or without windows), or to print its
// help or version and end. Read before anything needs a display, so `nimbrel --version` works in any
// terminal.
struct CommandLine {
    enum class Action { Run, RunHeadless, PrintHelp, PrintVersion, Refuse };

    static CommandLine read(int argc, char* argv[]);
    // For help, version and refusals: prints the answer and gives the exit status.
    int answer(const char* program) const;

    Action action = Action::Run;
    // Started by the autostart entry at login.
    bool atLogin = false;
    // Why the arguments were refused, for Refuse.
    QString error;
};
