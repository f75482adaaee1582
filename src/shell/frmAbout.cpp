/*
 * Builds a frameless About window: a skinned caption, five text lines at fixed heights, and Help
 * and Close buttons whose callbacks run openHelp and close. The files line shows the call database
 * and settings paths from the Files value it was given, in a smaller selectable font, with the
 * same text as its tooltip. Form_Load is meant to run after construction: it loads the window's
 * skin and buttons, then puts the caption back at its place. Help tries a compiled help file
 * beside the program through the HelpViewer, then an HTML guide in one reused browser window, and
 * warns when neither exists.
 */
#include "frmAbout.h"

#include "CloseKeys.h"
#include "HelpViewer.h"
#include "MessageBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextBrowser>

frmAbout::frmAbout(SkinStore& skins, HelpViewer& viewer, Files files, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_skins(skins)
    , m_viewer(viewer)
    , m_files(std::move(files))
{
    // The labels below sit 10 pixels in and 360 wide, with rows 18 high at y 22, 40, 58 and 76;
    // the files line starts at 96 and the buttons at 136.
    lblcaption = ImageButton::setUpDialog(this, QStringLiteral("frmAbout"), QStringLiteral("About Nimbrel"),
                                          QSize(380, 165));
    lblApplication =
        addText(QStringLiteral("lblApplication"),
                QStringLiteral("Application Name: Nimbrel - Version ") + QStringLiteral(NIMBREL_VERSION), 22);
    lblPurpose = addText(QStringLiteral("lblPurpose"),
                         QStringLiteral("Purpose: Display Caller ID when phone is on-hook."), 40);
    lblAuthor = addText(QStringLiteral("lblAuthor"),
                        QStringLiteral("Author: the Nimbrel developers (MIT License)."), 58);
    lblDate =
        addText(QStringLiteral("lblDate"), QStringLiteral("Date: first released in December 2026."), 76);
    const QString where = QStringLiteral("Calls: %1\nSettings: %2").arg(m_files.database, m_files.settings);
    lblFiles = addText(QStringLiteral("lblFiles"), where, 96);
    // Two lines of paths need 32 pixels, not the 18 that addText gives.
    lblFiles->setGeometry(10, 96, 360, 32);
    lblFiles->setToolTip(where);
    lblFiles->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = lblFiles->font();
    // The label's own size times 0.85, so 9 points becomes 7.65.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblFiles->setFont(small);
    ImageButton::addDialogButtons(this, m_skins, m_buttons, 136,
                                  {imgHelp, lblHelp, QStringLiteral("Help"), [this] { openHelp(); }},
                                  {imgClose, lblClose, QStringLiteral("Close"), [this] { close(); }});
}

// Each label is a child of the window, so the window deletes it; only the top differs between
// labels.
QLabel* frmAbout::addText(const QString& name, const QString& text, int y)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(10, y, 360, 18);
    return label;
}

void frmAbout::Form_Load()
{
    ImageButton::loadWindow(this, m_skins, m_buttons);
    // Set after loadWindow, so the caption ends at (8, 0) whatever the load did to it.
    lblcaption->move(8, 0);
}

void frmAbout::openHelp()
{
    const QDir folder(m_files.appPath);
    const QString chm = folder.filePath(QStringLiteral("NIMBREL.CHM"));
    // When the viewer cannot open the file, the HTML guide is tried, just as if the file were
    // absent.
    if (QFile::exists(chm) && m_viewer.open(chm))
        return;
    const QString index = folder.filePath(QStringLiteral("help/index.html"));
    if (QFile::exists(index)) {
        showHtmlGuide(index);
        return;
    }
    MessageBox::show(this,
                     QStringLiteral("The help files are missing: neither %1 nor %2 exists.\nInstall Nimbrel "
                                    "again, or build it again (the build makes them from data/help).")
                         .arg(chm, index),
                     MessageBox::Icon::Warning);
}

void frmAbout::showHtmlGuide(const QString& indexPath)
{
    // Created once, as a child of the About window; later calls only point it at the index again
    // and bring it forward.
    if (!m_helpWindow) {
        m_helpWindow = new QTextBrowser(this);
        // Qt::Window makes the child a separate top-level window instead of a widget drawn inside
        // the About window.
        m_helpWindow->setWindowFlags(Qt::Window);
        m_helpWindow->setObjectName(QStringLiteral("helpWindow"));
        m_helpWindow->setWindowTitle(QStringLiteral("Nimbrel Help"));
        m_helpWindow->setOpenExternalLinks(true);
        m_helpWindow->resize(640, 520);
        CloseKeys::install(m_helpWindow);
    }
    m_helpWindow->setSource(QUrl::fromLocalFile(indexPath));
    m_helpWindow->show();
    m_helpWindow->raise();
}
