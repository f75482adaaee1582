#pragma once

#include <QByteArray>
#include <QIODevice>

#include <limits>
#include <utility>

// Hands each complete line waiting in the device to take(), with its line end, at most maxLength
// characters long; a longer line is dropped up to its end. skipping carries "inside a dropped line" from
// one call to the next. A peer can thus neither grow a line without bound nor smuggle one in its tail.
// At most maxLines lines are taken; the result says whether more are waiting, so that a caller can let
// the event loop run before it reads on.
template <typename Take>
bool readCappedLines(QIODevice& device, qsizetype maxLength, bool& skipping, Take take,
                     int maxLines = std::numeric_limits<int>::max())
{
    for (int taken = 0; device.canReadLine() || device.bytesAvailable() > maxLength;) {
        if (taken == maxLines)
            return true;
        const QByteArray line = device.readLine(maxLength + 2);
        const bool complete = line.endsWith('\n');
        if (std::exchange(skipping, !complete) || !complete)
            continue;
        take(line);
        ++taken;
    }
    return false;
}
