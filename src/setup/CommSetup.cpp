/*
 * Builds the Setup window, which shows the program's current settings, lists the modems found on
 * the machine, and on OK hands a complete SetupChoice to the SetupTarget. m_shown starts as the
 * target's current setup; the two check boxes change it and the target at once, while modem,
 * source and region are read only when OK is pressed. An OK that meets a modem line without a port
 * opens frmCommManual, and its portChosen or cancelled signal completes the save. Form_Load must
 * be called after construction; it fills the lists and selects the modem in use.
 */
#include "CommSetup.h"

#include "ButtonLabel.h"
#include "MessageBox.h"
#include "PhoneNumbers.h"
#include "PortTable.h"
#include "SkinStore.h"
#include "WindowDragger.h"
#include "WindowPosition.h"
#include "frmCommManual.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{

// A control and the label that names it, for the eye and for a screen reader.
template <typename Control>
Control* labelled(QWidget* window, QLabel** label, const QString& text, const QRect& labelAt,
                  const QString& name, const QRect& at)
{
    *label = new QLabel(text, window);
    (*label)->setGeometry(labelAt);
    auto* control = new Control(window);
    control->setObjectName(name);
    control->setGeometry(at);
    (*label)->setBuddy(control);
    return control;
}

// The list names each country beside its code; the narrow box shows the code alone.
class RegionNames : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        // value is the item's text, the region code; the locale is ignored, and only the popup
        // view uses this delegate.
        return PhoneNumbers::regionName(value.toString());
    }
};

} // namespace

