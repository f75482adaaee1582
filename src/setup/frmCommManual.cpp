/*
 * Shows a window that lists every port number with its device path and lets the user pick one by
 * hand. Form_Load fills the text and the list; OK emits portChosen with the picked number and
 * closes, Cancel emits cancelled and closes, and the parent acts on those signals.
 */
#include "frmCommManual.h"

#include "MessageBox.h"
#include "PortTable.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

frmCommManual::frmCommManual(SkinStore& skins, const PortTable& ports, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_skins(skins)
    , m_ports(ports)
{
    lblcaption = ImageButton::setUpDialog(this, QStringLiteral("frmCommManual"), QStringLiteral("CommManual"),
                                          QSize(380, 229));
    lblcaption->setText(QStringLiteral("Communication Port Manual Setup"));
    setAccessibleName(lblcaption->text()); // what a screen reader says is what the window shows
    // Window modal: the window that opened it takes no input until this one closes.
    setWindowModality(Qt::WindowModal);
    txtNotification = new QPlainTextEdit(this);
    txtNotification->setObjectName(QStringLiteral("txtNotification"));
    // Read-only, so the device list can be selected and copied but not edited.
    txtNotification->setReadOnly(true);
    txtNotification->setGeometry(10, 22, 360, 132);
    txtNotification->setAccessibleName(QStringLiteral("Which device each port number is"));
    lbltext = new QLabel(QStringLiteral("Modem Communication Port:"), this);
    lbltext->setGeometry(10, 164, 180, 20);
    txtcommlist = new QComboBox(this);
    txtcommlist->setObjectName(QStringLiteral("txtcommlist"));
    txtcommlist->setGeometry(194, 162, 80, 24);
    lbltext->setBuddy(txtcommlist);
    ImageButton::addDialogButtons(this, m_skins, m_buttons, 198,
                                  {imgOK, lblOK, QStringLiteral("OK"), [this] { ok(); }},
                                  {imgCancel, lblCancel, QStringLiteral("Cancel"), [this] { cancel(); }});
}

void frmCommManual::Form_Load()
{
    ImageButton::loadWindow(this, m_skins, m_buttons);
    lblcaption->move(8, 0);
    txtNotification->setPlainText(notification(m_ports));
    for (int port = PortTable::kFirstPort; port <= PortTable::kLastPort; ++port)
        txtcommlist->addItem(QString::number(port));
    // No port is preselected, so OK refuses until the user picks one.
    txtcommlist->setCurrentIndex(-1);
}

QString frmCommManual::notification(const PortTable& ports)
{
    QStringList devices;
    for (int port = PortTable::kFirstPort; port <= PortTable::kLastPort; ++port) {
        // One line per port: a present port 2 reads "2 = ", its device path, then " (present)"; an
        // absent one has no suffix.
        devices << QStringLiteral("%1 = %2%3")
                       .arg(port)
                       .arg(ports.devicePath(port),
                            ports.isPresent(port) ? QStringLiteral(" (present)") : QString());
    }
    return QStringLiteral(
               "Nimbrel was unable to auto-detect the communication port of your modem. To find its "
               "device, plug the modem in and run \"ls -l /dev/serial/by-id/\" in a terminal: the "
               "link of your modem ends in ttyACM, ttyUSB or ttyS and a number.\n"
               "Example: a modem on /dev/ttyACM0 is port 1. Select the indicated comm port from the "
               "list below then press OK.\n"
               "The port numbers stand for these devices:\n%1")
        .arg(devices.join(QLatin1Char('\n'))); // a line each, so no path is broken across two
}

void frmCommManual::ok()
{
    if (txtcommlist->currentIndex() < 0) {
        MessageBox::show(this, QStringLiteral("Choose the modem's port in the list, then press OK."),
                         MessageBox::Icon::Information);
        return;
    }
    // The list items are the numbers themselves, so the text converts straight back to the port.
    emit portChosen(txtcommlist->currentText().toInt());
    close();
}

void frmCommManual::cancel()
{
    // The signal goes out before close, so the receiver acts while this window still exists.
    emit cancelled();
    close();
}
