/*
 * Lists the block rules in a window and edits them through BlockList. The tree is refilled from
 * BlockList::rules on each refresh, and each item carries its rule's row id. Selecting an item
 * copies its rule into the boxes. Add, Change and Remove build a rule from the boxes, pass it to
 * the list and refresh. Import and Export open a file dialog whose chosen path goes to importFrom
 * or exportTo. Outcomes go to the status line, and failures to a warning box.
 */
#include "frmBlockList.h"

#include "Accessibility.h"
#include "ButtonLabel.h"
#include "MessageBox.h"
#include "SkinStore.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTreeWidget>

namespace
{

constexpr int kButtonWidth = 119;
constexpr int kButtonHeight = 22;
constexpr int kRowRole = Qt::UserRole;

// kKinds and kKindCaptions share an order with cboKind's items, since the combo's index is used as
// the position in kKinds; the two arrays must keep the same length and order.
const BlockRule::Match kKinds[] = {BlockRule::Match::Number,     BlockRule::Match::Prefix,
                                   BlockRule::Match::Withheld,   BlockRule::Match::OutOfArea,
                                   BlockRule::Match::NoCallerId, BlockRule::Match::NameContains};
const char* const kKindCaptions[] = {
    "A number",  "Numbers starting", "Withheld callers", "Out-of-area callers", "Calls without caller ID",
    "Names with"};

QString shortDate(const QDateTime& when)
{
    // An invalid time, as for a rule that has never matched, shows as an empty cell.
    return when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QString();
}

} // namespace

