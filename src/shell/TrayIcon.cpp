/*
 * Wraps a QSystemTrayIcon for the main window. AddTrayIcon creates the icon only where a tray
 * exists, then hides the window. Activations pass through TrayCallback, which shows or hides the
 * window and returns a Code; a Restored result also calls ShowForm. setState redraws the icon with
 * a coloured dot. m_icon is null before a successful AddTrayIcon and after RemoveTrayIcon, which
 * the destructor also calls.
 */
#include "TrayIcon.h"

#include <QPainter>
#include <QWidget>

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
{
}

TrayIcon::~TrayIcon()
{
    RemoveTrayIcon();
}

void TrayIcon::AddTrayIcon(const QIcon& icon, const QString& tip, QWidget* form)
{
    // The form is kept even without a tray, so TrayCallback still has a window to act on.
    m_form = form;
    // An icon shown where there is no notification area reports itself visible and is seen nowhere.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_picture = icon;
    m_toolTip = tip;
    // Parented to this object, but also deleted by hand in RemoveTrayIcon.
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(tip);
    // The menu is a member object; the destructor deletes the icon before m_menu is destroyed.
    m_icon->setContextMenu(&m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (TrayCallback(reason) == Restored)
            ShowForm(m_form);
    });
    m_icon->show();
    // The window is hidden only once the icon is shown, so it never disappears without a way back.
    form->hide();
}

void TrayIcon::RemoveTrayIcon()
{
    // Deleting a null pointer does nothing, so repeated calls are harmless.
    delete m_icon;
    m_icon = nullptr;
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

int TrayIcon::TrayCallback(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        // Clears both the minimised and maximised bits before showing.
        m_form->setWindowState(m_form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        m_form->show();
        return Restored;
    case QSystemTrayIcon::Context:
        return RightPress;
    case QSystemTrayIcon::Trigger:
        // A single click toggles the window: a visible, unminimised window is hidden; otherwise it
        // is un-minimised and shown.
        if (m_form->isVisible() && !m_form->isMinimized()) {
            m_form->hide();
            return Hidden;
        }
        m_form->setWindowState(m_form->windowState() & ~Qt::WindowMinimized);
        m_form->show();
        return Restored;
    // Middle clicks and any other reasons change nothing.
    default:
        return Nothing;
    }
}

void TrayIcon::setState(State state, const QString& toolTip)
{
    // The tooltip is stored even without an icon, so toolTip() stays current.
    m_toolTip = toolTip;
    if (!m_icon)
        return;
    // On a transparent 64×64 canvas, the base picture is scaled to fill it, and then a 26-pixel
    // dot is drawn at the bottom right, running from 36 to 62 on each axis, with a white 3-pixel
    // outline.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    m_picture.paint(&painter, picture.rect());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    // Any state other than Monitoring or Stopped gets red.
    painter.setBrush(state == State::Monitoring ? QColor(0x2e, 0x9e, 0x3e)
                     : state == State::Stopped  ? QColor(0x80, 0x80, 0x80)
                                                : QColor(0xd0, 0x20, 0x20));
    painter.drawEllipse(QRect(36, 36, 26, 26));
    painter.end();
    m_icon->setIcon(QIcon(picture));
    m_icon->setToolTip(toolTip);
}

void ShowForm(QWidget* form)
{
    form->show();
    // raise brings the window above its siblings as well as showing it.
    form->raise();
}
