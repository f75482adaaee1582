#pragma once

class QSettings;
class QWidget;

// A window's place between runs, kept in twips under "Window" ("Top", "Left").
namespace WindowPosition
{

// Moves the window where it was, when that is still wholly on a screen.
void restore(QWidget* window, const QSettings& settings, double twipsPerPixel);
void save(const QWidget* window, QSettings& settings, double twipsPerPixel);
// Centres a dialog over its owner, wholly on the owner's screen.
void placeOver(QWidget* dialog, const QWidget* owner);

} // namespace WindowPosition