CommSetup::CommSetup(SkinStore& skins, SetupTarget& target, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_skins(skins)
    , m_target(target)
    , m_shown(target.currentSetup())
{
    lblcaption = ImageButton::setUpDialog(this, QStringLiteral("CommSetup"), QStringLiteral("Modem..."),
                                          QSize(380, 221));
    lblcaption->setText(QStringLiteral("Setup"));
    setAccessibleName(lblcaption->text()); // what a screen reader says is what the window shows
    new WindowDragger(this);
    lstmdm = labelled<QComboBox>(this, &lblmodem, QStringLiteral("Select the modem"), {10, 22, 360, 18},
                                 QStringLiteral("lstmdm"), {10, 40, 360, 24});
    lblDevice = new QLabel(this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    lblDevice->setGeometry(10, 66, 360, 30);
    lblDevice->setWordWrap(true);
    const ImageButton::Parts nameList = ImageButton::addCheckBox(
        this, QStringLiteral("ImgNameList"), {10, 104}, QStringLiteral("Announce Name from Phone List"),
        QRect(32, 102, 330, 20), QKeySequence(Qt::ALT | Qt::Key_N));
    ImgNameList = nameList.image;
    lblUselistName = nameList.label;
    const ImageButton::Parts atLogin = ImageButton::addCheckBox(
        this, QStringLiteral("ImgAutostart"), {10, 128}, QStringLiteral("Start Nimbrel when I log in"),
        QRect(32, 126, 330, 20), QKeySequence(Qt::ALT | Qt::Key_L));
    ImgAutostart = atLogin.image;
    lblAutostart = atLogin.label;
    // Both checks act at once, as a desktop's own settings do; Cancel closes without undoing them.
    const QString atOnce = QStringLiteral("Takes effect at once; Cancel does not undo it.");
    // The picture and caption of each check box get the same tool tip; the autostart one also
    // names the entry the target writes.
    for (ButtonLabel* part : {ImgNameList, lblUselistName})
        part->setToolTip(atOnce);
    for (ButtonLabel* part : {ImgAutostart, lblAutostart})
        part->setToolTip(atOnce + QStringLiteral("\nWrites ") + m_target.autostartEntry());
    txtSource = labelled<QLineEdit>(this, &lblSource, QStringLiteral("Calls from:"), {10, 156, 72, 20},
                                    QStringLiteral("txtSource"), {84, 154, 170, 24});
    txtSource->setPlaceholderText(QStringLiteral("the modem, or an NCID server: ncid://host:3333"));
    txtSource->setToolTip(
        QStringLiteral("Leave empty to watch the modem; name an NCID server to take its calls "
                       "instead (VoIP lines, another computer's modem)."));
    lstRegion = labelled<QComboBox>(this, &lblRegion, QStringLiteral("Region:"), {260, 156, 46, 20},
                                    QStringLiteral("lstRegion"), {306, 154, 64, 24});
    // The box is 64 pixels wide, too narrow for names, so the popup is widened to 260 to fit what
    // the delegate shows.
    lstRegion->view()->setMinimumWidth(260);
    lstRegion->setToolTip(QStringLiteral("The country whose numbering your line uses: a caller is found in "
                                         "the phone list however the number is written there, and numbers "
                                         "are shown as people there write them."));
    lstRegion->addItems(PhoneNumbers::regions());
    lstRegion->view()->setItemDelegate(new RegionNames(lstRegion));
    ImageButton::addDialogButtons(this, m_skins, m_buttons, 190,
                                  {imgOK, lblOK, QStringLiteral("OK"), [this] { SaveSetup(); }},
                                  {imgCancel, lblCancel, QStringLiteral("Cancel"), [this] { close(); }});
    connect(ImgNameList, &ButtonLabel::released, this, &CommSetup::ImgNameList_MouseUp);
    connect(ImgAutostart, &ButtonLabel::released, this, &CommSetup::toggleAutostart);
    // Every change of the chosen line, including the ones FillModemList makes, rewrites lblDevice.
    connect(lstmdm, &QComboBox::currentIndexChanged, this, &CommSetup::showDevice);
}

void CommSetup::Form_Load()
{
    ImageButton::loadWindow(this, m_skins, m_buttons);
    showChecks();
    lblcaption->move(8, 0);
    // The source "modem" is shown as the empty field, so the placeholder appears.
    if (m_shown.source != QLatin1String("modem"))
        txtSource->setText(m_shown.source);
    // findText gives -1 for a code not in the list, which leaves no region chosen; OK would then
    // save an empty region.
    lstRegion->setCurrentIndex(lstRegion->findText(m_shown.region));
    FillModemList();
}

void CommSetup::FillModemList()
{
    m_found = m_target.detectModems();
    QStringList lines = ModemList::modemLines(m_found.registry);
    // Stable, so lines equal but for case keep their detection order; the in-use index is looked
    // up in this sorted list, which is the combo box's order.
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    lstmdm->addItems(lines);
    // Adding items to an empty box selects the first; resetting to -1 leaves nothing chosen unless
    // the modem in use is found below.
    lstmdm->setCurrentIndex(-1);
    // The modem in use, when a line names its port and command, is shown chosen.
    const auto inUse = std::find_if(lines.cbegin(), lines.cend(), [this](const QString& line) {
        QString unreadable;
        const std::optional<ModemList::Choice> choice = ModemList::readLine(line, &unreadable);
        // A line matches only when it parses and both its port and its command equal those in use;
        // an unparseable line is passed over.
        return choice && m_shown.modem && choice->port == m_shown.modem->port
               && choice->command == m_shown.modem->command;
    });
    // Message order: a selected modem lets showDevice speak, else detection problems, else no
    // modems, else a count, for example three lines give "Found 3 modems" and one gives "Found one
    // modem".
    if (inUse != lines.cend())
        lstmdm->setCurrentIndex(int(inUse - lines.cbegin()));
    else if (!m_found.problems.isEmpty())
        lblDevice->setText(m_found.problems.join(QLatin1Char('\n')));
    else if (lines.isEmpty())
        lblDevice->setText(
            QStringLiteral("No modem found: plug it in and open Setup again, or press OK to keep "
                           "port %1.")
                .arg(m_shown.modem->port.value_or(0)));
    else
        lblDevice->setText(
            QStringLiteral("Found %1: choose your modem (name, port number; caller-ID command), "
                           "then press OK.")
                .arg(lines.size() == 1 ? QStringLiteral("one modem")
                                       : QStringLiteral("%1 modems").arg(lines.size())));
    lblDevice->setToolTip(lblDevice->text());
}

void CommSetup::showDevice()
{
    QString error;
    const std::optional<ModemList::Choice> choice = ModemList::readLine(lstmdm->currentText(), &error);
    // The detected device path wins; the port table's path is used only when detection gave none
    // for that port.
    const QString device =
        choice && choice->port
            ? m_found.devicePaths.value(*choice->port, m_target.ports().devicePath(*choice->port))
            : QString();
    // With no line chosen the parse fails, choice is empty and the label is cleared.
    if (choice && !choice->port)
        lblDevice->setText(
            QStringLiteral("No port is known for this modem: you choose it when you press OK."));
    else
        lblDevice->setText(
            device.isEmpty() ? QString() : QStringLiteral("Port %1 is %2.").arg(*choice->port).arg(device));
    lblDevice->setToolTip(lblDevice->text());
}

void CommSetup::ImgNameList_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // Takes effect at once; OK stores it, and so does the end of the program.
    m_shown.useNameList = !m_shown.useNameList;
    m_target.setUseNameList(m_shown.useNameList);
    showChecks();
}

void CommSetup::toggleAutostart(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // Takes effect at once, as the desktop's own autostart settings do.
    QString error;
    // m_shown flips only when the target accepted the change; showChecks redraws either way, so
    // after a failure the box still shows the old state.
    if (m_target.setStartAtLogin(!m_shown.startAtLogin, &error))
        m_shown.startAtLogin = !m_shown.startAtLogin;
    else
        MessageBox::show(this, error, MessageBox::Icon::Warning);
    showChecks();
}

void CommSetup::showChecks()
{
    ImageButton::setChecked(ImgNameList, m_skins, m_shown.useNameList);
    ImageButton::setChecked(ImgAutostart, m_skins, m_shown.startAtLogin);
}

void CommSetup::SaveSetup()
{
    // While the manual port window is held in m_manual, a second OK does nothing.
    if (m_manual)
        return;
    // Index -1 means no line chosen, which saves with no modem, so port and command stay as they
    // are.
    const QString text = lstmdm->currentIndex() < 0 ? QString() : lstmdm->currentText();
    if (text.isEmpty()) {
        finishSave(std::nullopt, {});
        return;
    }
    QString error;
    const std::optional<ModemList::Choice> choice = ModemList::readLine(text, &error);
    if (!choice)
        MessageBox::show(this, error, MessageBox::Icon::Critical);
    else if (!choice->port)
        askPort(*choice);
    else
        finishSave(choice, m_found.lentPorts.value(*choice->port));
}

void CommSetup::askPort(const ModemList::Choice& choice)
{
    m_manual = new frmCommManual(m_skins, m_target.ports(), this);
    m_manual->Form_Load();
    WindowPosition::placeOver(m_manual, this);
    connect(m_manual, &frmCommManual::portChosen, this, [this, choice](int port) {
        m_target.setManualPort(port);
        finishSave(ModemList::Choice{port, choice.command}, {});
    });
    connect(m_manual, &frmCommManual::cancelled, this, [this, choice] {
        // A port chosen by hand earlier in this run stands until another is chosen.
        if (const int port = m_target.manualPort()) {
            finishSave(ModemList::Choice{port, choice.command}, {});
            return;
        }
        MessageBox::show(this,
                         QStringLiteral("No port was chosen for the modem, so nothing was changed.\nPress OK "
                                        "again and choose its port, or press Cancel."),
                         MessageBox::Icon::Information);
    });
    m_manual->show();
}

void CommSetup::finishSave(const std::optional<ModemList::Choice>& choice, const QString& lentDevice)
{
    // Starting from m_shown keeps the check-box values the user toggled; only the modem, lent
    // device, source and region are replaced.
    SetupChoice chosen = m_shown;
    chosen.modem = choice;
    chosen.lentDevice = lentDevice;
    chosen.source = txtSource->text();
    chosen.region = lstRegion->currentText();
    QString error;
    // On failure the window stays open with everything as typed, and the target has changed
    // nothing.
    if (!m_target.applySetup(chosen, &error)) {
        MessageBox::show(this, error, MessageBox::Icon::Critical);
        return;
    }
    close();
}
