/*
 * Tests the message table. Every key in tests/data/message_keys.txt must exist with non-empty
 * text, and chosen texts must keep their leading, trailing and inner blanks exactly. Texts joined
 * together must form a status line, and the parser's handling of empty values, extra '=' signs,
 * comments and lines without a key is checked.
 */
#include "TestProgramFolder.h"
#include "core/MessageTable.h"

#include <QFile>
#include <QtTest>

class TestMessageTable : public QObject {
    Q_OBJECT

private slots:
    void everyKeyThatIsLookedUpIsPresent()
    {
        QFile list(TestProgramFolder::sourcePath() + "/tests/data/message_keys.txt");
        QVERIFY(list.open(QIODevice::ReadOnly));
        const MessageTable table;
        int count = 0;
        // Blank lines and lines starting with '#' are skipped; each remaining line is counted once
        // and checked.
        for (const QByteArray &raw : list.readAll().split('\n')) {
            const QString key = QString::fromLatin1(raw.trimmed());
            if (key.isEmpty() || key.startsWith('#'))
                continue;
            ++count;
            QVERIFY2(table.contains(key), qPrintable(key));
            QVERIFY2(!table.text(key).isEmpty(), qPrintable(key));
        }
        // The list grows with the program; it is never cut short.
        QVERIFY2(count >= 136, qPrintable(QString::number(count)));
    }

    void textsKeepTheirBlanks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Each row holds a text whose blanks, quotes or inner '=' would be lost if values were
        // trimmed or cut at a later '='.
        QTest::newRow("blank each end") << "STA022"
                                        << " video item(s) ";
        QTest::newRow("six trailing") << "MSG0105"
                                      << "STOP      ";
        QTest::newRow("three each end") << "MSG0079"
                                        << "   Error occured. Database maintenance aborted.   ";
        QTest::newRow("double inner") << "STA014"
                                      << "ERROR:  Failed to initialize TV tuner.";
        QTest::newRow("apostrophes") << "MSG0056"
                                     << "Cannot find 'Framewarden.chm' in your program folder!";
        QTest::newRow("equals inside")
            << "MSG0032"
            << "System cannot start recording due to incompatible video or audio "
               "codec selected. Please go to 'System Settings->AV Setting' page to "
               "change the codecs.";
    }
    void textsKeepTheirBlanks()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(MessageTable().text(key), text);
    }

    void compositeMessage()
    {
        const MessageTable m;
        // The pieces are joined with no blanks added, so every space in the expected line must
        // come from the stored texts.
        const QString s = m.text("STA021") + "3" + m.text("STA022") + "1" + m.text("STA023") + "0"
            + m.text("STA024");
        QCOMPARE(
            s, QString("-Finished. 3 video item(s) 1 image item(s) and 0 Favorite(s) cleared."));
    }

    void parseRules()
    {
        // Of the five lines, MSG0001 ends up with an empty value once the \r is dropped, and
        // MSG0002 keeps everything after its first '=', trailing blank included. The line without
        // '=' is dropped, the '#' line is a comment and '=orphan' has no key, which leaves two
        // entries.
        const auto t
            = MessageTable::parse("MSG0001=\r\nMSG0002=a=b \nno equals\n#MSG0003=x\n=orphan\n");
        QVERIFY(t.contains("MSG0001"));
        QCOMPARE(t.value("MSG0001"), QString());
        QCOMPARE(t.value("MSG0002"), QString("a=b "));
        QVERIFY(!t.contains("MSG0003"));
        QCOMPARE(t.size(), 2);
        // An unknown key gives an empty string.
        QCOMPARE(MessageTable().text("MSG9999"), QString());
    }
};

QTEST_GUILESS_MAIN(TestMessageTable)
#include "tst_messagetable.moc"
