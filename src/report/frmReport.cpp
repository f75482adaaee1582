/*
 * Lets the user pick a date and time range and either write the calls in it to the report file and
 * open that in the viewer, or delete them after a confirmation. Both buttons read the range
 * through readRange, build a job parented to the window and hand it to run. run records the job in
 * m_job, wires its progress and finished signals to the bar and to finishJob, and arms a delay
 * timer that reveals the bar only for slow jobs. While m_job is set, a second press of Create or
 * Delete returns at once. Form_Load must run after the constructor to skin the window and fill the
 * time boxes.
 */
#include "frmReport.h"

#include "Accessibility.h"
#include "ButtonLabel.h"
#include "CallRules.h"
#include "CallStore.h"
#include "Clock.h"
#include "ImageButton.h"
#include "MessageBox.h"
#include "ReportJobs.h"
#include "SkinStore.h"
#include "TextViewer.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace
{

constexpr int kButtonWidth = 112;
constexpr int kButtonHeight = 22;

QDateEdit* makeDatePicker(QWidget* parent, const QString& name, QDate earliest)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDateRange(earliest, QDate(9999, 12, 31));
    return picker;
}

// Qt would name an editable box by the time typed in it; a screen reader names it as its label does.
QComboBox* makeTimeBox(QWidget* parent, const QString& name, const QString& label)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // With NoInsert, a typed time stays in the edit line only; pressing Enter never adds it to the
    // hour list.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The role marks the box for the accessibility factory, whose RoleWidget keeps the name set
    // here and reports the typed text as the value.
    Accessibility::setRole(box, QAccessible::ComboBox);
    box->setAccessibleName(label);
    box->lineEdit()->setAccessibleName(label);
    return box;
}

} // namespace

frmReport::frmReport(SkinStore& skins, CallStore& store, TextViewer& viewer, Clock& clock, QString reportPath,
                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_skins(skins)
    , m_store(store)
    , m_viewer(viewer)
    , m_reportPath(std::move(reportPath))
    , m_progressDelay(clock.createTimer())
{
    lblcaption = ImageButton::setUpDialog(this, QStringLiteral("frmReport"), QStringLiteral("Calls Database"),
                                          QSize(380, 185));
    lblStartDate = new QLabel(QStringLiteral("Start Date:"), this);
    lblStartDate->move(10, 26);
    txtStartDate = makeDatePicker(this, QStringLiteral("txtStartDate"), QDate(2001, 1, 1));
    txtStartDate->setGeometry(84, 22, 120, 24);
    lblStartDate->setBuddy(txtStartDate);
    lblstarttime = new QLabel(QStringLiteral("Start Time"), this);
    lblstarttime->move(214, 26);
    txtstarttime = makeTimeBox(this, QStringLiteral("txtstarttime"), lblstarttime->text());
    txtstarttime->setGeometry(284, 22, 86, 24);
    lblstarttime->setBuddy(txtstarttime);
    lblenddate = new QLabel(QStringLiteral("End Date"), this);
    lblenddate->move(10, 58);
    txtEndDate = makeDatePicker(this, QStringLiteral("txtEndDate"), QDate(1601, 1, 1));
    txtEndDate->setGeometry(84, 54, 120, 24);
    lblenddate->setBuddy(txtEndDate);
    lblendtime = new QLabel(QStringLiteral("End Time"), this);
    lblendtime->move(214, 58);
    txtendtime = makeTimeBox(this, QStringLiteral("txtendtime"), lblendtime->text());
    txtendtime->setGeometry(284, 54, 86, 24);
    lblendtime->setBuddy(txtendtime);

    // Every button sits on one row, 12 pixels apart: at(134) gives a 112 by 22 rect at x 134, just
    // past the first button's right edge at 122.
    const auto at = [](int x) { return QRect(x, 90, kButtonWidth, kButtonHeight); };
    const auto button = [this](const ImageButton::NamedButton& named) {
        ImageButton::addNamed(this, m_skins, m_buttons, named);
    };
    button({imgCreate, lblCreate, QStringLiteral("Create"), QStringLiteral("Create Report"), at(10),
            Qt::Key_R, [this](bool) { CreateReport(); }});
    button({imgDelete, lblDelete, QStringLiteral("Delete"), QStringLiteral("Clear Database"), at(134),
            Qt::Key_D, [this](bool) { DeleteCallsInRange(); }});
    button({imgClose, lblClose, QStringLiteral("Close"), QStringLiteral("Close"), at(258), Qt::Key_C,
            [this](bool) { closeWindow(); }});

    const ImageButton::Parts leaveOut = ImageButton::addCheckBox(
        this, QStringLiteral("imgLeaveOut"), {10, 122}, QStringLiteral("Leave blocked calls out"),
        QRect(32, 116, 330, 28), QKeySequence(Qt::ALT | Qt::Key_L));
    imgLeaveOut = leaveOut.image;
    lblLeaveOut = leaveOut.label;
    // Only a left release toggles, and the flag is flipped and the picture redrawn in one call;
    // CreateReport passes the flag to the writer, and DeleteCallsInRange does not use it.
    connect(imgLeaveOut, &ButtonLabel::released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            ImageButton::setChecked(imgLeaveOut, m_skins, m_leaveOutBlocked = !m_leaveOutBlocked);
    });
    progress = new QProgressBar(this);
    progress->setGeometry(10, 144, 360, 14);
    progress->setAccessibleName(QStringLiteral("Progress"));
    progress->hide();
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(10, 160, 360, 20);
    Accessibility::setRole(lblStatus, QAccessible::StatusBar);
    // Single-shot: run arms it once per job, and its timeout reveals the bar.
    m_progressDelay->setSingleShot(true);
    connect(m_progressDelay.get(), &ClockTimer::timeout, progress, &QWidget::show);
}

