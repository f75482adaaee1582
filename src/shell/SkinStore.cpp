/*
 * Loads the skin pictures from a "Skin" folder under the application path. Backgrounds are chosen
 * per form by object name, and the eight button and check pictures are kept in m_pictures.
 * palette() supplies fixed light colours, which LoadSkin applies to skinned forms only. The
 * picture store is filled only when frmLineInfo's skin loads, so imgSkins returns null pixmaps
 * until then, and ButtonLook draws frames instead.
 */
#include "SkinStore.h"

#include <QDir>
#include <QLabel>

// Each index matches the Picture enum value of the same number; CheckOn, 6, reads "CheckON.Jpg".
const QString SkinStore::kFileNames[kPictureCount] = {
    QStringLiteral("ButtonUP.Jpg"), QStringLiteral("ButtonDN.Jpg"),   QStringLiteral("CloseUP.Jpg"),
    QStringLiteral("CloseDN.Jpg"),  QStringLiteral("MinimizeUP.Jpg"), QStringLiteral("MinimizeDN.Jpg"),
    QStringLiteral("CheckON.Jpg"),  QStringLiteral("CheckOFF.Jpg"),
};

namespace
{

QString backgroundFor(const QString& formName)
{
    // Several forms share one background file.
    if (formName == QLatin1String("frmLineInfo") || formName == QLatin1String("frmCommManual")
        || formName == QLatin1String("frmUsersList") || formName == QLatin1String("frmBlockList"))
        return QStringLiteral("385x281.Jpg");
    if (formName == QLatin1String("frmAbout") || formName == QLatin1String("frmReport")
        || formName == QLatin1String("CommSetup"))
        return QStringLiteral("380x165.Jpg");
    // An empty name means the form has no skin.
    return {};
}

} // namespace

SkinStore::SkinStore(QString appPath)
    : m_appPath(std::move(appPath))
{
}

QPalette SkinStore::palette()
{
    const QColor face(0xef, 0xef, 0xef);
    // Button and window both get the light face colour; QPalette derives the roles not set below
    // from them.
    QPalette palette(face, face);
    // Only the Active and Inactive groups are set here; the Disabled group follows below.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
        palette.setColor(group, QPalette::Highlight, QColor(0x1a, 0x4e, 0x8a));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x6e, 0x6e, 0x6e));
    }
    // Greyed text still readable on the light pictures: 4.6:1 against white.
    const QColor greyed(0x75, 0x75, 0x75);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, greyed);
    // Disabled input fields show the face colour instead of white.
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

QString SkinStore::skinFolder() const
{
    return QDir(m_appPath).filePath(QStringLiteral("Skin"));
}

void SkinStore::LoadSkin(QWidget* form)
{
    const QString formName = form->objectName();
    const QString background = backgroundFor(formName);
    // Returning before the palette change lets unlisted forms keep the theme's colours.
    if (background.isEmpty())
        return;
    form->setPalette(palette());
    const QDir folder(skinFolder());
    // An existing background label is reused, so loading again never stacks a second one.
    auto* label = form->findChild<QLabel*>(QStringLiteral("imgBackground"), Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(form);
        label->setObjectName(QStringLiteral("imgBackground"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Clicks on the background pass through to the form itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QPixmap picture(folder.filePath(background));
    label->setPixmap(picture);
    // A window that has grown past its picture (more settings than the picture was made for) gets the
    // picture stretched to it; a smaller one shows the picture's top-left part.
    const bool grown = form->width() > picture.width() || form->height() > picture.height();
    label->setScaledContents(grown && !picture.isNull());
    label->setGeometry(grown ? form->rect() : QRect(QPoint(0, 0), picture.size()));
    // Lowered so every control on the form is drawn above the background.
    label->lower();
    if (formName == QLatin1String("frmLineInfo")) {
        for (int i = 0; i < kPictureCount; ++i)
            m_pictures.at(size_t(i)) = QPixmap(folder.filePath(kFileNames[i]));
    }
}
