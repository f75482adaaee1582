/*
 * Builds the program's kinds of button out of ButtonLabel pairs: a picture with a caption label
 * stacked on the same geometry, check boxes, and window boxes. add links both parts' pressed and
 * released signals to the ButtonLook changes and runs the action on release. addNamed and
 * addDialogButtons add naming and mnemonic conventions on top of add. They record each pair in the
 * caller's list, which loadWindow later sets back to the released look once the skin is loaded.
 * pairUp makes the picture the focus stop and the caption the part that shows the focus frame.
 */
#include "ImageButton.h"

#include "Accessibility.h"
#include "ButtonLabel.h"
#include "ButtonLook.h"
#include "CloseKeys.h"
#include "SkinStore.h"

#include <QShortcut>

namespace ImageButton
{

namespace
{

// The mnemonic presses and releases the picture as a left click does, anywhere in its window.
void addMnemonic(QWidget* parent, ButtonLabel* picture, const QKeySequence& mnemonic)
{
    // An empty sequence adds neither a shortcut nor an accessible shortcut.
    if (mnemonic.isEmpty())
        return;
    Accessibility::setShortcut(picture, mnemonic);
    // The QShortcut is parented to the window, so it lasts as long as the window. Emitting both
    // signals runs the same handlers as a left click: first the pressed look, then the released
    // look and the action.
    QObject::connect(new QShortcut(mnemonic, parent), &QShortcut::activated, picture, [picture] {
        emit picture->pressed(Qt::LeftButton);
        emit picture->released(Qt::LeftButton);
    });
}

// The picture takes the focus for the pair; the caption, lying on or beside it, shows the focus mark.
void pairUp(ButtonLabel* picture, ButtonLabel* caption)
{
    // A function-local static is set up only once, so Accessibility::install runs on the first
    // pairing alone; the comma expression yields true.
    static const bool accessible = (Accessibility::install(), true);
    Q_UNUSED(accessible);
    picture->setFocusPolicy(Qt::StrongFocus);
    caption->markFocusOf(picture);
    // Stored as a QObject* under kCaptionLabel so the accessibility code can reach the caption
    // from the picture.
    picture->setProperty(kCaptionLabel, QVariant::fromValue<QObject*>(caption));
}

} // namespace

Parts add(QWidget* parent, SkinStore& skins, const Spec& spec,
          const std::function<void(bool byLabel)>& action)
{
    auto* image = new ButtonLabel(parent);
    image->setObjectName(spec.imageName);
    image->setGeometry(spec.geometry);
    // Stretches the skin picture to the button's geometry.
    image->setScaledContents(true);
    const QString shortcut = spec.mnemonic.toString(QKeySequence::NativeText);
    // For a tool tip of "Save" and a shortcut of "Alt+S", the result is "Save (Alt+S)". If either
    // is empty, joining the two gives the other alone, or an empty string.
    const QString toolTip = shortcut.isEmpty() || spec.toolTip.isEmpty()
                                ? spec.toolTip + shortcut
                                : QStringLiteral("%1 (%2)").arg(spec.toolTip, shortcut);
    image->setToolTip(toolTip);
    // The label has the same geometry and is created after the picture, so it lies on top of it.
    // Most clicks therefore land on the label, and byLabel is true for them.
    auto* label = new ButtonLabel(spec.caption, parent);
    label->setObjectName(spec.labelName);
    label->setGeometry(spec.geometry);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(toolTip);
    pairUp(image, label);
    addMnemonic(parent, image, spec.mnemonic);

    // The mnemonic and a screen reader's press reach a disabled picture too: it refuses them itself.
    for (ButtonLabel* part : {image, label}) {
        // Captures image and label as pointers and skins by reference, so skins must outlive the
        // buttons. Only the picture's enabled state is checked, so disabling the label alone
        // changes nothing.
        QObject::connect(part, &ButtonLabel::pressed, part, [=, &skins](Qt::MouseButton mouseButton) {
            if (image->isEnabled())
                ButtonLook::ButtonDown(mouseButton, image, label, skins);
        });
        QObject::connect(part, &ButtonLabel::released, part, [=, &skins] {
            if (!image->isEnabled())
                return;
            ButtonLook::ButtonUp(image, label, skins);
            // part == label tells the action which part was released.
            action(part == label);
        });
    }
    return Parts{image, label};
}

void addNamed(QWidget* parent, SkinStore& skins, QList<Parts>& buttons, const NamedButton& button)
{
    // A name of "Save" gives "imgSave" and "lblSave", no tool tip, and Alt plus the given key as
    // the mnemonic.
    const Spec spec{QStringLiteral("img") + button.name,
                    QStringLiteral("lbl") + button.name,
                    button.caption,
                    button.geometry,
                    {},
                    QKeySequence(Qt::ALT | button.mnemonic)};
    buttons << add(parent, skins, spec, button.action);
    // The reference members write through to the caller's own pointer variables, even though
    // button is const.
    button.image = buttons.last().image;
    button.label = buttons.last().label;
}

void addDialogButtons(QWidget* parent, SkinStore& skins, QList<Parts>& buttons, int y,
                      const DialogButton& first, const DialogButton& second)
{
    // The first button spans x 134 to 245. Each step moves 124 to the right, so the second starts
    // at 258, leaving a 12-pixel gap.
    QRect geometry(134, y, 112, 22);
    for (const DialogButton* button : {&first, &second}) {
        addNamed(parent, skins, buttons,
                 {button->image, button->label, button->name, button->name, geometry,
                  Qt::Key(button->name.at(0).toUpper().unicode()),
                  [action = button->action](bool) { action(); }});
        geometry.translate(124, 0);
    }
}

Parts addCheckBox(QWidget* parent, const QString& pictureName, QPoint at, const QString& caption,
                  const QRect& captionArea, const QKeySequence& mnemonic)
{
    auto* picture = new ButtonLabel(parent);
    picture->setObjectName(pictureName);
    picture->setGeometry(QRect(at, QSize(16, 16)));
    picture->setScaledContents(true);
    auto* label = new ButtonLabel(caption, parent);
    label->setGeometry(captionArea);
    label->setWordWrap(true);
    pairUp(picture, label);
    Accessibility::setRole(picture, QAccessible::CheckBox);
    // Unlike add, this function connects no press handlers, so the parts only emit their signals.
    addMnemonic(parent, picture, mnemonic);
    return Parts{picture, label};
}

void setChecked(ButtonLabel* picture, const SkinStore& skins, bool on)
{
    ButtonLook::setPicture(picture, skins, on ? SkinStore::CheckOn : SkinStore::CheckOff);
    // Tells assistive technology the new checked state as well as changing the picture.
    Accessibility::setChecked(picture, on);
}

void loadWindow(QWidget* window, SkinStore& skins, const QList<Parts>& buttons)
{
    // The skin loads first, so setPicture reads the pictures LoadSkin may just have put into the
    // store.
    skins.LoadSkin(window);
    for (const Parts& button : buttons) {
        ButtonLook::setPicture(button.image, skins, SkinStore::ButtonUp);
        ButtonLook::setForeColor(button.label, ButtonLook::kReleasedColor);
    }
}

ButtonLabel* addWindowBox(QWidget* window, const SkinStore& skins, const QString& name,
                          const QString& toolTip, const QRect& place, std::pair<int, int> upDownPictures,
                          const std::function<void()>& action)
{
    auto* image = new ButtonLabel(window);
    image->setObjectName(name);
    image->setToolTip(toolTip);
    image->setGeometry(place);
    image->setScaledContents(true);
    const auto [upPicture, downPicture] = upDownPictures;
    // Only the left button changes the look. The action hangs on clicked, so a mouse release
    // outside the box does not run it.
    QObject::connect(image, &ButtonLabel::pressed, image, [=, &skins](Qt::MouseButton mouseButton) {
        if (mouseButton == Qt::LeftButton)
            ButtonLook::setPicture(image, skins, downPicture);
    });
    QObject::connect(image, &ButtonLabel::released, image, [=, &skins](Qt::MouseButton mouseButton) {
        if (mouseButton == Qt::LeftButton)
            ButtonLook::setPicture(image, skins, upPicture);
    });
    QObject::connect(image, &ButtonLabel::clicked, image, action);
    return image;
}

QLabel* setUpDialog(QWidget* window, const QString& name, const QString& title, const QSize& size)
{
    window->setObjectName(name);
    window->setWindowTitle(title);
    // Closing the dialog deletes it, along with its children.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(size);
    // Escape and the desktop's Close keys close the dialog when no control takes them.
    CloseKeys::install(window);
    Accessibility::setRole(window, QAccessible::Dialog);
    auto* caption = new QLabel(title, window);
    caption->setObjectName(QStringLiteral("lblcaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    return caption;
}

} // namespace ImageButton