frmReport::~frmReport() = default;

void frmReport::Form_Load()
{
    ImageButton::loadWindow(this, m_skins, m_buttons);
    ImageButton::setChecked(imgLeaveOut, m_skins, m_leaveOutBlocked);
    lblcaption->move(8, 0);
    txtStartDate->setDate(QDate::currentDate());
    txtEndDate->setDate(QDate::currentDate());
    // Both lists get the whole hours, 0:00:00 through 23:00:00.
    for (int hour = 0; hour < 24; ++hour) {
        const QString item = QString::number(hour) + QStringLiteral(":00:00");
        txtstarttime->addItem(item);
        txtendtime->addItem(item);
    }
    txtstarttime->setEditText(QStringLiteral("0:00:00"));
    // 23:59:59 is not one of the hours, so it is set as edit text; with the start at 0:00:00 and
    // both dates today, the default range covers the whole day.
    txtendtime->setEditText(QStringLiteral("23:59:59"));
}

std::optional<CallRange> frmReport::readRange()
{
    const std::optional<QTime> start = readTime(txtstarttime->currentText());
    const std::optional<QTime> end = readTime(txtendtime->currentText());
    if (!start || !end) {
        // When both boxes are bad, the start box is the one reported, and nothing runs until the
        // user corrects it.
        const bool startBad = !start;
        MessageBox::show(this,
                         QStringLiteral("\"%1\" in the %2 box is not a time.\nType a time such as 14:30:00, "
                                        "then press the button again; nothing was changed.")
                             .arg((startBad ? txtstarttime : txtendtime)->currentText(),
                                  startBad ? QStringLiteral("Start Time") : QStringLiteral("End Time")),
                         MessageBox::Icon::Warning);
        return std::nullopt;
    }
    return CallRange{QDateTime(txtStartDate->date(), *start), QDateTime(txtEndDate->date(), *end)};
}

void frmReport::CreateReport()
{
    if (m_job)
        return;
    const std::optional<CallRange> range = readRange();
    if (!range)
        return;
    // The writer is parented to the window; if start fails it is deleted here at once and never
    // becomes m_job.
    auto* writer = new ReportWriter(m_store.database(), m_reportPath, *range, m_leaveOutBlocked, this);
    bool anyCallFromStart = false;
    QString error;
    // start reports through anyCallFromStart whether any call lies at or after the range's start;
    // the value is captured for the finishing step.
    if (!writer->start(&anyCallFromStart, &error)) {
        delete writer;
        MessageBox::show(this, error, MessageBox::Icon::Warning);
        return;
    }
    run(writer, [this, anyCallFromStart] {
        // With no such call the report is left empty and the viewer is not opened; a viewer
        // failure only warns.
        if (!anyCallFromStart) {
            lblStatus->setText(QStringLiteral("No call at or after the start; the report is empty."));
            return;
        }
        QString error;
        if (!m_viewer.open(m_reportPath, &error))
            MessageBox::show(this, error, MessageBox::Icon::Warning);
    });
}

void frmReport::DeleteCallsInRange()
{
    if (m_job)
        return;
    const std::optional<CallRange> range = readRange();
    if (!range)
        return;
    auto* clearer = new CallsClearer(m_store, *range, this);
    QString error;
    // A negative count means counting failed and error says why; zero means nothing to do, so no
    // job and no question.
    const int count = clearer->count(&error);
    if (count < 0) {
        delete clearer;
        MessageBox::show(this, error, MessageBox::Icon::Warning);
        return;
    }
    if (count == 0) {
        delete clearer;
        lblStatus->setText(QStringLiteral("No call from %1; nothing to delete.").arg(range->describe()));
        return;
    }
    // Deleted calls cannot be brought back, and a misplaced click must not erase them.
    m_job = clearer;
    // m_job is set before the question so Create and Delete are ignored while it is open; deleting
    // the clearer makes the QPointer null again.
    MessageBox::ask(this,
                    QStringLiteral("Delete the %1 from %2?\nThey cannot be brought back.")
                        .arg(CallRules::callCount(count), range->describe()),
                    [this, clearer](bool yes) {
                        QString error;
                        // A No leaves error empty, so declining closes quietly; only a failed
                        // start shows a warning.
                        if (!yes || !clearer->start(&error)) {
                            if (!error.isEmpty())
                                MessageBox::show(this, error, MessageBox::Icon::Warning);
                            delete clearer;
                            return;
                        }
                        run(clearer, {});
                    });
}

void frmReport::run(CallsJob* job, const std::function<void()>& whenDone)
{
    m_job = job;
    // Clamped to at least 1, so a job with a total of 0 gets the range 0..1 instead of the busy
    // indicator Qt shows for 0..0.
    progress->setRange(0, std::max(1, job->total()));
    progress->setValue(0);
    m_progressDelay->start(kProgressDelayMs);
    connect(job, &CallsJob::progress, progress, [this](int done) { progress->setValue(done); });
    connect(job, &CallsJob::finished, this,
            [this, whenDone](bool ok, const QString& message) { finishJob(ok, message, whenDone); });
}

void frmReport::finishJob(bool ok, const QString& message, const std::function<void()>& whenDone)
{
    // Stopping the timer first means a job that ends within kProgressDelayMs never shows the bar.
    m_progressDelay->stop();
    progress->hide();
    // Deferred deletion: m_job stays set, and isWorking stays true, until the event loop destroys
    // the job.
    m_job->deleteLater();
    // A failed job clears the status line, warns and skips whenDone; a successful one puts the
    // job's message in the status line.
    if (!ok) {
        lblStatus->clear();
        MessageBox::show(this, message, MessageBox::Icon::Warning);
        return;
    }
    lblStatus->setText(message);
    if (whenDone)
        whenDone();
}
