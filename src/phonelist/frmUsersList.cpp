/*
 * Builds the phone list editor window and keeps it in step with PhoneList. fillList reads every
 * entry into the list widget and stores each entry's row id, id, name, number and sound flag in
 * the item's data roles, so a pick restores that exact row. Add, Remove and Update each call their
 * PhoneList method and show any error through report. On success they reload the whole list, which
 * also empties both boxes and turns the sound check off. Form_Load applies the skin, reads the
 * list and puts the caller's number in its box.
 */
#include "frmUsersList.h"

#include "ButtonLabel.h"
#include "ImageButton.h"
#include "MessageBox.h"
#include "SkinStore.h"
#include "SpeechService.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace
{

constexpr int kButtonWidth = 78;
constexpr int kButtonHeight = 22;
// kEntryRole and the four roles after it hold each line's row id, id, name, number and sound flag,
// in that order. fillList writes them, and lstphonedir_Click and remove read them back.
constexpr int kEntryRole = Qt::UserRole;

} // namespace

frmUsersList::frmUsersList(SkinStore& skins, SpeechService& speech, PhoneList& phoneList, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_skins(skins)
    , m_speech(speech)
    , m_phoneList(phoneList)
{
    // setUpDialog returns the caption label, which Form_Load moves into place once the skin is
    // loaded.
    lblcaption = ImageButton::setUpDialog(this, QStringLiteral("frmUsersList"), QStringLiteral("Phone List"),
                                          QSize(385, 281));
    lstphonedir = new QListWidget(this);
    lstphonedir->setObjectName(QStringLiteral("lstphonedir"));
    lstphonedir->setGeometry(8, 22, 196, 250);
    // Lines wider than the list can be scrolled sideways.
    lstphonedir->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstphonedir->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstphonedir->setAccessibleName(QStringLiteral("Phone list"));
    lblname = new QLabel(QStringLiteral("Name"), this);
    lblname->move(214, 24);
    txtname = new QLineEdit(this);
    txtname->setObjectName(QStringLiteral("txtname"));
    txtname->setGeometry(214, 40, 162, 22);
    lblname->setBuddy(txtname);
    lblnumber = new QLabel(QStringLiteral("Number"), this);
    lblnumber->move(214, 68);
    txtPhone = new QLineEdit(this);
    txtPhone->setObjectName(QStringLiteral("txtPhone"));
    txtPhone->setGeometry(214, 84, 162, 22);
    lblnumber->setBuddy(txtPhone);
    // The sound check is a picture and a clickable label with Alt+P as its shortcut. A release on
    // the picture reaches imgSound_MouseUp and toggles m_soundOn.
    const ImageButton::Parts sound = ImageButton::addCheckBox(
        this, QStringLiteral("imgSound"), {214, 116}, QStringLiteral("Play sound with this number"),
        QRect(236, 110, 140, 30), QKeySequence(Qt::ALT | Qt::Key_P));
    imgSound = sound.image;
    lblsound = sound.label;

    // Every button is 78 by 22 and at() supplies only the corner; at(298, 150) gives the rectangle
    // from 298,150 to 376,172.
    const auto at = [](int x, int y) { return QRect(x, y, kButtonWidth, kButtonHeight); };
    // Each button is added together with m_buttons, the list that Form_Load later hands to
    // loadWindow.
    const auto button = [this](const ImageButton::NamedButton& named) {
        ImageButton::addNamed(this, m_skins, m_buttons, named);
    };
    // Add is the only button whose action is told whether it was pressed by its label; add uses
    // this to decide whether the sound check survives the reload.
    button({imgAdd, lblAdd, QStringLiteral("Add"), QStringLiteral("Add"), at(214, 150), Qt::Key_A,
            [this](bool byLabel) { add(byLabel); }});
    button({ImgRemove, lblRemove, QStringLiteral("Remove"), QStringLiteral("Remove"), at(298, 150), Qt::Key_R,
            [this](bool) { remove(); }});
    button({imgUpdate, lblUpdate, QStringLiteral("Update"), QStringLiteral("Update"), at(214, 178), Qt::Key_U,
            [this](bool) { update(); }});
    // Speak reads the name box aloud exactly as typed and saves nothing.
    button({imgTest, lblTest, QStringLiteral("Test"), QStringLiteral("Speak"), at(298, 178), Qt::Key_S,
            [this](bool) { m_speech.SpeakText(txtname->text()); }});
    button({imgCancel, lblCancel, QStringLiteral("Cancel"), QStringLiteral("Close"), at(298, 250), Qt::Key_C,
            [this](bool) { close(); }});
    connect(lstphonedir, &QListWidget::itemClicked, this, &frmUsersList::lstphonedir_Click);
    // The arrow keys pick a line as a click does; the list taking the focus picks none, so the number of
    // the caller being added stays in its box.
    connect(lstphonedir, &QListWidget::itemSelectionChanged, this, [this] {
        const QListWidgetItem* item = lstphonedir->currentItem();
        if (item && item->isSelected() && lstphonedir->hasFocus())
            lstphonedir_Click();
    });
    connect(imgSound, &ButtonLabel::released, this, &frmUsersList::imgSound_MouseUp);
    // Enter in a box: Update when a line of the list is selected, else Add.
    for (QLineEdit* box : {txtname, txtPhone}) {
        connect(box, &QLineEdit::returnPressed, this, [this] {
            const QListWidgetItem* item = lstphonedir->currentItem();
            // This tests the widget's own selection, not m_selectedRowId. After a reload nothing
            // is selected, so Enter adds even though m_selectedRowId still holds the last row
            // picked.
            if (item && item->isSelected())
                update();
            else
                add(false);
        });
    }
}

void frmUsersList::Form_Load(const QString& unknownNumber)
{
    // The skin is applied to the window and to the buttons gathered in m_buttons before the list
    // is read.
    ImageButton::loadWindow(this, m_skins, m_buttons);
    lblcaption->move(8, 2);
    // fillList runs before the number is set because it empties both boxes; the other order would
    // wipe the caller's number.
    fillList();
    txtPhone->setText(unknownNumber.trimmed());
    txtname->setFocus(); // a caller's number is in its box: the name is what is left to type
}

void frmUsersList::fillList()
{
    lstphonedir->clear();
    txtname->clear();
    txtPhone->clear();
    showSound(false); // the next entry is rung for only when asked
    QString error;
    // When reading fails, the list shows whatever entries came back, and report shows the reason
    // once they are drawn.
    const QList<PhoneListEntry> entries = m_phoneList.FillPhoneList(&error);
    for (const PhoneListEntry& entry : entries) {
        auto* item = new QListWidgetItem(entry.line(), lstphonedir);
        // The row id is stored through QVariant::fromValue so it keeps its 64-bit type; toLongLong
        // reads it back in remove and lstphonedir_Click.
        item->setData(kEntryRole, QVariant::fromValue(entry.rowId));
        item->setData(kEntryRole + 1, entry.id);
        item->setData(kEntryRole + 2, entry.name);
        item->setData(kEntryRole + 3, entry.number);
        item->setData(kEntryRole + 4, entry.sound);
    }
    // report is called here only for its message: an empty error shows nothing.
    report(error.isEmpty(), error);
}

void frmUsersList::lstphonedir_Click()
{
    const QListWidgetItem* item = lstphonedir->currentItem();
    if (!item)
        return;
    // The line's own row, not the first row that shares its name or number.
    txtname->setText(item->data(kEntryRole + 2).toString());
    txtPhone->setText(item->data(kEntryRole + 3).toString());
    // Update acts on m_selectedRowId. SelectedEntryId is public and carries the entry's
    // identifier, which other rows may share.
    m_selectedRowId = item->data(kEntryRole).toLongLong();
    SelectedEntryId = item->data(kEntryRole + 1).toLongLong();
    showSound(item->data(kEntryRole + 4).toBool());
}

void frmUsersList::imgSound_MouseUp(Qt::MouseButton button)
{
    // Only a left-button release flips the check; other buttons change nothing.
    if (button == Qt::LeftButton)
        showSound(!m_soundOn);
}

void frmUsersList::showSound(bool on)
{
    m_soundOn = on;
    // The picture is set through the skin each time the flag changes, so imgSound shows the
    // current value of m_soundOn.
    ImageButton::setChecked(imgSound, m_skins, on);
}

bool frmUsersList::report(bool done, const QString& error)
{
    // Any error shows a warning, even when done is true. done is returned unchanged so callers can
    // test report(...) in a single if.
    if (!error.isEmpty())
        MessageBox::show(this, error, MessageBox::Icon::Warning);
    return done;
}

void frmUsersList::add(bool byLabel)
{
    QString error;
    // The flag is read before fillList runs, because fillList turns the check off.
    const bool sound = m_soundOn;
    if (report(m_phoneList.AddPhoneListEntry(txtname->text(), txtPhone->text(), sound, &error), error)) {
        fillList();
        // Worked example: the check is on and Add is pressed by its picture or by Enter, so the
        // next entry starts checked; pressed by its label, it starts unchecked. When the add
        // fails, nothing is reloaded, so the boxes and the check keep what was typed.
        showSound(sound && !byLabel); // Add's picture keeps the check for a run of entries alike
    }
}

void frmUsersList::remove()
{
    const QListWidgetItem* item = lstphonedir->currentItem();
    // With no current item, or one that is not selected, Remove does nothing and shows no message.
    if (!item || !item->isSelected())
        return;
    QString error;
    // The row id comes from the selected item itself rather than from m_selectedRowId.
    if (report(m_phoneList.RemovePhoneListEntry(item->data(kEntryRole).toLongLong(), &error), error))
        fillList();
}

void frmUsersList::update()
{
    // 0 means no line has been picked since the window was built; Update then does nothing and
    // says nothing.
    if (m_selectedRowId == 0)
        return;
    QString error;
    // On failure the boxes keep the typed text so it can be corrected; on success fillList empties
    // them.
    if (report(m_phoneList.UpdatePhoneListEntry(m_selectedRowId, txtname->text(), txtPhone->text(), m_soundOn,
                                                &error),
               error))
        fillList();
}