frmBlockList::frmBlockList(SkinStore& skins, BlockList& list, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_skins(skins)
    , m_list(list)
{
    lblcaption = ImageButton::setUpDialog(this, QStringLiteral("frmBlockList"), QStringLiteral("Block List"),
                                          QSize(385, 322));
    lstRules = new QTreeWidget(this);
    lstRules->setObjectName(QStringLiteral("lstRules"));
    lstRules->setGeometry(8, 22, 369, 128);
    lstRules->setRootIsDecorated(false);
    lstRules->setAccessibleName(QStringLiteral("Rules"));
    lstRules->setHeaderLabels({QStringLiteral("Rule"), QStringLiteral("Callers"), QStringLiteral("Calls"),
                               QStringLiteral("Last call"), QStringLiteral("Added"), QStringLiteral("Note")});
    lstRules->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    // Sets each label 17 pixels above its box and makes it the box's buddy, so its & mnemonic
    // moves focus to that box.
    const auto labelled = [this](QLabel*& label, const QString& caption, QWidget* box, const QRect& place) {
        label = new QLabel(caption, this);
        label->move(place.x(), place.y() - 17);
        label->setBuddy(box);
        box->setGeometry(place);
    };
    cboKind = new QComboBox(this);
    cboKind->setObjectName(QStringLiteral("cboKind"));
    for (const char* caption : kKindCaptions)
        cboKind->addItem(QString::fromLatin1(caption));
    labelled(lblKind, QStringLiteral("&Kind"), cboKind, QRect(8, 171, 140, 24));
    txtPattern = new QLineEdit(this);
    txtPattern->setObjectName(QStringLiteral("txtPattern"));
    labelled(lblPattern, QStringLiteral("&Number or text"), txtPattern, QRect(154, 172, 124, 22));
    cboVerdict = new QComboBox(this);
    cboVerdict->setObjectName(QStringLiteral("cboVerdict"));
    cboVerdict->addItems({QStringLiteral("Block"), QStringLiteral("Allow")});
    labelled(lblVerdict, QStringLiteral("&Blocked?"), cboVerdict, QRect(284, 171, 93, 24));
    txtNote = new QLineEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    labelled(lblNote, QStringLiteral("N&ote"), txtNote, QRect(8, 217, 369, 22));

    // The buttons sit in two rows at y 248 and 274, at x 8, 131 and 254: each is 119 wide, with 4
    // pixels between them.
    const auto at = [](int x, int y = 248) { return QRect(x, y, kButtonWidth, kButtonHeight); };
    const auto button = [this](const ImageButton::NamedButton& named) {
        ImageButton::addNamed(this, m_skins, m_buttons, named);
    };
    button({imgAdd, lblAdd, QStringLiteral("Add"), QStringLiteral("Add"), at(8), Qt::Key_A,
            [this](bool) { add(); }});
    button({imgChange, lblChange, QStringLiteral("Change"), QStringLiteral("Change"), at(131), Qt::Key_H,
            [this](bool) { change(); }});
    button({imgRemove, lblRemove, QStringLiteral("Remove"), QStringLiteral("Remove"), at(254), Qt::Key_R,
            [this](bool) { remove(); }});
    button({imgImport, lblImport, QStringLiteral("Import"), QStringLiteral("Import..."), at(8, 274),
            Qt::Key_I, [this](bool) { chooseFile(false); }});
    button({imgExport, lblExport, QStringLiteral("Export"), QStringLiteral("Export..."), at(131, 274),
            Qt::Key_E, [this](bool) { chooseFile(true); }});
    button({imgClose, lblClose, QStringLiteral("Close"), QStringLiteral("Close"), at(254, 274), Qt::Key_C,
            [this](bool) { close(); }});
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(8, 300, 369, 18);
    Accessibility::setRole(lblStatus, QAccessible::StatusBar);

    connect(lstRules, &QTreeWidget::currentItemChanged, this, &frmBlockList::showSelected);
    // The pattern box is disabled for the withheld, out-of-area and no-caller-id kinds, but its
    // text stays and still goes into typedRule.
    connect(cboKind, &QComboBox::currentIndexChanged, this,
            [this](int kind) { txtPattern->setEnabled(BlockRule::needsPattern(kKinds[kind])); });
    // Enter in either box changes the selected rule, or adds a new one when none is selected.
    for (QLineEdit* box : {txtPattern, txtNote})
        connect(box, &QLineEdit::returnPressed, this, [this] { selectedRow() ? change() : add(); });
}

void frmBlockList::Form_Load()
{
    ImageButton::loadWindow(this, m_skins, m_buttons);
    lblcaption->move(8, 2);
    refresh();
    txtPattern->setFocus();
}

void frmBlockList::refresh()
{
    // The selected row is read before the tree is cleared, so the same rule can be selected again
    // by its row id once the tree is rebuilt.
    const qint64 selected = selectedRow();
    // With signals blocked, currentItemChanged does not reach showSelected during the rebuild,
    // which would otherwise overwrite what the user has typed.
    const QSignalBlocker quiet(lstRules); // the boxes keep what is typed in them
    lstRules->clear();
    QString error;
    for (const BlockRule& rule : m_list.rules(&error)) {
        auto* item =
            new QTreeWidgetItem(lstRules, {rule.allow ? QStringLiteral("Allows") : QStringLiteral("Blocks"),
                                           rule.matchText(), QString::number(rule.matches),
                                           shortDate(rule.lastMatch), shortDate(rule.added), rule.note});
        item->setData(0, kRowRole, rule.rowId);
        if (rule.rowId == selected)
            lstRules->setCurrentItem(item);
    }
    // A read error is shown in a box; the tree keeps whatever rules were returned.
    if (!error.isEmpty())
        report(false, {}, error);
}

qint64 frmBlockList::selectedRow() const
{
    const QTreeWidgetItem* item = lstRules->currentItem();
    // A current item that is not selected counts as no selection and gives 0, which change and
    // remove refuse.
    return item && item->isSelected() ? item->data(0, kRowRole).toLongLong() : 0;
}

void frmBlockList::showSelected()
{
    const std::optional<BlockRule> rule = m_list.rule(selectedRow());
    // When nothing is selected or the row no longer exists, nothing is copied and the boxes keep
    // their text.
    if (!rule)
        return;
    // The combo index is the rule's position in kKinds; setting it fires currentIndexChanged,
    // which enables or disables the pattern box.
    cboKind->setCurrentIndex(
        int(std::find(std::begin(kKinds), std::end(kKinds), rule->match) - std::begin(kKinds)));
    txtPattern->setText(rule->pattern);
    cboVerdict->setCurrentIndex(rule->allow ? 1 : 0);
    txtNote->setText(rule->note);
}

BlockRule frmBlockList::typedRule() const
{
    // The rule takes the selected row, or 0 when none is selected; verdict index 1 is Allow.
    return {selectedRow(), kKinds[cboKind->currentIndex()], txtPattern->text(),
            cboVerdict->currentIndex() == 1, txtNote->text()};
}

bool frmBlockList::report(bool done, const QString& said, const QString& error)
{
    // Success only writes said to the status line, and failure only shows error, so the unused
    // text may be empty.
    if (done)
        lblStatus->setText(said);
    else
        MessageBox::show(this, error, MessageBox::Icon::Warning);
    return done;
}

void frmBlockList::add()
{
    BlockRule rule = typedRule();
    QString error;
    if (!report(m_list.add(rule, &error) != 0, QStringLiteral("Added: %1.").arg(rule.matchText()), error))
        return;
    // After an add, the selection and the boxes are cleared, so the next Enter adds another rule
    // instead of changing this one.
    lstRules->setCurrentItem(nullptr);
    txtPattern->clear();
    txtNote->clear();
    refresh();
}

void frmBlockList::change()
{
    const BlockRule rule = typedRule();
    QString error;
    // Without a selection, the error is set here and update is never called, because && stops at
    // the zero row.
    if (!rule.rowId)
        error = QStringLiteral("Click the rule to change first, then press Change.");
    if (report(rule.rowId && m_list.update(rule, &error),
               QStringLiteral("Changed: %1.").arg(rule.matchText()), error))
        refresh();
}

void frmBlockList::remove()
{
    const std::optional<BlockRule> rule = m_list.rule(selectedRow());
    // When nothing is selected this message is what report shows; when a rule is selected, remove
    // is passed the same string.
    QString error = QStringLiteral("Click the rule to remove first, then press Remove.");
    if (!report(rule && m_list.remove(rule->rowId, &error),
                QStringLiteral("Removed: %1.").arg(rule ? rule->matchText() : QString()), error))
        return;
    lstRules->setCurrentItem(nullptr);
    refresh();
}

void frmBlockList::chooseFile(bool forExport)
{
    // Non-modal: the calls keep coming while the user looks for a file.
    auto* dialog = new QFileDialog(
        this, forExport ? QStringLiteral("Export the Block List") : QStringLiteral("Import Rules"),
        QDir::homePath(), QStringLiteral("CSV files (*.csv);;All files (*)"));
    // No pointer to the dialog is kept, so it deletes itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(forExport ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, forExport](const QString& path) { forExport ? exportTo(path) : importFrom(path); });
    // open() returns at once, and the chosen path arrives later through fileSelected.
    dialog->open();
}

void frmBlockList::importFrom(const QString& path)
{
    int added = 0;
    QString error;
    const bool read = m_list.importFile(path, &added, &error);
    refresh();
    // Success needs a readable file and no refused rows. Otherwise the box shows the count added
    // followed by the reasons, or only the read error.
    report(read && error.isEmpty(), QStringLiteral("%1 rules added from %2.").arg(added).arg(path),
           read ? QStringLiteral("%1 rules added. ").arg(added) + error : error);
}

void frmBlockList::exportTo(const QString& path)
{
    QString error;
    report(m_list.exportFile(path, &error), QStringLiteral("The block list was written to %1.").arg(path),
           error);
}
