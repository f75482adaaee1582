/*
 * A label that behaves as a button, so a skin picture or its caption can be pressed. Mouse presses
 * and releases, and Space, Return or Enter, emit pressed and released. A left release inside the
 * label, or a key release, also emits clicked. Focus changes emit focusChanged. A caption linked
 * to a picture by markFocusOf repaints on those signals and draws a solid frame while the picture
 * has the focus.
 */
#include "ButtonLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace
{

bool isPressKey(const QKeyEvent* event)
{
    // Auto-repeated events are skipped, so a held key gives one press and one release instead of a
    // stream of them.
    return !event->isAutoRepeat()
           && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
               || event->key() == Qt::Key_Enter);
}

} // namespace

void ButtonLabel::markFocusOf(ButtonLabel* picture)
{
    m_focusOf = picture;
    // The caption repaints whenever the picture gains or loses focus, so its frame follows the
    // picture's focus rather than its own; qOverload picks update() with no arguments.
    connect(picture, &ButtonLabel::focusChanged, this, qOverload<>(&QWidget::update));
}

void ButtonLabel::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button());
}

void ButtonLabel::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(event->button());
    // A release outside the label still emits released but not clicked.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ButtonLabel::keyPressEvent(QKeyEvent* event)
{
    if (!isPressKey(event)) {
        // Other keys go on to QLabel and keep their usual handling.
        QLabel::keyPressEvent(event);
        return;
    }
    emit pressed(Qt::LeftButton);
}

void ButtonLabel::keyReleaseEvent(QKeyEvent* event)
{
    if (!isPressKey(event)) {
        QLabel::keyReleaseEvent(event);
        return;
    }
    emit released(Qt::LeftButton);
    // Unlike the mouse path, a key release always counts as a click, since no position is
    // involved.
    emit clicked();
}

void ButtonLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    emit focusChanged();
}

void ButtonLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    emit focusChanged();
}

void ButtonLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // Labels that were never linked to a picture paint as plain QLabels.
    if (!m_focusOf || !m_focusOf->hasFocus())
        return;
    // A solid frame in the caption's colour just inside the button's edge: the style's dotted mark is too
    // faint on the button pictures.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
    // The rectangle is inset by 3 pixels on each side so the 2-pixel pen, centred on it, stays
    // inside the label.
    painter.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
}
