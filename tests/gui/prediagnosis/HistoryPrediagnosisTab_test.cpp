// The prediagnosis on the clinical-history form: "Guardar" writes PreMemo,
// "Prediagnosticar" fills the laboratory tab and tells its answer, and
// "< < Prediagnostico Final > >" lists the ticked sources or, in the wizard,
// combines them.
#include "PrediagnosisTestSupport.h"

#include "history/LabValues.h"

#include <QAction>

using namespace valto;
using namespace valto::test;

namespace {

// These titles are the filters given to ShownWith, which compares them exactly, so they must match
// the form's titles letter for letter.
const QString Resultados = QStringLiteral("Resultados");
const QString PosibleAnemia = QStringLiteral("Posible Anemia");

// The line after an answer drawn with estimates, naming them.
QString Estimated(const char* names)
{
    // The leading blank line separates the note from an answer. Where the expected text already
    // ends in a blank line, callers drop these two characters with mid(2).
    return QStringLiteral("\n\nValores estimados, no medidos: ") + QString::fromUtf8(names);
}
// The order matters, because the whole message is compared as one string.
const char* const AllTen =
    "Hemoglobina, Hematocrito, Eritrocito, VCM, Transferrina, Ferritina, Protoporfirina, HGM, CHGM, Reticulocitos";

// A macro rather than an array, so that the four names can be spliced into a braced list with more
// names after them.
#define GENERAL_FOUR "PadePalidoChk", "PadePalpitaChk", "PadeFatigaChk", "PadePerdmemChk"

// "Nuevo", the symptom boxes ticked, an identifier, "Guardar".
void Save(MainFixture& f, const QString& id, std::initializer_list<const char*> boxes)
{
    // The order follows the user's: a new patient first, then the boxes and the identifier, then
    // the save. TickOnly clears the boxes of the previous call, so nothing carries over from one
    // row to the next.
    Form(f).Nuevo1Click();
    TickOnly(f, boxes);
    FormEdit(f, "GralIDEdit")->setText(id);
    Form(f).GuardarClick();
}

void Click(MainFixture& f, const char* button)
{
    FormControl<QPushButton>(f, button)->click();
}

}  // namespace

// Every test builds its own MainFixture, so none sees another's form. Within a test the steps
// build on each other: values filled by one click are still there at the next, and messages pile
// up in f.prompts.shown, which is why the tests count them or take the last.
class HistoryPrediagnosisTabTest : public QObject {
    Q_OBJECT

private slots:
    void GuardarWritesTheSaveTimeTextOrKeepsTheOneBefore()
    {
        MainFixture f;
        QCOMPARE(LabelText(f, "PreMemo"), QString());
        struct Row {
            const char* name;
            std::initializer_list<const char*> boxes;
            const char* expected;
        };
        // The order of the rows is part of the test. The second and the last expect the text left
        // by the row before them, so PreMemo must also survive the "Nuevo" that starts each save.
        const Row rows[] = {
            {"only pallor", {"PadePalidoChk"}, "No tiene anemia, padece otra enfermedad"},
            {"pallor and fatigue keep it",
             {"PadePalidoChk", "PadeFatigaChk"},
             "No tiene anemia, padece otra enfermedad"},
            {"iron sum 6",
             {"PadePalidoChk", "PadePalpitaChk", "PadePerdmemChk", "PadeceHNarizChk", "PadeceHEnciasChk",
              "PadeceHDefecaChk", "PadeceQueiChk", "OtrospadeCabelloChk", "PadeceCoiloChk"},
             "Anemia por deficiencia de Hierro"},
            {"B12",
             {"PadePalidoChk", "PadeFatigaChk", "PadeDiarreaChk", "PadeIctericiaChk", "OtrospadeGastriChk"},
             "Anemia por falta de vitamina B12"},
            {"a second patient without gastritis keeps it",
             {"PadePalidoChk", "PadeFatigaChk", "PadeDiarreaChk", "PadeIctericiaChk"},
             "Anemia por falta de vitamina B12"},
        };
        int id = 0;
        for (const Row& row : rows) {
            // The counter gives P1 to P5, so no row is refused as a duplicate and P1 is taken when
            // it is used again below.
            Save(f, QStringLiteral("P%1").arg(++id), row.boxes);
            QVERIFY2(LabelText(f, "PreMemo") == QString::fromUtf8(row.expected), row.name);
        }
        // A save the store refuses (the same ID) has written the text all the same.
        Save(f, QStringLiteral("P1"), {"PadePalidoChk"});
        // The last row left the B12 text, so finding this one shows that the refused save wrote
        // it.
        QCOMPARE(LabelText(f, "PreMemo"), QStringLiteral("No tiene anemia, padece otra enfermedad"));
    }

