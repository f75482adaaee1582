// Start-up: process start to the main window's first paint with a 1,000,000-call callerid.mdb, beside a
// bare Qt Widgets window in the same run (memory after many calls: bench_memory).
//   bench_startup            runs the children and prints the figures
//   bench_startup bare|nimbrel FOLDER   one child (internal)
#include "BenchDatabase.h"
#include "BenchResident.h"
#include "BenchSize.h"
#include "SystemDevices.h"
#include "frmLineInfo.h"

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

namespace
{

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Prints the time of the first paint of a window and ends the process.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("%lld %.1f\n", static_cast<long long>(monotonicNs()),
                        residentOf(QCoreApplication::applicationPid()).total);
            std::fflush(stdout);
            // exit(), not quit(): Qt 6 asks the windows first, and the main window takes a close as Exit.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

int runChild(const QString& mode, const QString& folder, int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    if (mode == QLatin1String("bare")) {
        QWidget window;
        window.resize(393, 240);
        window.installEventFilter(&firstPaint);
        window.show();
        return app.exec();
    }
    QSettings settings(folder + QStringLiteral("/Nimbrel.conf"), QSettings::IniFormat);
    SystemDevices system;
    frmLineInfo window(system.devices(), AppPaths(folder, folder), settings);
    QString error;
    if (!window.Form_Load(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}

struct Figures {
    double ms;
    double megabytes;
};

// The child's figures; none, after saying why, when it did not paint and end.
std::optional<Figures> runTimed(const QString& mode, const QString& folder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    const qint64 started = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {mode, folder});
    const QList<QByteArray> fields = child.waitForFinished(60000) && child.exitCode() == 0
                                         ? child.readAllStandardOutput().trimmed().split(' ')
                                         : QList<QByteArray>();
    if (fields.size() != 2) {
        std::fprintf(stderr, "bench_startup: the %s child did not paint and end within a minute\n",
                     qPrintable(mode));
        return std::nullopt;
    }
    return Figures{(fields.value(0).toLongLong() - started) / 1e6, fields.value(1).toDouble()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3)
        return runChild(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    if (!fillBenchDatabase(dir.filePath(QStringLiteral("callerid.mdb")), 1000000, 10000, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> bare, nimbrel, bareMemory, nimbrelMemory;
    const int runs = benchSize(7);
    for (int run = 0; run < runs; ++run) {
        const std::optional<Figures> b = runTimed(QStringLiteral("bare"), dir.path());
        const std::optional<Figures> n = runTimed(QStringLiteral("nimbrel"), dir.path());
        if (!b || !n)
            return 1;
        bare.push_back(b->ms);
        nimbrel.push_back(n->ms);
        bareMemory.push_back(b->megabytes);
        nimbrelMemory.push_back(n->megabytes);
    }
    std::printf("start to first paint, median of %d runs, offscreen:\n", runs);
    std::printf("  bare Qt Widgets window:                 %6.1f ms, %5.1f MB resident\n", median(bare),
                median(bareMemory));
    std::printf(
        "  Nimbrel with a 1,000,000-call database: %6.1f ms, %5.1f MB resident (%.2fx the bare window)\n",
        median(nimbrel), median(nimbrelMemory), median(nimbrel) / median(bare));

    return 0;
}
