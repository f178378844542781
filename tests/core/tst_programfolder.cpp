/*
 * Tests how the program folder is chosen from the command line, the FRAMEWARDEN_HOME variable and
 * the executable's folder, and that the folder option and its value are removed from the arguments
 * handed on.
 */
#include "core/ProgramFolder.h"

#include <QtTest>

class TestProgramFolderResolution : public QObject {
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("expected");
        // The rows set the precedence: --program-folder, given as a separate argument or with '=',
        // beats the environment, which beats the executable's folder. Every result ends in '/',
        // and an option with no value falls back to the executable's folder.
        QTest::newRow("exe dir") << QStringList { "fw" } << QString() << "/opt/fw/";
        QTest::newRow("env") << QStringList { "fw" } << "/tmp/home"
                             << "/tmp/home/";
        QTest::newRow("option wins")
            << QStringList { "fw", "--program-folder", "/a/b/" } << "/tmp/home"
            << "/a/b/";
        QTest::newRow("option with =")
            << QStringList { "fw", "--program-folder=/c" } << QString() << "/c/";
        QTest::newRow("dangling option")
            << QStringList { "fw", "--program-folder" } << QString() << "/opt/fw/";
    }
    void resolve()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, env);
        QFETCH(QString, expected);
        // An empty env column unsets the variable, so a value from the environment the test runs
        // in cannot leak into a row.
        if (env.isEmpty())
            qunsetenv("FRAMEWARDEN_HOME");
        else
            qputenv("FRAMEWARDEN_HOME", env.toUtf8());
        QCOMPARE(ProgramFolder::resolve(args, "/opt/fw"), expected);
    }

    void userArgumentsDropOurOptions()
    {
        // Both spellings of the option are removed together with their value, and so is the
        // program name in the first argument.
        QCOMPARE(ProgramFolder::userArguments({ "fw", "--program-folder", "/x", "-StartRec" }),
            QStringList { "-StartRec" });
        QCOMPARE(ProgramFolder::userArguments({ "fw", "-StartRec", "--program-folder=/x" }),
            QStringList { "-StartRec" });
        QCOMPARE(ProgramFolder::userArguments({ "fw" }), QStringList {});
    }
};

QTEST_GUILESS_MAIN(TestProgramFolderResolution)
#include "tst_programfolder.moc"
