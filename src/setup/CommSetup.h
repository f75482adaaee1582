#pragma once

#include "ImageButton.h"
#include "SetupTarget.h"
#include "frmCommManual.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ButtonLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class SkinStore;

// "Setup": the modem to watch, chosen from the modems found on this machine, and whether names come
// from the phone list only. OK hands them to the running program; a line without a port asks for it in
// frmCommManual.
class CommSetup : public QWidget
{
    Q_OBJECT
public:
    CommSetup(SkinStore& skins, SetupTarget& target, QWidget* parent = nullptr);

    void Form_Load();
    void SaveSetup();
    frmCommManual* manualDialog() const { return m_manual; }

    QLabel* lblcaption = nullptr;
    QLabel* lblmodem = nullptr;
    QComboBox* lstmdm = nullptr;
    QLabel* lblDevice = nullptr;
    ButtonLabel* ImgNameList = nullptr;
    ButtonLabel* lblUselistName = nullptr;
    ButtonLabel* ImgAutostart = nullptr;
    ButtonLabel* lblAutostart = nullptr;
    QLabel* lblSource = nullptr;
    QLineEdit* txtSource = nullptr;
    QLabel* lblRegion = nullptr;
    QComboBox* lstRegion = nullptr;
    ButtonLabel* imgOK = nullptr;
    ButtonLabel* lblOK = nullptr;
    ButtonLabel* imgCancel = nullptr;
    ButtonLabel* lblCancel = nullptr;

private:
    void FillModemList();
    void showDevice();
    void ImgNameList_MouseUp(Qt::MouseButton button);
    void toggleAutostart(Qt::MouseButton button);
    void showChecks();
    void askPort(const ModemList::Choice& choice);
    void finishSave(const std::optional<ModemList::Choice>& choice, const QString& lentDevice);

    SkinStore& m_skins;
    SetupTarget& m_target;
    SetupChoice m_shown; // the check boxes as they stand
    DetectedModems m_found;
    QList<ImageButton::Parts> m_buttons;
    QPointer<frmCommManual> m_manual;
};
