#pragma once

#include "BlockList.h"
#include "ImageButton.h"

#include <QWidget>

class ButtonLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class SkinStore;

// The block list's window: every rule with what it matches, whether it blocks or allows, how many calls it
// has matched and when it last did; the boxes of a rule; Add, Change, Remove, Import, Export and Close.
class frmBlockList : public QWidget
{
    Q_OBJECT
public:
    frmBlockList(SkinStore& skins, BlockList& list, QWidget* parent = nullptr);
    void Form_Load();
    // Reads the rules again, as after a call has been counted; the selection and the boxes stay.
    void refresh();
    // What Import and Export do with the file chosen.
    void importFrom(const QString& path);
    void exportTo(const QString& path);

    QLabel* lblcaption = nullptr;
    QTreeWidget* lstRules = nullptr;
    QLabel* lblKind = nullptr;
    QComboBox* cboKind = nullptr;
    QLabel* lblPattern = nullptr;
    QLineEdit* txtPattern = nullptr;
    QLabel* lblVerdict = nullptr;
    QComboBox* cboVerdict = nullptr;
    QLabel* lblNote = nullptr;
    QLineEdit* txtNote = nullptr;
    ButtonLabel* imgAdd = nullptr;
    ButtonLabel* lblAdd = nullptr;
    ButtonLabel* imgChange = nullptr;
    ButtonLabel* lblChange = nullptr;
    ButtonLabel* imgRemove = nullptr;
    ButtonLabel* lblRemove = nullptr;
    ButtonLabel* imgImport = nullptr;
    ButtonLabel* lblImport = nullptr;
    ButtonLabel* imgExport = nullptr;
    ButtonLabel* lblExport = nullptr;
    ButtonLabel* imgClose = nullptr;
    ButtonLabel* lblClose = nullptr;
    QLabel* lblStatus = nullptr;

private:
    BlockRule typedRule() const;
    qint64 selectedRow() const;
    void showSelected();
    void add();
    void change();
    void remove();
    void chooseFile(bool forExport);
    // Says what was done, or the failure in a box; true when done.
    bool report(bool done, const QString& said, const QString& error);

    SkinStore& m_skins;
    BlockList& m_list;
    QList<ImageButton::Parts> m_buttons;
};
