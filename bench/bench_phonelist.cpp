// The phone list editor with 10,000 entries: from the click on "Phone List..." to the editor painted.
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "BenchSize.h"
#include "ButtonLabel.h"
#include "Clock.h"
#include "SoundPlayer.h"
#include "TextViewer.h"
#include "frmLineInfo.h"
#include "frmUsersList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

// Records the time from timer's start to the first paint event delivered to any frmUsersList,
// through a filter on the whole application. While timer is null or a time is already recorded,
// events leave it unchanged.
class PaintWatch : public QObject
{
public:
    PaintWatch() { qApp->installEventFilter(this); }
    double paintedAfterMs = -1;
    QElapsedTimer* timer = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedAfterMs < 0 && timer
            && qobject_cast<frmUsersList*>(watched))
            paintedAfterMs = timer->nsecsElapsed() / 1e6;
        // Returning false lets every event still reach its receiver.
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    if (!fillBenchDatabase(dir.filePath(QStringLiteral("callerid.mdb")), 1000000, 10000, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    BenchProgram program(dir.path());
    if (!program.load(dir.path()))
        return 1;
    frmLineInfo& window = *program.window;
    // The loaded window handles its pending events before the first timed click.
    QCoreApplication::processEvents();

    std::vector<double> opened;
    PaintWatch paints;
    QElapsedTimer timer;
    for (int round = 0; round < benchSize(20); ++round) {
        // Reset each round so the filter records this opening's own first paint.
        paints.paintedAfterMs = -1;
        paints.timer = &timer;
        timer.start();
        // A release alone, at (4, 4) inside lbllist, stands for the click.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window.lbllist, &release);
        while (paints.paintedAfterMs < 0)
            QCoreApplication::processEvents();
        opened.push_back(paints.paintedAfterMs);
        // The editor must list every entry, benchSize(10000) of them, or the run fails.
        if (window.dialogs().usersList()->lstphonedir->count() != benchSize(10000))
            return 1;
        window.dialogs().usersList()->close();
        // Pending deferred deletions run now, before the next round clicks again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // After sorting, index size/2 is the median and the last element is the slowest. With 20
    // openings the median is element 10.
    std::sort(opened.begin(), opened.end());
    std::printf("phone list editor with 10,000 entries, click to painted (20 openings): median %.1f ms, "
                "slowest %.1f ms\n",
                opened.at(opened.size() / 2), opened.back());
    window.Form_Unload();
    return 0;
}
