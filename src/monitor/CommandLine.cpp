/*
 * Parses the program's arguments into a CommandLine value and, for the actions that end the
 * program at once, prints the answer and gives the exit code. read() picks one action by
 * precedence: a parse error or a stray argument refuses the line, then help, the version and
 * headless running follow in that order. answer() prints the help text or the version, or prints
 * the error for any other action.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

#include <cstdio>

namespace
{

QString helpText()
{
    return QStringLiteral(
        "Usage: nimbrel [--headless | --help | --version]\n"
        "Shows who is calling, from a caller-ID modem or an NCID server: a pop-up, a doorbell, the name\n"
        "spoken, and a log of every call.\n"
        "\n"
        "  -h, --help     Print this help and end.\n"
        "  --version      Print the version and end.\n"
        "  --autostart    Used by the entry that starts Nimbrel at login (Setup, \"Start Nimbrel when I\n"
        "                 log in\"): monitor at once and start in the notification area.\n"
        "  --headless     Run without windows, as nimbrel-headless does: monitor at once, log every call,\n"
        "                 serve NCID clients (ServeNCID) and speak; end on SIGTERM or Ctrl-C. See\n"
        "                 nimbrel-headless.service for running it at login or at boot.\n"
        "\n"
        "Settings: ~/.config/Nimbrel/Nimbrel.conf. Calls: callerid.mdb beside the program, or in\n"
        "~/.local/share/Nimbrel/ where the program folder cannot be written. See nimbrel(1).\n");
}

} // namespace

CommandLine CommandLine::read(int argc, char* argv[])
{
    QStringList arguments;
    // argv[0] is included because QCommandLineParser::parse() takes its first argument as the
    // program name.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption autostart(QStringLiteral("autostart"));
    const QCommandLineOption headless(QStringLiteral("headless"));
    parser.addOptions({help, version, autostart, headless});
    CommandLine line;
    if (!parser.parse(arguments)) {
        line.action = Action::Refuse;
        line.error = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        line.action = Action::Refuse;
        line.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    } else if (parser.isSet(help)) {
        line.action = Action::PrintHelp;
    } else if (parser.isSet(version)) {
        line.action = Action::PrintVersion;
    } else if (parser.isSet(headless)) {
        line.action = Action::RunHeadless;
    }
    // --autostart counts only for a plain run: with --headless, help or version it is ignored.
    line.atLogin = line.action == Action::Run && parser.isSet(autostart);
    return line;
}

int CommandLine::answer(const char* program) const
{
    switch (action) {
    case Action::PrintHelp:
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    case Action::PrintVersion:
        std::fputs("Nimbrel " NIMBREL_VERSION "\n", stdout);
        return 0;
    // Every other action, including a refused line, prints the error with a hint and returns 2,
    // the usual exit code for a usage error.
    default:
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, qPrintable(error), program);
        return 2;
    }
}
