/*
 * Puts the main window over a TestCore. Message boxes go to lists and get a preset answer instead
 * of showing. load() builds the window and takes its core as the one listened to, and unload()
 * tears it down.
 */
#include "TestProgram.h"

#include "RecentCallsGrid.h"

TestProgram::TestProgram(const QString& profile)
    : TestCore(profile)
{
    store(QStringLiteral(
        "Properties/CallNotice=Popup")); // the desktop's notifications have a test of their own
    MessageBox::setSink([this](const QString& text, MessageBox::Icon icon) {
        messages << text;
        icons << icon;
        return answerYes;
    });
}

TestProgram::~TestProgram()
{
    // An empty sink stops boxes from reaching this object's lists once the object is gone.
    MessageBox::setSink({});
}

void TestProgram::load()
{
    window = std::make_unique<frmLineInfo>(devices(), AppPaths(dir.path(), dir.path()), settings);
    m_core = &window->core();
    listen();
    QString error;
    QVERIFY2(window->Form_Load(&error), qPrintable(error));
}

void TestProgram::unload()
{
    window->Form_Unload();
    window.reset();
    // m_core pointed into the window just destroyed.
    m_core = nullptr;
}

QStringList TestProgram::gridRows() const
{
    QStringList rows;
    // Row 0 and the last row are left out. With Rows() = 4, rows 1 and 2 are read, each as column
    // 1, '|', column 2.
    for (int row = 1; row < window->FlexGrid->Rows() - 1; ++row)
        rows << window->FlexGrid->TextMatrix(row, 1) + QLatin1Char('|')
                    + window->FlexGrid->TextMatrix(row, 2);
    return rows;
}
