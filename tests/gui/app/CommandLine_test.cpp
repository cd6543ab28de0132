/*
 * Checks ParseCommandLine from a table: each row gives the arguments, the expected kind and the
 * expected files, and one test body runs every row. A separate test pins the Spanish wording of
 * the unknown option and of the usage text.
 */
#include "app/CommandLine.h"

#include <QtTest>

using namespace valto;

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void Parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The kind travels as a plain int, which a failed QCOMPARE can print; Parses casts the
        // parsed kind the same way.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("files");
        using K = CommandLine::Kind;
        const QString a = QStringLiteral("a.bmp");
        const QString b = QStringLiteral("b b.bmp");
        QTest::newRow("nothing") << QStringList{} << int(K::Run) << QStringList{};
        QTest::newRow("files in order") << QStringList{a, b} << int(K::Run) << QStringList{a, b};
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << int(K::Help) << QStringList{};
        QTest::newRow("-h beside a file") << QStringList{a, QStringLiteral("-h")} << int(K::Help) << QStringList{};
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << int(K::Version) << QStringList{};
        // The unknown option stands first, so the parser must not stop at it before it has seen
        // --help.
        QTest::newRow("help wins over an unknown option")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("--help")} << int(K::Help) << QStringList{};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--zoom"), a} << int(K::Error) << QStringList{};
        // Only the first -- is taken out: four arguments give three files, the second -- among
        // them, and -h.bmp is no longer read as an option.
        QTest::newRow("-- ends the options")
            << QStringList{a, QStringLiteral("--"), QStringLiteral("-h.bmp"), QStringLiteral("--")} << int(K::Run)
            << QStringList{a, QStringLiteral("-h.bmp"), QStringLiteral("--")};
        QTest::newRow("a lone - is a file name")
            << QStringList{QStringLiteral("-")} << int(K::Run) << QStringList{QStringLiteral("-")};
    }

    void Parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QStringList, files);
        const CommandLine line = ParseCommandLine(arguments);
        QCOMPARE(int(line.kind), kind);
        // Rows that do not run expect an empty list even when a file was named, as in "-h beside a
        // file".
        QCOMPARE(line.files, files);
        // Every answer but a run has a line to print.
        QCOMPARE(line.message.isEmpty(), line.kind == CommandLine::Kind::Run);
    }

    void UnknownOptionIsNamedInSpanish()
    {
        const CommandLine line = ParseCommandLine({QStringLiteral("--zoom")});
        QVERIFY(line.message.contains(QStringLiteral("opción desconocida --zoom")));
        QVERIFY(ParseCommandLine({QStringLiteral("--help")}).message.startsWith(QStringLiteral("Uso: valto")));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLine_test.moc"
