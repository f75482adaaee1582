/*
 * Gives image buttons their looks. Caption colours are set through the label's WindowText palette
 * role. A picture label shows one of the skin store's pictures. When that picture is null, the
 * label falls back to a drawn panel frame instead. ButtonDown and ButtonUp change both parts
 * together.
 */
#include "ButtonLook.h"

#include "SkinStore.h"

#include <QLabel>
#include <QPalette>

namespace ButtonLook
{

void setForeColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QColor foreColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

QColor refusedColor()
{
    // The skin's colour for what cannot be used now: the button-face colour itself would vanish on a light
    // button picture, and a dark theme's grey would too.
    return SkinStore::palette().color(QPalette::Disabled, QPalette::WindowText);
}

void setPicture(QLabel* image, const SkinStore& skins, int picture)
{
    // Null when the store holds no picture for this index.
    const QPixmap pixmap = skins.imgSkins(picture);
    image->setPixmap(pixmap);
    if (pixmap.isNull() && picture == SkinStore::CheckOn)
        image->setText(QStringLiteral("\u2713"));
    // Down pictures have odd values below CheckOn: ButtonDown 1, CloseDown 3 and MinimizeDown 5
    // are drawn sunken. CheckOff is 7, odd, but the bound excludes it, so a check box's fallback
    // frame is always raised.
    const bool pressed = picture % 2 == 1 && picture < SkinStore::CheckOn;
    image->setFrameStyle(pixmap.isNull() ? QFrame::Panel | (pressed ? QFrame::Sunken : QFrame::Raised)
                                         : QFrame::NoFrame);
    image->setLineWidth(2);
    // The background is filled only for the fallback frame; a real picture covers the label by
    // itself.
    image->setAutoFillBackground(pixmap.isNull());
}

void ButtonDown(Qt::MouseButton button, QLabel* image, QLabel* label, const SkinStore& skins)
{
    // Other mouse buttons leave the look unchanged.
    if (button != Qt::LeftButton)
        return;
    setPicture(image, skins, SkinStore::ButtonDown);
    setForeColor(label, kPressedColor);
}

void ButtonUp(QLabel* image, QLabel* label, const SkinStore& skins)
{
    setPicture(image, skins, SkinStore::ButtonUp);
    setForeColor(label, kReleasedColor);
}

} // namespace ButtonLook
