/*
 * Saves and restores the main window's position in QSettings under Window/Top and Window/Left, in
 * twips: pixels times twipsPerPixel. restore converts the values back to pixels and moves the
 * window only onto a screen that is present, keeping it wholly on that screen. placeOver centres a
 * dialog over its owner, clamped to the owner's screen.
 */
#include "WindowPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace WindowPosition
{

void restore(QWidget* window, const QSettings& settings, double twipsPerPixel)
{
    bool hasTop = false, hasLeft = false;
    const double top = settings.value(QStringLiteral("Window/Top")).toDouble(&hasTop);
    const double left = settings.value(QStringLiteral("Window/Left")).toDouble(&hasLeft);
    // If either key is missing or not numeric, the window keeps its current place.
    if (!hasTop || !hasLeft)
        return;
    // With 15 twips per pixel, a Left of 1500 gives x = 100; int() truncates any fraction.
    const QPoint position(int(left / twipsPerPixel), int(top / twipsPerPixel));
    // Only on a screen that is still there (screens come and go between runs), and wholly on it: a window
    // saved at another scale factor can come back partly off the screen.
    const QScreen* screen = QGuiApplication::screenAt(position + QPoint(20, 10));
    if (!screen || !screen->availableGeometry().contains(position + QPoint(20, 10)))
        return;
    const QRect area = screen->availableGeometry();
    // For an available area 1920 wide starting at 0 and a window 800 wide, a saved x of 1500 is
    // clamped to 1120. std::max keeps the upper bound from falling below the lower one when the
    // window is larger than the area, so the top-left edge stays on screen.
    window->move(
        std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - window->width())),
        std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() + 1 - window->height())));
}

void save(const QWidget* window, QSettings& settings, double twipsPerPixel)
{
    settings.setValue(QStringLiteral("Window/Top"), QString::number(qRound(window->y() * twipsPerPixel)));
    settings.setValue(QStringLiteral("Window/Left"), QString::number(qRound(window->x() * twipsPerPixel)));
}

void placeOver(QWidget* dialog, const QWidget* owner)
{
    QRect place(QPoint(), dialog->size());
    place.moveCenter(owner->frameGeometry().center());
    // Without a screen, the dialog is simply centred, with no clamping.
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        place.moveLeft(
            std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
        place.moveTop(
            std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
    }
    dialog->move(place.topLeft());
}

} // namespace WindowPosition
