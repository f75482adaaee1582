/*
 * Builds the fixed-size incoming-call pop-up by hand: a coloured title band, name and number
 * labels, a skinned close box and a Block link whose click is passed on as blockRequested.
 * Form_Load centres it on the primary screen, keeps it on top and fills the labels through
 * updateCaller, which a late caller-ID line can call again to rewrite them. The window deletes
 * itself when closed.
 */
#include "frmSplash.h"

#include "Accessibility.h"
#include "AlwaysOnTop.h"
#include "ButtonLabel.h"
#include "ButtonLook.h"
#include "ElidedText.h"
#include "ImageButton.h"
#include "SkinStore.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScreen>

namespace
{

constexpr int kMargin = 8;
constexpr qreal kTextPoints = 13.5;

// Gives the label its own palette copy, so only its text colour changes and the rest of the
// palette stays as inherited.
QLabel* makeLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

frmSplash::frmSplash(const SkinStore& skins, QWidget* parent)
    : QWidget(parent)
    , m_skins(skins)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("INCOMING CALL"));
    Accessibility::setRole(this, QAccessible::Notification);
    // Closing, through the close box or otherwise, frees the pop-up, so whoever holds its pointer
    // must not use it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(272, 105);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(255, 255, 128));
    setPalette(background);
    setAutoFillBackground(true);

    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kTextPoints);
    QFont bold = font;
    bold.setBold(true);
    lblincomingcall = makeLabel(this, QStringLiteral("lblincomingcall"), bold, QColor(128, 0, 128));
    lblincomingcall->setText(QStringLiteral("INCOMING CALL"));
    lblincomingcall->setAlignment(Qt::AlignCenter);
    lblincomingcall->setGeometry(54, 0, 165, 28);
    lblincomingcall->setAutoFillBackground(true);
    QPalette band = lblincomingcall->palette();
    band.setColor(QPalette::Window, QColor(128, 255, 255));
    lblincomingcall->setPalette(band);
    lblname = makeLabel(this, QStringLiteral("lblname"), font, Qt::red);
    lblname->move(kMargin, 40);
    lblnumber = makeLabel(this, QStringLiteral("lblnumber"), font, Qt::red);
    lblnumber->move(kMargin, 72);

    imgClose = ImageButton::addWindowBox(this, m_skins, QStringLiteral("imgClose"), QStringLiteral("Close"),
                                         QRect(248, 0, 25, 25), {SkinStore::CloseUp, SkinStore::CloseDown},
                                         [this] { close(); });
    lblBlock = new ButtonLabel(QStringLiteral("<u>Block</u>"), this);
    lblBlock->setObjectName(QStringLiteral("lblBlock"));
    lblBlock->setGeometry(kMargin, 4, 44, 20);
    lblBlock->setToolTip(QStringLiteral("Block this caller"));
    lblBlock->setCursor(Qt::PointingHandCursor);
    Accessibility::setRole(lblBlock, QAccessible::Link);
    lblBlock->setAccessibleName(lblBlock->toolTip());
    connect(lblBlock, &ButtonLabel::clicked, this, &frmSplash::blockRequested);
}

void frmSplash::Form_Load(const QString& callName, const QString& number)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ToggleTopmost(this);
    ButtonLook::setPicture(imgClose, m_skins, SkinStore::CloseUp);
    updateCaller(callName, number);
    Accessibility::announce(this);
}

void frmSplash::updateCaller(const QString& callName, const QString& number)
{
    setAccessibleName(QStringLiteral("Incoming call: %1, %2").arg(callName, number));
    // The whole width: a name of 30 characters and a number of 20, the longest stored, fit whole at the
    // desktop's font. Shorter ones are drawn larger, up to the pop-up's own size.
    const int room = width() - 2 * kMargin;
    for (const auto& [label, text] : {std::pair{lblname, callName}, {lblnumber, number}}) {
        QFont font = label->font();
        // Starts from the full 13.5 points each time, so a label shrunk for a long name grows back
        // for a short one.
        font.setPointSizeF(kTextPoints);
        const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
        // A little under the exact ratio: fonts round to their own sizes, which could end a pixel too wide.
        if (wide > room)
            font.setPointSizeF(std::max(kTextPoints * room / wide * 0.97, QApplication::font().pointSizeF()));
        label->setFont(font);
        // Sets the text with the room width as its limit; adjustSize then sizes the label to that
        // text.
        ElidedText::show(label, text, room);
        label->adjustSize();
    }
}