    void PrediagnosticarFillsAnAllEmptyAdultMan()
    {
        MainFixture f;
        Click(f, "Button1");
        const auto shown = ShownWith(f.prompts, PosibleAnemia);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Posible estado normal o presencia de otra enfermedad no conocida") +
                                    Estimated(AllTen));
        QCOMPARE(Form(f).Datos_EL().Band, 13);
        // Three of these follow from the others: VCM is 47 x 10 / 5.2 = 90.38462, HGM is 15.5 x 10
        // / 5.2 = 29.80769 and CHGM is 15.5 x 100 / 47 = 32.97872.
        const std::pair<const char*, const char*> filled[] = {
            {"EditHemoglobina", "15.5"}, {"EditHematocrito", "47"}, {"EditEritrocitos", "5.2"}, {"EditVCM", "90.38462"},
            {"EditSatTransf", "14"},     {"EditFerSer", "12"},      {"EditProto", "70"},        {"EditHGM", "29.80769"},
            {"EditCHGM", "32.97872"},    {"EditRetic", "1.65"}};
        for (const auto& [edit, text] : filled)
            QCOMPARE(FormEdit(f, edit)->text(), Local(text));
        // Each label carries "(estimado)" because no value was typed; the state itself is still
        // worked out from the estimate.
        for (const LabColumn& lab : LabColumns)
            QCOMPARE(LabelText(f, std::string(lab.stateLabel).c_str()), QStringLiteral("Normal (estimado)"));
    }

    void PrediagnosticarComputesTheVCMAndTellsItsAnswer()
    {
        MainFixture f;
        FormEdit(f, "EditHematocrito")->setText(QStringLiteral("42"));
        FormEdit(f, "EditEritrocitos")->setText(Local("4.5"));
        Click(f, "Button1");
        // 42 x 10 / 4.5 = 93.33333, from the two typed values rather than the 90.38462 of an empty
        // form.
        QCOMPARE(FormEdit(f, "EditVCM")->text(), Local("93.33333"));
        QCOMPARE(LabelText(f, "EstadoVCM"), QStringLiteral("Normal (estimado)"));

        // A megaloblastic sheet: N 4, M 6, F 4.
        const std::pair<const char*, const char*> typed[] = {
            {"EditHemoglobina", "8"}, {"EditHematocrito", "30"}, {"EditEritrocitos", "3"}, {"EditVCM", "100"},
            {"EditSatTransf", ""},    {"EditFerSer", "100"},     {"EditProto", ""},        {"EditHGM", ""},
            {"EditCHGM", ""},         {"EditRetic", "3"}};
        // The empty strings matter as much as the numbers: they remove the estimates of the first
        // click, so that the second works them out again from the new values.
        for (const auto& [edit, text] : typed)
            FormEdit(f, edit)->setText(QString::fromUtf8(text));
        Click(f, "Button1");
        // CHGM 8 x 100 / 30 is low.
        QCOMPARE(FormEdit(f, "EditCHGM")->text(), Local("26.66667"));
        QCOMPARE(LabelText(f, "EstadoCHGM"), QStringLiteral("Bajo (estimado)"));
        const auto shown = ShownWith(f.prompts, PosibleAnemia);
        QCOMPARE(shown.size(), 2);
        // Eight names: the ten less the haematocrit and the erythrocytes, which were typed before
        // the first click.
        QCOMPARE(shown[0].text, QStringLiteral("Posible estado normal o presencia de otra enfermedad no conocida") +
                                    Estimated("Hemoglobina, VCM, Transferrina, Ferritina, Protoporfirina, HGM, CHGM, "
                                              "Reticulocitos"));
        // The estimates typed over are measured; those left are still named.
        QCOMPARE(shown[1].text, QStringLiteral("Posible Anemia Megaloblastica") +
                                    Estimated("Transferrina, Protoporfirina, HGM, CHGM"));
    }

    void ABadValueStopsPrediagnosticarAndWhatWasFilledStays()
    {
        MainFixture f;
        FormEdit(f, "EditFerSer")->setText(QStringLiteral("x"));
        f.prompts.shown.clear();  // the state label's own conversion message
        Click(f, "Button1");
        QVERIFY(ShownWith(f.prompts, PosibleAnemia).isEmpty());
        const auto errors = ShownWith(f.prompts, QStringLiteral("VALTO"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].text.startsWith(QStringLiteral("Ferritina: 'x'")), qPrintable(errors[0].text));
        // The fields are filled in order until the bad one. Haemoglobin and transferrin come
        // before ferritin and keep their estimates, protoporphyrin comes after it and stays empty,
        // and the "x" itself is not overwritten.
        QCOMPARE(FormEdit(f, "EditHemoglobina")->text(), Local("15.5"));
        QCOMPARE(FormEdit(f, "EditSatTransf")->text(), QStringLiteral("14"));
        QCOMPARE(FormEdit(f, "EditProto")->text(), QString());
        QCOMPARE(FormEdit(f, "EditFerSer")->text(), QStringLiteral("x"));
    }

    void ByHandOneLinePerTickedBox()
    {
        MainFixture f;
        // No box: only the heading, and the laboratory values are still filled.
        Click(f, "BtnPredFinal");
        auto shown = ShownWith(f.prompts, Resultados);
        QCOMPARE(shown.size(), 1);
        // No note on estimates here, although values were filled: it goes with the laboratory
        // line, which needs its box ticked.
        QCOMPARE(shown[0].text, QStringLiteral("Resultados \n\n"));
        QCOMPARE(FormEdit(f, "EditRetic")->text(), Local("1.65"));

        // All three before any analysis: the image has none, never "Normal".
        for (const char* box : {"BoxImag", "BoxHC", "BoxEL"})
            FormControl<QCheckBox>(f, box)->setChecked(true);
        TickOnly(f, {"PadePalidoChk", "PadeFatigaChk"});
        Click(f, "BtnPredFinal");
        // ShownWith returns a copy, so the list is fetched again after each click.
        shown = ShownWith(f.prompts, Resultados);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, QStringLiteral("Resultados \n\nPor Imagen: Sin análisis de imagen\n\nPor HC: Otra "
                                               "Enfermedad\n\nPor EL: Normal\n\n") +
                                    Estimated(AllTen).mid(2));

        // An undetermined anaemia is "Otra anemia" by hand only.
        FormControl<QCheckBox>(f, "BoxImag")->setChecked(false);
        // With the laboratory box off, its line and the note on estimates both leave the expected
        // text.
        FormControl<QCheckBox>(f, "BoxEL")->setChecked(false);
        TickOnly(f, {GENERAL_FOUR});
        // The last analysis of the run, for no patient on the form, is not this patient's.
        f.main->State().ImageVerdict = 1;
        Click(f, "BtnPredFinal");
        QCOMPARE(ShownWith(f.prompts, Resultados).last().text,
                 QStringLiteral("Resultados \n\nPor HC: Otra anemia\n\n"));
        // WizardMode makes the same button take the wizard's path. The boxes no longer count
        // there: "BoxEL" is unticked, yet the laboratory line appears. The image verdict of 1 set
        // above is passed over as well.
        f.main->State().WizardMode = true;
        FormControl<QPushButton>(f, "BtnPredFinal")->click();
        f.main->State().WizardMode = false;
        // No image, H 5, L 0: rule 3 (H is L + 2 or less) does not hold;
        // three lines with no word for the history.
        QCOMPARE(ShownWith(f.prompts, Resultados).last().text,
                 QStringLiteral("Resultados \n\nPor Imagenes: Sin análisis de imagen\n\nPor EL: Normal\n\n") +
                     Estimated(AllTen).mid(2));
    }

    void InTheWizardTheBoxesAreIgnored()
    {
        MainFixture f;
        // An analysis ran, but for no patient: the history and the laboratory decide.
        f.main->State().ImageVerdict = 4;
        // 71 is just above the 70 that an empty protoporphyrin is given, and 79 is well below the
        // estimated VCM of 90.38462. Both count as measured, so the list of estimates below has
        // eight names instead of ten.
        FormEdit(f, "EditProto")->setText(QStringLiteral("71"));
        FormEdit(f, "EditVCM")->setText(QStringLiteral("79"));
        f.main->State().WizardMode = true;
        Click(f, "BtnPredFinal");
        // No symptom has been ticked yet, so the history reads "Normal" against an iron-deficient
        // laboratory, and each source gets its own line.
        QCOMPARE(
            ShownWith(f.prompts, Resultados).last().text,
            QStringLiteral("Resultados \n\nPor Imagenes: Sin análisis de imagen\n\nPor HC: Normal\n\nPor EL: "
                           "Ferropenica\n\n") +
                Estimated("Hemoglobina, Hematocrito, Eritrocito, Transferrina, Ferritina, HGM, CHGM, Reticulocitos")
                    .mid(2));
        // An iron-deficient history agrees with the laboratory, ticked boxes or not.
        FormControl<QCheckBox>(f, "BoxImag")->setChecked(true);
        // The four general symptoms and two more turn the history to iron deficiency. WizardMode
        // is still set from the click before.
        TickOnly(f, {GENERAL_FOUR, "PadeceHEnciasChk", "PadeceCoiloChk"});
        Click(f, "BtnPredFinal");
        f.main->State().WizardMode = false;
        // When the sources agree, one answer replaces the lines per source, and the ticked image
        // box adds none. This text does not end in a blank line, so the note keeps its leading one
        // and mid(2) is not used.
        QCOMPARE(
            ShownWith(f.prompts, Resultados).last().text,
            QStringLiteral("Resultados \n\nFerropenica\n\nSin análisis de imagen") +
                Estimated("Hemoglobina, Hematocrito, Eritrocito, Transferrina, Ferritina, HGM, CHGM, Reticulocitos"));
    }

    void TheWizardCanDisableBothButtons()
    {
        MainFixture f;
        Form(f).SetPrediagnosisButtonsEnabled(false);
        QVERIFY(!FormControl<QPushButton>(f, "Button1")->isEnabled());
        QVERIFY(!FormControl<QPushButton>(f, "BtnPredFinal")->isEnabled());
        // Both directions are checked because the form outlives the wizard's step: the buttons
        // must work again when it is next opened by hand.
        Form(f).SetPrediagnosisButtonsEnabled(true);
        QVERIFY(FormControl<QPushButton>(f, "Button1")->isEnabled());
        QVERIFY(FormControl<QPushButton>(f, "BtnPredFinal")->isEnabled());
    }
};

VALTO_GUI_TEST_MAIN(HistoryPrediagnosisTabTest)
#include "HistoryPrediagnosisTab_test.moc"
