#pragma once

#include <QTest>
#include <QWidget>

// The mouse on a control, a few pixels in from its top left corner, where every button and picture takes it.
namespace Mouse
{

inline void press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget, button, Qt::NoModifier, QPoint(5, 5));
}

inline void release(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(widget, button, Qt::NoModifier, QPoint(5, 5));
}

inline void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget, button, Qt::NoModifier, QPoint(5, 5));
}

} // namespace Mouse
