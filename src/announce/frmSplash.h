#pragma once

#include <QWidget>

class ButtonLabel;
class QLabel;
class SkinStore;

// The "INCOMING CALL" pop-up: the caller's name and number on top of whatever the user is doing. What is
// heard of the call is the announcer's.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(const SkinStore& skins, QWidget* parent = nullptr);

    // The load steps, for a call just logged.
    void Form_Load(const QString& callName, const QString& number);
    // The same call, completed by a late caller-ID line.
    void updateCaller(const QString& callName, const QString& number);

    QLabel* lblincomingcall = nullptr;
    QLabel* lblname = nullptr;
    QLabel* lblnumber = nullptr;
    ButtonLabel* imgClose = nullptr;
    ButtonLabel* lblBlock = nullptr;

signals:
    // "Block": the user wants no more calls from this caller.
    void blockRequested();

private:
    const SkinStore& m_skins;
};
