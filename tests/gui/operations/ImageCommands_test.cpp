// Every row of the table of image commands, chosen from its menu with the
// golden values typed into its dialogs and the golden seed, gives the golden
// picture that valto-cli apply gives for the same row. The morphology rows
// run on the golden cells with the golden element opened in the editor.
#include "GuiTestSupport.h"

#include "app/windows/Image.h"
#include "cli/golden/GoldenCases.h"
#include "imaging/BitmapFile.h"
#include "morphology/Unidad_EE.h"
#include "operations/ImageOperations.h"
#include "platform/CoreText.h"

#include <QAction>
#include <QPushButton>

using namespace valto;
using namespace valto::test;

class ImageCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void EveryMenuCommandGivesTheGoldenPicture_data()
    {
        QTest::addColumn<QString>("action");
        for (const ImageOperation& op : ImageOperations())
            QTest::newRow(op.action.data()) << ToQString(op.action);
    }

    void EveryMenuCommandGivesTheGoldenPicture()
    {
        QFETCH(QString, action);
        const ImageOperation* op = FindImageOperation(action.toStdString());
        QVERIFY(op);
        MainFixture f;
        f.main->SetSeedSource([] { return golden::Seed; });
        f.prompts.QueuePassword(QStringLiteral("brondex"));
        f.Action("PWOptions")->trigger();
        if (op->needsElement) {
            // The element the CLI is given with --ee, opened by the editor's "Abrir".
            f.prompts.QueueElementOpenPath(QString::fromStdString(golden::Element.string()));
            f.main->Crea_EE()->Abrir()->click();
            QVERIFY(f.prompts.shown.empty());
            QCOMPARE(f.main->Crea_EE()->Element(), ReadElementFile(golden::Element.string()));
        }
        f.Open(QString::fromStdString((op->needsElement ? golden::Cells : golden::Input).string()));
        TChild* source = f.main->ActiveImageWindow();

        const auto typed = golden::Values.find(action.toStdString());
        for (std::size_t i = 0; i < op->params.size(); ++i)
            // Typed with the separator of the locale the test runs in, as the user types them.
            f.prompts.QueueParameterText(Typed(typed != golden::Values.end() && i < typed->second.size()
                                                   ? QString::fromStdString(typed->second[i])
                                                   : ToQString(op->params[i].initialText)));
        f.main->findChild<QAction*>(action)->trigger();

        QCOMPARE(f.prompts.askedParameters.size(), op->params.size());
        QVERIFY(f.prompts.shown.empty());
        // With an element held the editor is not shown again.
        QVERIFY(f.prompts.modalForms.isEmpty());
        TChild* result = f.main->ActiveImageWindow();
        QVERIFY(result && result != source);
        // The morphology results are not numbered.
        QCOMPARE(result->Caption(), op->needsElement ? QStringLiteral("Untitled") : QStringLiteral("Untitled1.bmp"));
        const auto golden = golden::OperationsFolder / (action.toStdString() + ".bmp");
        QVERIFY2(result->GetPicture() == ReadBitmapFile(golden.string()), golden.string().c_str());
    }
};

VALTO_GUI_TEST_MAIN(ImageCommandsTest)
#include "ImageCommands_test.moc"
