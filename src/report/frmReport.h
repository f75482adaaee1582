/*
 * Declares the report window: it borrows the skin store, call store and viewer, which must outlive
 * it, owns its progress delay timer, and exposes its child widgets as public pointers that stay
 * null until the constructor sets them.
 */
#pragma once

#include "CallRange.h"
#include "ImageButton.h"
#include "ReportJobs.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ButtonLabel;
class CallStore;
class Clock;
class ClockTimer;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class SkinStore;
class TextViewer;

// "Calls Database": the calls of a date and time range written to CallLog.txt and shown, or deleted.
class frmReport : public QWidget
{
    Q_OBJECT
public:
    // Work that takes longer than this shows its progress.
    static constexpr int kProgressDelayMs = 500;

    frmReport(SkinStore& skins, CallStore& store, TextViewer& viewer, Clock& clock, QString reportPath,
              QWidget* parent = nullptr);
    ~frmReport() override;

    void Form_Load();
    void CreateReport();
    void DeleteCallsInRange();
    // True from the moment a job or the delete question takes m_job until that job object is
    // destroyed.
    bool isWorking() const { return m_job; }

    QLabel* lblcaption = nullptr;
    QLabel* lblStartDate = nullptr;
    QDateEdit* txtStartDate = nullptr;
    QLabel* lblstarttime = nullptr;
    QComboBox* txtstarttime = nullptr;
    QLabel* lblenddate = nullptr;
    QDateEdit* txtEndDate = nullptr;
    QLabel* lblendtime = nullptr;
    QComboBox* txtendtime = nullptr;
    ButtonLabel* imgCreate = nullptr;
    ButtonLabel* lblCreate = nullptr;
    ButtonLabel* imgDelete = nullptr;
    ButtonLabel* lblDelete = nullptr;
    ButtonLabel* imgClose = nullptr;
    ButtonLabel* lblClose = nullptr;
    ButtonLabel* imgLeaveOut = nullptr;
    ButtonLabel* lblLeaveOut = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* lblStatus = nullptr;

private:
    std::optional<CallRange> readRange();
    void run(CallsJob* job, const std::function<void()>& whenDone);
    void finishJob(bool ok, const QString& message, const std::function<void()>& whenDone);
    void closeWindow() { close(); }

    SkinStore& m_skins;
    CallStore& m_store;
    TextViewer& m_viewer;
    QString m_reportPath;
    std::unique_ptr<ClockTimer> m_progressDelay;
    // A QPointer, so it becomes null by itself when the job object is deleted, which is what frees
    // the buttons.
    QPointer<CallsJob> m_job;
    // Filled by the constructor and passed to loadWindow in Form_Load.
    QList<ImageButton::Parts> m_buttons;
    bool m_leaveOutBlocked = false;
};
