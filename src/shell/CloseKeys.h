#pragma once

class QWidget;

// Escape, or the desktop's Close keys (Ctrl+W), close a window when no control in it takes the key: an
// open drop-down list or calendar takes Escape for itself and closes alone.
namespace CloseKeys
{

void install(QWidget* window);

} // namespace CloseKeys
