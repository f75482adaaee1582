#include "AppPaths.h"
#include "TestSupport.h"

namespace
{

// Whether the program folder can be written; a database beside the program; one in the user's folder; the
// program folder, empty for a folder of the test's; where the database goes, "program" or "user"; whether a
// notice is given.
using DataFolder = std::tuple<bool, bool, bool, QString, QString, bool>;

} // namespace

// Where the call database goes: beside the program when its folder can be written and is not an installed
// one, else in the user's data folder, with a word the first time a database beside the program is passed
// over.
class tst_AppPaths : public QObject
{
    Q_OBJECT
private slots:
    void dataFolder_data()
    {
        QTest::addColumn<DataFolder>("row");
        QTest::newRow("a writable program folder")
            << DataFolder{true, true, false, QString(), "program", false};
        QTest::newRow("installed, first start") << DataFolder{false, false, false, QString(), "user", false};
        QTest::newRow("installed, run by root")
            << DataFolder{true, false, false, "/usr/lib/nimbrel", "user", false};
        QTest::newRow("a database beside is passed over, and said")
            << DataFolder{false, true, false, QString(), "user", true};
        QTest::newRow("said only once") << DataFolder{false, true, true, QString(), "user", false};
    }
    void dataFolder()
    {
        QFETCH(DataFolder, row);
        auto [writable, databaseBeside, databaseOwn, program, folder, notice] = row;
        QTemporaryDir dir;
        const QDir root(dir.path());
        root.mkpath("program");
        root.mkpath("user/Nimbrel");
        if (databaseBeside)
            QFile(root.filePath("program/callerid.mdb")).open(QIODevice::WriteOnly);
        if (databaseOwn)
            QFile(root.filePath("user/Nimbrel/callerid.mdb")).open(QIODevice::WriteOnly);
        if (program.isEmpty())
            program = root.filePath("program");
        const AppPaths paths = AppPaths::choose(program, writable, root.filePath("user/Nimbrel"));
        QCOMPARE(paths.dataPath(), folder == "program" ? program : root.filePath("user/Nimbrel"));
        QCOMPARE(paths.appPath(), program);
        QCOMPARE(!paths.notice().isEmpty(), notice);
        if (notice)
            QVERIFY2(paths.notice().startsWith("Calls are kept in "
                                               + root.filePath("user/Nimbrel/callerid.mdb") + ", not in "
                                               + root.filePath("program/callerid.mdb")),
                     qPrintable(paths.notice()));
    }
};

QTEST_GUILESS_MAIN(tst_AppPaths)
#include "tst_apppaths.moc"
