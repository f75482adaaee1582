#pragma once

#include "MessageBox.h"
#include "TestCore.h"
#include "frmLineInfo.h"

// Nimbrel's main window over a TestCore. Message boxes are collected instead of shown.
class TestProgram : public TestCore
{
public:
    explicit TestProgram(const QString& profile = QStringLiteral("accept=AT#CID=1"));
    ~TestProgram() override;

    void load() override;
    void unload();
    // The grid's calls as "number|name".
    QStringList gridRows() const;

    std::unique_ptr<frmLineInfo> window;
    QStringList messages;
    QList<MessageBox::Icon> icons; // one for each message
    bool answerYes = true;         // the answer to every question asked
};
