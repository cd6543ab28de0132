#include "GuiTestSupport.h"

#include "frame/Clock.h"
#include "history/BirthDatePicker.h"
#include "history/BuscaID.h"
#include "history/LabValues.h"
#include "history/PatientStore.h"
#include "history/histbueno.h"
#include "platform/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace valto;
using namespace valto::test;

namespace {

// Expected texts such as "Años" and "¿Murio de enfermedad?" hold characters outside ASCII, so
// literals are decoded as UTF-8 explicitly.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The form with its search dialog and a database of its own in a fresh folder.
struct FormFixture {
    // Members are destroyed in reverse order of declaration: the form goes first, while the
    // prompts, the search dialog and the folder it works with still exist. Keep the form last.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TIDBusca search;
    THistorialClinico form{prompts};

    FormFixture()
    {
        // Only the dialog and the path are handed over here. The table is not opened, so a test
        // can first put records, or bytes that are no database, at that path and then call
        // OpenTable.
        form.SetSearchDialog(search);
        form.SetDatabasePath(Db());
    }

    QString Db() const { return dir.filePath(QStringLiteral("histo.db")); }

    // Finds a control by type and object name together. A missing one ends the whole run through
    // qFatal instead of returning null, which is why callers use the result without a check.
    template <typename T = QWidget>
    T* Get(const char* name) const
    {
        T* widget = form.findChild<T*>(Utf8(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLineEdit* Edit(const char* name) const { return Get<QLineEdit>(name); }
    QCheckBox* Check(const char* name) const { return Get<QCheckBox>(name); }
    RadioGroup* Radio(const char* name) const { return Get<RadioGroup>(name); }
    QAction* Action(const char* name) const { return Get<QAction>(name); }
    QTabWidget* Tabs() const { return Get<QTabWidget>("Historial"); }
    // Pages are looked up by object name, so a test does not depend on the page order that
    // TabsInOrder checks.
    int TabIndex(const char* name) const { return Tabs()->indexOf(Get(name)); }
    // Whether the control would be on screen with its tab shown.
    bool Shown(const char* name) const { return !Get(name)->isHidden(); }
    // Number of the age and sex band that chooses the laboratory limits; the tests expect values
    // from 0 to 13.
    int Band() const { return form.Datos_EL().Band; }

    // "Nuevo", the identifier and name typed, "Guardar"; the save's own
    // message is taken off the list of what was shown.
    void Save(const QString& id, const QString& name = QStringLiteral("Ana"))
    {
        form.Nuevo1Click();
        Edit("GralIDEdit")->setText(id);
        Edit("GralNombreEdit")->setText(name);
        if (form.GuardarClick() && !prompts.shown.empty() && prompts.shown.back().title == QStringLiteral("Guardar"))
            prompts.shown.pop_back();
    }

    // The identifier typed into the search dialog, then "OK" or "Cancel".
    void Answer(const QString& id, bool ok = true)
    {
        prompts.QueueModal([id, ok](QDialog& dialog) {
            auto& busca = dynamic_cast<TIDBusca&>(dialog);
            busca.EditBusca()->setText(id);
            (ok ? busca.OKBtn() : busca.CancelBtn())->click();
            return busca.result();
        });
    }
    void Search(const QString& id, bool ok = true)
    {
        Answer(id, ok);
        form.Buscar1Click();
    }
    // The deletion of a stored "ID" is confirmed with "Yes".
    void Delete(const QString& id, bool ok = true)
    {
        Answer(id, ok);
        if (ok && StoredIds().contains(id))
            prompts.QueueYesNo(true);
        form.Borrar1Click();
    }

    // What the database file holds, read by a store of its own.
    QStringList StoredIds() const
    {
        // A separate store reads the file, so the list shows what was really written and not what
        // the form remembers. The identifiers come back sorted with capitals before small letters:
        // "P1", "p1" and "P12", saved in that order, are listed as P1, P12, p1.
        QStringList ids;
        for (const std::string& id : PatientStore(Db().toStdString()).Ids())
            ids << QString::fromStdString(id);
        return ids;
    }
    PatientRecord Stored(const QString& id) const
    {
        // An identifier without a record ends the run, so callers can read fields from the result
        // directly.
        const auto record = PatientStore(Db().toStdString()).Search(id.toStdString());
        if (!record)
            qFatal("no record %s", qPrintable(id));
        return *record;
    }

    // Sex (-1 none, 0 "Femenino", 1 "Masculino"), unit item and age text.
    void SetAge(int sex, int unit, const QString& age)
    {
        // With -1 the sex group is left as it is, which on a new fixture means no item chosen. Sex
        // and unit are clicked and the age is set as text, so the form's own change handlers run
        // for each of them.
        if (sex >= 0)
            Radio("GralSexoRG")->Button(sex)->click();
        Radio("SelEdad")->Button(unit)->click();
        Edit("GralEdadEdit")->setText(age);
    }

    QString State(const char* label) const { return Get<QLabel>(label)->text(); }
    // The colour is read from the palette role that a label draws its text with.
    QColor StateColour(const char* label) const { return Get<QLabel>(label)->palette().color(QPalette::WindowText); }
};

// A number as the user types it: with the system's decimal separator.
QString Typed(const char* number)
{
    // With a decimal comma "13.5" becomes "13,5"; with a decimal point it is unchanged. Numeric
    // tests can thus run under either system setting.
    return QString::fromLatin1(number).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// The order matches the items of the "SelEdad" group, so a value doubles as a button index: Dias
// is 0 and Anos is 3. Data rows convert it to int because their column is declared as int.
enum Unit { Dias, Semanas, Meses, Anos };

// The days the date tests run on: the last day of a month and of the year,
// the first of a month and of the year, and 29 February.
const CivilDate TestDays[] = {{2026, 12, 31}, {2027, 1, 1}, {2027, 1, 31}, {2027, 3, 1}, {2028, 2, 29}};

// A point on a button's round or square mark, inside what a click hits
// however wide the button is laid out.
QPoint OnIndicator(const QWidget& button)
{
    // For a button 24 pixels high this gives the point (8, 12). The centre of a wide button could
    // lie to the right of its mark and caption, where a click may not count.
    return {8, button.height() / 2};
}

}  // namespace

class HistorialClinicoTest : public QObject {
    Q_OBJECT

private slots:
    // The nine pages have to keep this order and these exact captions, including the double space
    // in "Estudios de  laboratorio" and the last caption, which equals the page's object name.
    void TabsInOrder()
    {
        FormFixture f;
        QTabWidget* tabs = f.Tabs();
        const QStringList names = {"General",       "Heredo",     "NoPato",
                                   "Pato",          "Padece",     "OtrosPad",
                                   "Ginecologicos", "Estudiolab", "BotonPrediagnosticoFinal"};
        const QStringList captions = {"General",
                                      "Heredo-Familiar",
                                      "No Patologicos",
                                      "Patologicos",
                                      "Padecimientos",
                                      "Otros Padecimientos",
                                      "Ginecologicos",
                                      "Estudios de  laboratorio",
                                      "BotonPrediagnosticoFinal"};
        // Checked before the loop, which indexes the pages and both lists up to 8.
        QCOMPARE(tabs->count(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), names[i]);
            QCOMPARE(tabs->tabText(i), captions[i]);
        }
        QCOMPARE(tabs->currentIndex(), 0);
        // With no sex chosen yet the page exists but is hidden, so the count above still includes
        // it.
        QVERIFY(!tabs->isTabVisible(f.TabIndex("Ginecologicos")));
        QCOMPARE(f.form.windowTitle(), QStringLiteral("Historial Clinico"));
        // Equal minimum and maximum sizes mean the user cannot resize the form.
        QVERIFY(f.form.minimumSize() == f.form.maximumSize());
    }

    // Checks the form as constructed, before any table is opened, so these states come from the
    // form itself and not from a record.
    void MenuAndStartStates()
    {
        FormFixture f;
        QMenuBar* bar = f.Get<QMenuBar>("MainMenu1");
        QStringList top;
        for (QAction* action : bar->actions())
            top << action->text();
        QCOMPARE(top, QStringList({"Abrir", "Buscar", "Borrar", "Guardar"}));
        QStringList sub;
        // A separator has no name or caption worth comparing and is written as "-", which puts its
        // position under test too. The other entries are compared as object name and caption
        // together.
        for (QAction* action : f.Get<QMenu>("Abrir1")->actions())
            sub << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + "=" + action->text());
        QCOMPARE(sub, QStringList({"Nuevo1=Nuevo", "Existente1=Existente", "-", "HistoMenuSalir=Salir"}));
        for (const char* name : {"Nuevo1", "Existente1", "HistoMenuSalir", "Buscar1", "Borrar1"})
            QVERIFY2(f.Action(name)->isEnabled(), name);
        // Saving has to wait for "Nuevo"; the other commands are available from the start.
        QVERIFY(!f.Action("Guardar")->isEnabled());
        QCOMPARE(f.Get<QPushButton>("Cerrar")->text(), QStringLiteral("Cerrar"));

        // The portion edits are visible but disabled until their food box is checked. The controls
        // in the next loop are hidden instead, which is a different rule.
        for (const char* name : {"NopatoPorccarneEdit", "NopatoPorccerealEdit", "NopatoPorchuevoEdit",
                                 "NopatoPorcpescaEdit", "NopatoPorcverduEdit"})
            QVERIFY2(!f.Get(name)->isEnabled(), name);
        for (const char* name :
             {"Lblrazontrans", "PatoRatransEdit", "LblEspe_Opera", "PatoEspeoperEdit", "LblEspe_Fractura",
              "PatoEspefractuEdit", "OtrospadPerdiapetito", "OtrospadPerdipeso", "FiebreGB"})
            QVERIFY2(!f.Shown(name), name);
        // The birth date text stays locked until "Nuevo", though the other edits are not.
        QVERIFY(f.Edit("GralFechNacEdit")->isReadOnly());
        // Item 3 is "Años", so the form starts with an age of 18 years.
        QCOMPARE(f.Radio("SelEdad")->ItemIndex(), 3);
        QCOMPARE(f.Radio("SelEdad")->Button(3)->text(), Utf8("Años"));
        QCOMPARE(f.Edit("GralEdadEdit")->text(), QStringLiteral("18"));
        for (const char* box : {"BoxImag", "BoxHC", "BoxEL"})
            QVERIFY(!f.Check(box)->isChecked());
        QCOMPARE(f.Get<QPushButton>("BtnPredFinal")->text(), Utf8("< < Prediagnostico Final > >"));
    }

    // Walks the field table and checks that each control name it gives leads to a control of the
    // right type on the form. Renaming a control on one side only makes this test fail.
    void EveryFieldWithAControlIsBoundToOneOfItsKind()
    {
        FormFixture f;
        int bound = 0;
        for (const FieldSpec& field : PatientFields) {
            // The name is built from a pointer and a length, so it does not rely on a terminating
            // zero.
            const QString control = QString::fromUtf8(field.control.data(), qsizetype(field.control.size()));
            switch (KindOf(field)) {
            // The continue belongs to the for loop, not to the switch, so a field without a
            // control skips the uniqueness check and is not counted.
            case ControlKind::None: QVERIFY(control.isEmpty()); continue;
            case ControlKind::Edit: QVERIFY2(f.form.findChild<QLineEdit*>(control), qPrintable(control)); break;
            case ControlKind::RadioGroup:
                QVERIFY2(f.form.findChild<RadioGroup*>(control), qPrintable(control));
                // The group must offer as many items as the field table lists, because a stored
                // number stands for an item's position.
                QCOMPARE(f.form.findChild<RadioGroup*>(control)->Count(), int(field.items.size()));
                break;
            case ControlKind::CheckBox: QVERIFY2(f.form.findChild<QCheckBox*>(control), qPrintable(control)); break;
            }
            // Exactly one widget may carry the name; with two, a lookup by name could reach the
            // wrong one.
            QCOMPARE(f.form.findChildren<QWidget*>(control).size(), qsizetype(1));
            ++bound;
        }
        // Fields 1 to 84 give 84 and fields 94 to 103 give 10, together 94. The number has to
        // change when a field gains or loses its control.
        QCOMPARE(bound, 94);  // fields 1 to 84 and 94 to 103
    }

    void ChoiceItemsCarryTheirValues_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("sex") << "GralSexoRG" << QStringList({"Femenino", "Masculino"});
        QTest::newRow("civil") << "GralEdoCivilRG"
                               << QStringList({"Soltero", "Casado", "Viudo", "Divorciado", "Union libre"});
        QTest::newRow("blood") << "GralTipsanRG" << QStringList({"A", "B", "AB", "O"});
        QTest::newRow("rh") << "GralRhsanRG" << QStringList({"Positivo", "Negativo"});
        QTest::newRow("father") << "HeredoPadreRG" << QStringList({"Vivo", "Muerto"});
        QTest::newRow("mother") << "HeredoMadreRG" << QStringList({"Viva", "Muerta"});
        QTest::newRow("partner") << "HeredoParejaRG" << QStringList({"Si", "No"});
        QTest::newRow("partner's disease") << "HeredoEdoparRG" << QStringList({"Si", "No"});
    }

    // The stored value of an item is its position written as text: "Union libre" is the fifth
    // civil status and carries "4". Reordering captions would therefore change the meaning of
    // saved records.
    void ChoiceItemsCarryTheirValues()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, captions);
        FormFixture f;
        RadioGroup* radio = f.Radio(group.toUtf8().constData());
        QCOMPARE(radio->Count(), captions.size());
        for (int i = 0; i < radio->Count(); ++i) {
            QCOMPARE(radio->Button(i)->text(), captions[i]);
            QCOMPARE(radio->Values()[i], QString::number(i));
        }
        // A new form has no item chosen in these groups, which shows as index -1.
        QCOMPARE(radio->ItemIndex(), -1);
    }

    // Each row names a control, the answer to give and the controls that follow it. The test then
    // gives the opposite answer and expects the opposite state, so one row covers both directions.
    void FollowUpRules_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("item");  // for a radio group; -2 checks a box
        QTest::addColumn<QStringList>("followers");
        QTest::addColumn<QString>("what");  // "enabled" or "shown"
        QTest::addColumn<bool>("expected");
        // The lists pair a label with its edit, so both have to change together.
        const QStringList father = {"LblEspepadre", "HeredoEspepaEdit"};
        // Having no partner disables the question about the partner's disease and its details. A
        // healthy partner disables only the details, hence the shorter list in the "partner not
        // ill" row.
        const QStringList partner = {"HeredoEdoparRG", "LblEspepareja", "HeredoEspeparEdit"};
        QTest::newRow("father ill") << "HeredoEdopaRG" << 0 << father << "enabled" << true;
        QTest::newRow("father not ill") << "HeredoEdopaRG" << 1 << father << "enabled" << false;
        QTest::newRow("mother not ill") << "HeredoEdomaRG" << 1 << QStringList({"LblEspemadre", "HeredoEspemaEdit"})
                                        << "enabled" << false;
        QTest::newRow("partner") << "HeredoParejaRG" << 0 << partner << "enabled" << true;
        QTest::newRow("no partner") << "HeredoParejaRG" << 1 << partner << "enabled" << false;
        // The partner question is still unanswered here. This row needs the disease group to be
        // enabled in that state, since clicking a disabled button has no effect.
        QTest::newRow("partner not ill") << "HeredoEdoparRG" << 1 << QStringList({"LblEspepareja", "HeredoEspeparEdit"})
                                         << "enabled" << false;
        QTest::newRow("meat") << "NopatoCarneChk" << -2 << QStringList({"NopatoPorccarneEdit"}) << "enabled" << true;
        QTest::newRow("cereal") << "NopatoCerealChk" << -2 << QStringList({"NopatoPorccerealEdit"}) << "enabled"
                                << true;
        QTest::newRow("egg") << "NopatoHuevoChk" << -2 << QStringList({"NopatoPorchuevoEdit"}) << "enabled" << true;
        QTest::newRow("fish") << "NopatoPescaChk" << -2 << QStringList({"NopatoPorcpescaEdit"}) << "enabled" << true;
        QTest::newRow("greens") << "NopatoVerduChk" << -2 << QStringList({"NopatoPorcverduEdit"}) << "enabled" << true;
        // From here on the followers are hidden or shown; the food rows above enable or disable
        // theirs.
        QTest::newRow("transfusion") << "PatoTransfuChk" << -2 << QStringList({"Lblrazontrans", "PatoRatransEdit"})
                                     << "shown" << true;
        QTest::newRow("operation") << "PatoOperaChk" << -2 << QStringList({"LblEspe_Opera", "PatoEspeoperEdit"})
                                   << "shown" << true;
        QTest::newRow("fracture") << "PatoFracturaChk" << -2 << QStringList({"LblEspe_Fractura", "PatoEspefractuEdit"})
                                  << "shown" << true;
        QTest::newRow("appetite") << "OtrospadePerdapetiChk" << -2 << QStringList({"OtrospadPerdiapetito"}) << "shown"
                                  << true;
        QTest::newRow("weight") << "OtrospadePerdpesoChk" << -2 << QStringList({"OtrospadPerdipeso"}) << "shown"
                                << true;
        QTest::newRow("fever") << "OtrospadeFiebreChk" << -2 << QStringList({"FiebreGB"}) << "shown" << true;
    }

    void FollowUpRules()
    {
        QFETCH(QString, control);
        QFETCH(int, item);
        QFETCH(QStringList, followers);
        QFETCH(QString, what);
        QFETCH(bool, expected);
        FormFixture f;
        const QByteArray name = control.toUtf8();
        // isHidden tells whether the control itself was hidden. isVisible would be false for all
        // of them, because this test does not show the form.
        auto state = [&](const QString& follower) {
            QWidget* widget = f.Get(follower.toUtf8().constData());
            return what == "enabled" ? widget->isEnabled() : !widget->isHidden();
        };
        // The marker is -2 because -1 already means "no item" for a radio group. The boxes start
        // unchecked, so the first click checks and the second unchecks.
        if (item == -2) {
            f.Check(name.constData())->click();
            for (const QString& follower : followers)
                QVERIFY2(state(follower) == expected, qPrintable(follower));
            f.Check(name.constData())->click();
            for (const QString& follower : followers)
                QVERIFY2(state(follower) == !expected, qPrintable(follower));
        } else {
            f.Radio(name.constData())->Button(item)->click();
            for (const QString& follower : followers)
                QVERIFY2(state(follower) == expected, qPrintable(follower));
            // For groups of two items, 1 - item is the other one: 0 gives 1 and 1 gives 0. A row
            // for a group with more items would not fit this step.
            f.Radio(name.constData())->Button(1 - item)->click();
            for (const QString& follower : followers)
                QVERIFY2(state(follower) == !expected, qPrintable(follower));
        }
    }

    // Answering that a parent is dead rewords the question about the illness but leaves it
    // enabled. The father's and the mother's questions have to change independently.
    void ParentsQuestionChangesOnlyItsCaption()
    {
        FormFixture f;
        f.Radio("HeredoPadreRG")->Button(1)->click();
        QCOMPARE(f.Radio("HeredoEdopaRG")->title(), Utf8("¿Murio de enfermedad?"));
        QVERIFY(f.Radio("HeredoEdopaRG")->isEnabled());
        f.Radio("HeredoPadreRG")->Button(0)->click();
        QCOMPARE(f.Radio("HeredoEdopaRG")->title(), Utf8("¿Padece alguna enfermedad?"));
        f.Radio("HeredoMadreRG")->Button(1)->click();
        QCOMPARE(f.Radio("HeredoEdomaRG")->title(), Utf8("¿Murio de enfermedad?"));
        // The mother's answer must not touch the father's caption, which was set back two steps
        // earlier.
        QCOMPARE(f.Radio("HeredoEdopaRG")->title(), Utf8("¿Padece alguna enfermedad?"));
    }

    // Unchecking the box hides the detail without clearing it, so checking it again by mistake or
    // on purpose brings the text back.
    void HiddenDetailKeepsItsText()
    {
        FormFixture f;
        f.Check("PatoTransfuChk")->click();
        f.Edit("PatoRatransEdit")->setText(QStringLiteral("anemia"));
        f.Check("PatoTransfuChk")->click();
        QVERIFY(!f.Shown("PatoRatransEdit"));
        QCOMPARE(f.Edit("PatoRatransEdit")->text(), QStringLiteral("anemia"));
    }

    // Visibility and the enabled state of the page are switched together: item 0, "Femenino",
    // turns both on and item 1 turns both off.
    void SexShowsTheGynaecologicalTab()
    {
        FormFixture f;
        const int tab = f.TabIndex("Ginecologicos");
        f.Radio("GralSexoRG")->Button(0)->click();
        QVERIFY(f.Tabs()->isTabVisible(tab));
        QVERIFY(f.Tabs()->isTabEnabled(tab));
        f.Radio("GralSexoRG")->Button(1)->click();
        QVERIFY(!f.Tabs()->isTabVisible(tab));
        QVERIFY(!f.Tabs()->isTabEnabled(tab));
    }

    void GuardarOnlyBetweenNuevoAndSave()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        QVERIFY(!f.Action("Guardar")->isEnabled());
        f.Action("Nuevo1")->trigger();
        QVERIFY(f.Action("Guardar")->isEnabled());
        QVERIFY(!f.Edit("GralFechNacEdit")->isReadOnly());
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        f.Action("Guardar")->trigger();
        QVERIFY(!f.Action("Guardar")->isEnabled());
        // A second save needs a new "Nuevo".
        f.Edit("GralIDEdit")->setText(QStringLiteral("P2"));
        f.Action("Guardar")->trigger();
        QCOMPARE(f.StoredIds(), QStringList({"P1"}));
        // A further "Nuevo" (the change to P1 discarded) starts an empty
        // entry at 18 years.
        f.Radio("SelEdad")->Button(Meses)->click();
        f.Edit("GralEdadEdit")->setText(QStringLiteral("3"));
        f.prompts.QueueUnsaved(UnsavedChoice::Discard);
        f.Action("Nuevo1")->trigger();
        f.Radio("SelEdad")->Button(Meses)->click();
        f.Action("Nuevo1")->trigger();  // nothing typed: no question
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t(1));
        QVERIFY(f.Action("Guardar")->isEnabled());
        QCOMPARE(f.Radio("SelEdad")->ItemIndex(), int(Anos));
        QCOMPARE(f.Edit("GralEdadEdit")->text(), QStringLiteral("18"));
        QCOMPARE(f.Edit("GralIDEdit")->text(), QString());
    }

    // Each row sets one control and gives the type and the value its field must have in the file.
    // The type is tested apart from the value because "0" as text and 0 as an integer would look
    // the same when printed.
    void SaveConvertsEachControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");  // "" leaves an edit empty; for a radio group the item, -1 none
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("kind");  // how the field must be stored: int, text or bool
        QTest::addColumn<QString>("stored");
        // An unanswered group, index -1, is stored as the integer 0, the same number that its
        // first item has.
        QTest::newRow("no sex chosen") << "GralSexoRG"
                                       << "-1"
                                       << "Sexo"
                                       << "int"
                                       << "0";
        QTest::newRow("Masculino") << "GralSexoRG"
                                   << "1"
                                   << "Sexo"
                                   << "int"
                                   << "1";
        QTest::newRow("Union libre") << "GralEdoCivilRG"
                                     << "4"
                                     << "Edo_Civil"
                                     << "int"
                                     << "4";
        // Portions are integers: letters and an empty edit both become 0, with the save still
        // going through.
        QTest::newRow("letters in portions") << "NopatoPorccarneEdit"
                                             << "dos"
                                             << "Porc_Carne"
                                             << "int"
                                             << "0";
        QTest::newRow("empty portions") << "NopatoPorccerealEdit"
                                        << ""
                                        << "Porc_Cereal"
                                        << "int"
                                        << "0";
        // The two loss times are text fields that hold a number: "15" stays "15", while an empty
        // edit and a word such as "ayer" become "0".
        QTest::newRow("empty weight-loss time") << "OtrospadeCuandopesoEdit"
                                                << ""
                                                << "Cuando_Perd_Peso"
                                                << "text"
                                                << "0";
        QTest::newRow("weight-loss time") << "OtrospadeCuandopesoEdit"
                                          << "15"
                                          << "Cuando_Perd_Peso"
                                          << "text"
                                          << "15";
        QTest::newRow("appetite-loss letters") << "OtrospadeCuandoapetitoEdit"
                                               << "ayer"
                                               << "Cuando_Perd_Apetito"
                                               << "text"
                                               << "0";
        QTest::newRow("temperature 38") << "OtrospadeTemperaEdit"
                                        << "38"
                                        << "Temperatura"
                                        << "int"
                                        << "38";
        QTest::newRow("age") << "GralEdadEdit"
                             << "18"
                             << "Edad"
                             << "int"
                             << "18";
        // The blanks before and after the name are kept, as is the accented letter.
        QTest::newRow("name as typed") << "GralNombreEdit" << Utf8(" Ana María ") << "Nombre"
                                       << "text" << Utf8(" Ana María ");
        QTest::newRow("checked") << "PadeFatigaChk"
                                 << "1"
                                 << "Fatiga"
                                 << "bool"
                                 << "1";
        QTest::newRow("unchecked") << "PadePalidoChk"
                                   << "0"
                                   << "Palido"
                                   << "bool"
                                   << "0";
        // Pairs each laboratory edit with its field. The names do not follow from one another in
        // every case: "EditSatTransf" fills "Transferrina" and "EditEritrocitos" fills
        // "Eritrocito". The values are stored as text, so "4,75" keeps its comma whatever the
        // system's separator is.
        const std::pair<const char*, const char*> lab[] = {{"EditHemoglobina", "Hemoglobina"},
                                                           {"EditHematocrito", "Hematocrito"},
                                                           {"EditEritrocitos", "Eritrocito"},
                                                           {"EditVCM", "VCM"},
                                                           {"EditSatTransf", "Transferrina"},
                                                           {"EditFerSer", "Ferritina"},
                                                           {"EditProto", "Protoporfirina"},
                                                           {"EditHGM", "HGM"},
                                                           {"EditCHGM", "CHGM"},
                                                           {"EditRetic", "Reticulocitos"}};
        for (const auto& [edit, field] : lab)
            QTest::newRow(field) << edit << "4,75" << field << "text"
                                 << "4,75";
    }

    void SaveConvertsEachControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        QWidget* widget = f.Get(control.toUtf8().constData());
        // The row gives just a name, and the type of the widget found decides how the text is
        // applied. The radio group is set by index and not clicked, since -1 has no button.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(typed);
        else if (auto* radio = qobject_cast<RadioGroup*>(widget))
            radio->SetItemIndex(typed.toInt());
        else
            qobject_cast<QCheckBox*>(widget)->setChecked(typed == "1");
        f.form.GuardarClick();
        // Makes sure the save went through before the record is read; Stored would end the whole
        // run otherwise.
        QCOMPARE(f.StoredIds(), QStringList({"P1"}));
        const FieldValue value = f.Stored("P1").Value(field.toStdString());
        // The held type is verified before std::get, which throws on another type. A failed
        // QVERIFY leaves the function, so the get is then not reached.
        if (kind == "int") {
            QVERIFY(std::holds_alternative<std::int32_t>(value));
            QCOMPARE(std::get<std::int32_t>(value), stored.toInt());
        } else if (kind == "bool") {
            QVERIFY(std::holds_alternative<bool>(value));
            QCOMPARE(std::get<bool>(value), stored == "1");
        } else {
            QVERIFY(std::holds_alternative<std::string>(value));
            QCOMPARE(QString::fromStdString(std::get<std::string>(value)), stored);
        }
    }

    // After a save the form shows the stored record, not what was typed: "dos" in the portions
    // turns into "0", and so do an edit left empty and an empty loss time.
    void SavedRecordIsShownAsStored()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        f.Check("NopatoCarneChk")->click();
        f.Edit("NopatoPorccarneEdit")->setText(QStringLiteral("dos"));
        f.Check("PatoTransfuChk")->click();
        f.Edit("PatoRatransEdit")->setText(QStringLiteral("accidente"));
        f.Check("PatoTransfuChk")->click();  // hidden, still saved
        f.form.GuardarClick();
        QCOMPARE(f.Edit("NopatoPorccarneEdit")->text(), QStringLiteral("0"));
        QCOMPARE(f.Edit("NopatoPorccerealEdit")->text(), QStringLiteral("0"));
        QCOMPARE(f.Edit("OtrospadeCuandopesoEdit")->text(), QStringLiteral("0"));
        QCOMPARE(QString::fromStdString(f.Stored("P1").Text("Razon_Trans")), QStringLiteral("accidente"));
        // The never-written fields stay empty.
        QVERIFY(std::holds_alternative<std::monostate>(f.Stored("P1").Value("NHijos")));
        QCOMPARE(f.Stored("P1").Text("Prediagnostico"), std::string());
    }

    // The edits cut input to the width of their field, so a value on screen also fits the record.
    // Setting 25 characters in the identifier leaves the first 20.
    void EditsHoldNoMoreThanTheirField()
    {
        FormFixture f;
        QCOMPARE(f.Edit("GralIDEdit")->maxLength(), 20);
        QCOMPARE(f.Edit("GralNombreEdit")->maxLength(), 200);
        QCOMPARE(f.Edit("EditHemoglobina")->maxLength(), 10);
        QCOMPARE(f.Edit("OtrospadeCuandopesoEdit")->maxLength(), 10);
        f.Edit("GralIDEdit")->setText(QString(25, QLatin1Char('x')));
        QCOMPARE(f.Edit("GralIDEdit")->text(), QString(20, QLatin1Char('x')));
    }

    // "Existente" opens an existing record through the search dialog.
    void ExistenteFindsARecord()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Save(QStringLiteral("P1"), QStringLiteral("Ana"));
        f.Save(QStringLiteral("P2"), QStringLiteral("Berta"));
        f.Answer(QStringLiteral("P1"));
        f.Action("Existente1")->trigger();
        QCOMPARE(f.prompts.modalForms, QStringList({QStringLiteral("IDBusca")}));
        QCOMPARE(f.Edit("GralNombreEdit")->text(), QStringLiteral("Ana"));
    }

    void DuplicateIdIsRefusedAndNothingTypedIsLost()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Save(QStringLiteral("P1"), QStringLiteral("Ana"));
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        f.Edit("GralNombreEdit")->setText(QStringLiteral("Berta"));
        f.Edit("EditHemoglobina")->setText(Typed("12.5"));
        f.Check("PadeFatigaChk")->click();
        f.form.GuardarClick();
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
        QVERIFY2(f.prompts.shown[0].text.contains(QStringLiteral("\"P1\"")), qPrintable(f.prompts.shown[0].text));
        QCOMPARE(f.prompts.shown[0].icon, MessageIcon::Error);
        QCOMPARE(f.StoredIds(), QStringList({"P1"}));
        QCOMPARE(QString::fromStdString(f.Stored("P1").Text("Nombre")), QStringLiteral("Ana"));
        QCOMPARE(f.Edit("GralIDEdit")->text(), QStringLiteral("P1"));
        QCOMPARE(f.Edit("GralNombreEdit")->text(), QStringLiteral("Berta"));
        QCOMPARE(f.Edit("EditHemoglobina")->text(), Typed("12.5"));
        QVERIFY(f.Check("PadeFatigaChk")->isChecked());
        // "Guardar" stays usable: the mended entry saves as it stands.
        QVERIFY(f.Action("Guardar")->isEnabled());
        f.Edit("GralIDEdit")->setText(QStringLiteral("P2"));
        f.Action("Guardar")->trigger();
        QCOMPARE(f.StoredIds(), QStringList({"P1", "P2"}));
        QCOMPARE(QString::fromStdString(f.Stored("P2").Text("Nombre")), QStringLiteral("Berta"));
    }

    // The roads that leave what is on the form: with a new entry typed and
    // with a change typed over a stored record, each answer of the question.
    void FormRoadsAskBeforeDroppingEdits_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("newEntry");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        const int cancel = int(UnsavedChoice::Cancel), discard = int(UnsavedChoice::Discard),
                  save = int(UnsavedChoice::Save);
        for (const char* road : {"Nuevo", "Buscar", "Borrar", "Cerrar"}) {
            const QString r = Utf8(road);
            const bool closing = r == QStringLiteral("Cerrar");
            QTest::newRow(qPrintable(r + QStringLiteral(", new entry, Cancelar")))
                << r << true << cancel << !closing << closing << false;
            QTest::newRow(qPrintable(r + QStringLiteral(", new entry, Guardar")))
                << r << true << save << !closing << true << !closing;
            QTest::newRow(qPrintable(r + QStringLiteral(", stored record changed, Cancelar")))
                << r << false << cancel << true << false << false;
            QTest::newRow(qPrintable(r + QStringLiteral(", stored record changed, Descartar")))
                << r << false << discard << true << true << false;
        }
    }

    void FormRoadsAskBeforeDroppingEdits()
    {
        QFETCH(QString, road);
        QFETCH(bool, newEntry);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Save(QStringLiteral("P1"), QStringLiteral("Ana"));
        if (newEntry) {
            f.form.Nuevo1Click();
            f.Edit("GralIDEdit")->setText(QStringLiteral("P2"));
        }
        f.Edit("GralNombreEdit")->setText(QStringLiteral("Berta"));
        f.form.show();
        f.prompts.QueueUnsaved(static_cast<UnsavedChoice>(answer));
        if (road == QStringLiteral("Nuevo")) {
            f.Action("Nuevo1")->trigger();
        } else if (road == QStringLiteral("Buscar")) {
            f.Answer(QStringLiteral("P1"));
            f.Action("Buscar1")->trigger();
        } else if (road == QStringLiteral("Borrar")) {
            f.Answer(QStringLiteral("P9"));  // no such record: nothing deleted
            f.Action("Borrar1")->trigger();
        } else {
            f.Get<QPushButton>("Cerrar")->click();
        }
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t(asked ? 1 : 0));
        if (asked) {
            QCOMPARE(f.prompts.unsavedAsked[0].saveCaption, newEntry ? QStringLiteral("Guardar") : QString());
            QVERIFY2(
                f.prompts.unsavedAsked[0].text.contains(newEntry ? QStringLiteral("\"P2\"") : QStringLiteral("\"P1\"")),
                qPrintable(f.prompts.unsavedAsked[0].text));
        }
        QCOMPARE(f.StoredIds(), saved ? QStringList({"P1", "P2"}) : QStringList({"P1"}));
        QCOMPARE(QString::fromStdString(f.Stored("P1").Text("Nombre")), QStringLiteral("Ana"));
        if (road == QStringLiteral("Cerrar"))
            QCOMPARE(f.form.isVisible(), !goesOn);
        else
            QCOMPARE(f.prompts.modalForms.size(), qsizetype(goesOn && road != QStringLiteral("Nuevo") ? 1 : 0));
        // Kept, the typing is on the form as it was; gone, no name typed is left over it.
        if (!goesOn || (road == QStringLiteral("Cerrar") && newEntry))
            QCOMPARE(f.Edit("GralNombreEdit")->text(), QStringLiteral("Berta"));
        else if (road == QStringLiteral("Nuevo"))
            QCOMPARE(f.Edit("GralNombreEdit")->text(), QString());
        f.form.hide();
    }

    // Typing over an empty table before any "Nuevo" is of no record: closing
    // asks, and discarded, the form is empty again.
    void TypingOverNoRecordIsAskedAboutOnClosing()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Edit("GralNombreEdit")->setText(QStringLiteral("Berta"));
        f.form.show();
        f.prompts.QueueUnsaved(UnsavedChoice::Discard);
        f.Get<QPushButton>("Cerrar")->click();
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t(1));
        QCOMPARE(f.prompts.unsavedAsked[0].saveCaption, QString());
        QVERIFY2(f.prompts.unsavedAsked[0].text.contains(QString::fromUtf8("no es de ningún registro")),
                 qPrintable(f.prompts.unsavedAsked[0].text));
        QVERIFY(!f.form.isVisible());
        QCOMPARE(f.Edit("GralNombreEdit")->text(), QString());
        QVERIFY(f.StoredIds().isEmpty());
    }

    // A new user's first entry, typed straight into the empty form before
    // any "Nuevo": "Nuevo" takes it as the new patient's entry, as typed,
    // and "Guardar" stores it. Nothing is asked, since nothing is dropped.
    void NuevoKeepsWhatWasTypedOverNoRecord()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        f.Edit("GralNombreEdit")->setText(QStringLiteral("Berta"));
        f.Check("PadePalidoChk")->click();
        f.Edit("EditHemoglobina")->setText(Typed("9.5"));
        f.SetAge(-1, Meses, QStringLiteral("7"));
        QVERIFY(!f.Action("Guardar")->isEnabled());
        f.form.Nuevo1Click();
        QVERIFY(f.prompts.unsavedAsked.empty());
        QVERIFY(f.Action("Guardar")->isEnabled());
        QCOMPARE(f.Edit("GralNombreEdit")->text(), QStringLiteral("Berta"));
        QCOMPARE(f.Edit("GralEdadEdit")->text(), QStringLiteral("7"));
        QCOMPARE(f.Radio("SelEdad")->ItemIndex(), int(Meses));
        QVERIFY(f.form.HasUnsavedEdits());
        QVERIFY(f.form.GuardarClick());
        QCOMPARE(f.StoredIds(), QStringList({"P1"}));
        QCOMPARE(QString::fromStdString(f.Stored("P1").Text("Nombre")), QStringLiteral("Berta"));
        QCOMPARE(QString::fromStdString(f.Stored("P1").Text("Hemoglobina")), Typed("9.5"));
        QVERIFY(f.Stored("P1").Boolean("Palido"));
    }

    // "Nuevo" carries nothing of the patient shown into the new entry.
    void NuevoStartsAnEmptyRecord()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        f.Edit("GralNombreEdit")->setText(QStringLiteral("Ana"));
        f.Radio("GralSexoRG")->Button(0)->click();
        f.Check("PadePalidoChk")->click();
        f.Edit("EditHemoglobina")->setText(Typed("9.5"));
        f.SetAge(-1, Meses, QStringLiteral("7"));
        QVERIFY(f.form.GuardarClick());
        QCOMPARE(f.prompts.shown.back().text, QStringLiteral("El registro \"P1\" se ha guardado."));
        QCOMPARE(f.prompts.shown.back().icon, MessageIcon::Information);
        f.form.Nuevo1Click();
        QVERIFY(f.prompts.unsavedAsked.empty());
        for (const char* edit : {"GralIDEdit", "GralNombreEdit", "EditHemoglobina"})
            QVERIFY2(f.Edit(edit)->text().isEmpty(), edit);
        QCOMPARE(f.Radio("GralSexoRG")->ItemIndex(), -1);
        QVERIFY(!f.Check("PadePalidoChk")->isChecked());
        QCOMPARE(f.State("EstadoHemoglobina"), QStringLiteral("No hay dato"));
        QCOMPARE(f.Radio("SelEdad")->ItemIndex(), int(Anos));
        QCOMPARE(f.Edit("GralEdadEdit")->text(), QStringLiteral("18"));
        QVERIFY(f.Action("Guardar")->isEnabled());
    }

    // An "ID" no record has is said so, by "Buscar" and by "Borrar"; one
    // that is found says nothing more than the record shown.
    void AnUnknownIdIsSaidSo_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");  // empty: nothing shown
        QTest::addColumn<QString>("shownId");
        QTest::newRow("Buscar P9") << "Buscar" << "P9" << "No hay ningún registro \"P9\"." << "";
        QTest::newRow("Buscar p1") << "Buscar" << "p1" << "No hay ningún registro \"p1\"." << "";
        QTest::newRow("Buscar P1") << "Buscar" << "P1" << "" << "P1";
        QTest::newRow("Borrar P9") << "Borrar" << "P9" << "No hay ningún registro \"P9\"." << "P1";
    }

    void AnUnknownIdIsSaidSo()
    {
        QFETCH(QString, road);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QFETCH(QString, shownId);
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Save(QStringLiteral("P1"), QStringLiteral("Ana"));
        if (road == QStringLiteral("Buscar"))
            f.Search(typed);
        else
            f.Delete(typed);
        QCOMPARE(f.prompts.shown.size(), std::size_t(said.isEmpty() ? 0 : 1));
        if (!said.isEmpty()) {
            QCOMPARE(f.prompts.shown[0].title, road);
            QCOMPARE(f.prompts.shown[0].text, said);
        }
        QVERIFY(f.prompts.asked.empty());
        QCOMPARE(f.StoredIds(), QStringList({"P1"}));
        QCOMPARE(f.Edit("GralIDEdit")->text(), shownId);
    }

    void BorrarDeletesOnlyWhenConfirmed()
    {
        for (const bool yes : {false, true}) {
            FormFixture f;
            QVERIFY(f.form.OpenTable());
            f.Save(QStringLiteral("P1"), QStringLiteral("Ana"));
            f.Answer(QStringLiteral("P1"));
            f.prompts.QueueYesNo(yes);
            f.form.Borrar1Click();
            QCOMPARE(f.prompts.asked.size(), std::size_t(1));
            QCOMPARE(f.prompts.asked[0].title, QStringLiteral("Borrar"));
            QVERIFY2(f.prompts.asked[0].text.contains(QStringLiteral("\"P1\" (Ana)")),
                     qPrintable(f.prompts.asked[0].text));
            QCOMPARE(f.StoredIds(), yes ? QStringList() : QStringList({"P1"}));
        }
    }

    // Typed, prediagnosed, saved, searched: the estimates are shown as such,
    // never stored, and the record's memo names them.
    void EstimatesAreShownAsSuchAndNeverStored()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        f.Edit("EditHemoglobina")->setText(Typed("9.5"));
        f.Get<QPushButton>("Button1")->click();
        QCOMPARE(f.State("EstadoHemoglobina"), QStringLiteral("Bajo"));
        QCOMPARE(f.StateColour("EstadoHemoglobina"), QColor(255, 0, 0));
        QCOMPARE(f.Edit("EditHematocrito")->text(), QStringLiteral("47"));
        QCOMPARE(f.State("EstadoHematocrito"), QStringLiteral("Normal (estimado)"));
        QCOMPARE(f.StateColour("EstadoHematocrito"), QColor(0, 0, 255));
        QVERIFY(f.Edit("EditHematocrito")->font().italic());
        QVERIFY(!f.Edit("EditHemoglobina")->font().italic());
        // The answer beside a measured "Bajo" says what was estimated.
        QVERIFY2(f.prompts.shown.back().text.endsWith(
                     QStringLiteral("\n\nValores estimados, no medidos: Hematocrito, Eritrocito, VCM, Transferrina, "
                                    "Ferritina, Protoporfirina, HGM, CHGM, Reticulocitos")),
                 qPrintable(f.prompts.shown.back().text));
        // A value typed over its estimate is measured.
        f.Edit("EditFerSer")->setText(QStringLiteral("30"));
        QCOMPARE(f.State("EstadoFerSer"), QStringLiteral("Alto"));
        QVERIFY(!f.Edit("EditFerSer")->font().italic());

        QVERIFY(f.form.GuardarClick());
        const PatientRecord stored = f.Stored(QStringLiteral("P1"));
        QCOMPARE(QString::fromStdString(stored.Text("Hemoglobina")), Typed("9.5"));
        QCOMPARE(QString::fromStdString(stored.Text("Ferritina")), QStringLiteral("30"));
        for (const char* field :
             {"Hematocrito", "Eritrocito", "VCM", "Transferrina", "Protoporfirina", "HGM", "CHGM", "Reticulocitos"})
            QVERIFY2(stored.Text(field).empty(), field);
        QCOMPARE(QString::fromStdString(stored.Text("Prediagnostico")),
                 QString::fromUtf8("Estimados por el prediagnóstico de laboratorio, no guardados: Hematocrito, "
                                   "Eritrocito, VCM, Transferrina, Protoporfirina, HGM, CHGM, Reticulocitos"));

        f.Search(QStringLiteral("P1"));
        QCOMPARE(f.Edit("EditHematocrito")->text(), QString());
        QCOMPARE(f.State("EstadoHematocrito"), QStringLiteral("No hay dato"));
        QCOMPARE(f.Edit("EditHemoglobina")->text(), Typed("9.5"));
        QVERIFY(!f.Edit("EditHematocrito")->font().italic());
    }

    // Estimates are no typing: a prediagnosis on a shown record leaves
    // nothing to ask about, and a record shown with the estimate's own text
    // shows it as measured.
    void EstimatesAreNoEditsAndAShownRecordIsMeasured()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.form.Nuevo1Click();
        // Two men: band 13, whose mean haematocrit is 47.
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        f.Radio("GralSexoRG")->Button(1)->click();
        f.Edit("EditHematocrito")->setText(QStringLiteral("47"));
        QVERIFY(f.form.GuardarClick());
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P2"));
        f.Radio("GralSexoRG")->Button(1)->click();
        QVERIFY(f.form.GuardarClick());
        f.Get<QPushButton>("Button1")->click();
        QVERIFY(!f.form.HasUnsavedEdits());
        QCOMPARE(f.State("EstadoHematocrito"), QStringLiteral("Normal (estimado)"));
        f.Delete(QStringLiteral("P2"));  // P1 shown: the same text, 47, now from the record
        QVERIFY(f.prompts.unsavedAsked.empty());
        QCOMPARE(f.Edit("GralIDEdit")->text(), QStringLiteral("P1"));
        QCOMPARE(f.State("EstadoHematocrito"), QStringLiteral("Normal"));
        QCOMPARE(f.StateColour("EstadoHematocrito"), QColor(0, 128, 0));
    }

    void TableOpensAtItsFirstRecord()
    {
        FormFixture f;
        {
            // The store lives in its own block and is closed before the form opens the same file.
            PatientStore store(f.Db().toStdString());
            // Appended out of order on purpose: the form has to open at A7, the lowest identifier,
            // and not at M2, the first one written.
            for (const char* id : {"M2", "A7", "Z1"}) {
                PatientRecord record;
                record.Set("ID", std::string(id));
                record.Set("Sexo", std::int32_t(0));
                store.Append(record);
            }
        }
        QVERIFY(f.form.OpenTable());
        QCOMPARE(f.Edit("GralIDEdit")->text(), QStringLiteral("A7"));
        QCOMPARE(f.Radio("GralSexoRG")->ItemIndex(), 0);
        // Showing the record applies the sex rule as well, so a stored 0 reveals the page without
        // a click.
        QVERIFY(f.Tabs()->isTabVisible(f.TabIndex("Ginecologicos")));
    }

    // The form is created with the table open: the first showing finds the
    // first record's own age, or the adult age of creation over an empty
    // table.
    void FirstShowingShowsTheFirstRecordsAge_data()
    {
        QTest::addColumn<QString>("firstId");  // empty: an empty table
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("age");
        QTest::addColumn<int>("band");
        QTest::newRow("empty table") << "" << -1 << "18" << 13;
        QTest::newRow("a girl of 5") << "A7" << 0 << "5" << 8;
        QTest::newRow("a boy of 5") << "A7" << 1 << "5" << 8;
    }

    void FirstShowingShowsTheFirstRecordsAge()
    {
        QFETCH(QString, firstId);
        QFETCH(int, sex);
        QFETCH(QString, age);
        QFETCH(int, band);
        FormFixture f;
        if (!firstId.isEmpty()) {
            PatientStore store(f.Db().toStdString());
            PatientRecord record;
            record.Set("ID", firstId.toStdString());
            record.Set("Edad", std::int32_t(5));
            record.Set("Sexo", std::int32_t(sex));
            store.Append(record);
        }
        QVERIFY(f.form.OpenTable());
        QCOMPARE(f.Edit("GralIDEdit")->text(), firstId);
        QCOMPARE(f.Radio("GralSexoRG")->ItemIndex(), sex);
        QCOMPARE(f.Radio("SelEdad")->ItemIndex(), int(Anos));
        QCOMPARE(f.Edit("GralEdadEdit")->text(), age);
        QCOMPARE(f.form.AgeInDays(), 365 * age.toInt());
        QCOMPARE(f.Band(), band);
        QVERIFY(f.prompts.shown.empty());
        // Opened once: a later command leaves what is on the form alone.
        // The age typed over the record is asked about before it goes.
        f.Edit("GralEdadEdit")->setText(QStringLiteral("3"));
        f.prompts.QueueUnsaved(UnsavedChoice::Discard);
        f.Search(QStringLiteral("none"), false);
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t(1));
        QCOMPARE(f.Edit("GralEdadEdit")->text(), QString());
        f.Delete(QStringLiteral("none"), false);
        QCOMPARE(f.Edit("GralEdadEdit")->text(), firstId.isEmpty() ? QString() : QStringLiteral("5"));
    }

    // Each row gives the typed identifier and the records that must remain, in the store's sorted
    // order. Prefixes, trailing blanks and quotes have to be taken literally, so those rows delete
    // nothing.
    void DeleteIsExactAndCaseSensitive_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("P1") << "P1" << QStringList({"P12", "p1"});
        QTest::newRow("p1") << "p1" << QStringList({"P1", "P12"});
        QTest::newRow("P12") << "P12" << QStringList({"P1", "p1"});
        QTest::newRow("a prefix") << "P" << QStringList({"P1", "P12", "p1"});
        QTest::newRow("a trailing blank") << "P1 " << QStringList({"P1", "P12", "p1"});
        QTest::newRow("SQL") << "P1' OR '1'='1" << QStringList({"P1", "P12", "p1"});
    }

    void DeleteIsExactAndCaseSensitive()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, left);
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        for (const char* id : {"P1", "p1", "P12"})
            f.Save(Utf8(id), QStringLiteral("n-") + Utf8(id));
        const bool stored = left.size() < 3;
        f.Delete(typed);
        QCOMPARE(f.StoredIds(), left);
        // A stored "ID" is confirmed first; one no record has is said so.
        QCOMPARE(f.prompts.asked.size(), std::size_t(stored ? 1 : 0));
        QCOMPARE(f.prompts.shown.size(), std::size_t(stored ? 0 : 1));
        // The table is shown at its last record.
        QCOMPARE(f.Edit("GralIDEdit")->text(), left.last());
        QCOMPARE(f.Edit("GralNombreEdit")->text(), QStringLiteral("n-") + left.last());
    }

    void SearchIsExactAndCaseSensitive_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");  // empty: no record
        QTest::newRow("P1") << "P1"
                            << "P1";
        QTest::newRow("p1") << "p1"
                            << "p1";
        QTest::newRow("P12") << "P12"
                             << "P12";
        QTest::newRow("a prefix") << "P"
                                  << "";
        QTest::newRow("absent") << "Q9"
                                << "";
        QTest::newRow("SQL") << "P1' OR '1'='1"
                             << "";
    }

    void SearchIsExactAndCaseSensitive()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        for (const char* id : {"P1", "p1", "P12"})
            f.Save(Utf8(id), QStringLiteral("n-") + Utf8(id));
        f.Check("PadeFatigaChk")->setChecked(true);
        f.prompts.QueueUnsaved(UnsavedChoice::Discard);
        f.Search(typed);
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t(1));
        QCOMPARE(f.Edit("GralIDEdit")->text(), found);
        QCOMPARE(f.Edit("GralNombreEdit")->text(), found.isEmpty() ? QString() : QStringLiteral("n-") + found);
        if (found.isEmpty()) {
            QCOMPARE(f.Radio("GralSexoRG")->ItemIndex(), -1);
            QVERIFY(!f.Check("PadeFatigaChk")->isChecked());
            QCOMPARE(f.Edit("GralEdadEdit")->text(), QString());
        }
        QCOMPARE(f.StoredIds(), QStringList({"P1", "P12", "p1"}));
        // An "ID" no record has is said so.
        QCOMPARE(f.prompts.shown.size(), std::size_t(found.isEmpty() ? 1 : 0));
        QCOMPARE(f.prompts.modalForms, QStringList({"IDBusca"}));
    }

    void CancelledDeleteChangesNothing()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Save(QStringLiteral("P1"));
        f.Save(QStringLiteral("P2"));
        QStringList asked;
        // Written out instead of using Answer because the captions have to be read while the
        // dialog is open. Capturing by reference works here, as the callback runs inside
        // Borrar1Click while the local list still exists.
        f.prompts.QueueModal([&](QDialog& dialog) {
            auto& busca = dynamic_cast<TIDBusca&>(dialog);
            asked << busca.windowTitle() << busca.Label()->text();
            busca.EditBusca()->setText(QStringLiteral("P1"));
            busca.CancelBtn()->click();
            return busca.result();
        });
        f.form.Borrar1Click();
        QCOMPARE(asked, QStringList({"Borrar", "Registro a borrar"}));
        QCOMPARE(f.StoredIds(), QStringList({"P1", "P2"}));
        // Search and deletion share one dialog. The deletion relabels it for its own use and has
        // to put the search captions back, even when cancelled.
        QCOMPARE(f.search.windowTitle(), QStringLiteral("Buscar"));
        QCOMPARE(f.search.Label()->text(), QStringLiteral("Registro a buscar"));
        // P2 is the last record, and the form shows it though P1 was typed.
        QCOMPARE(f.Edit("GralIDEdit")->text(), QStringLiteral("P2"));
    }

    // The label starts as " Regitro a buscar", with a leading blank, and keeps that text through
    // searches. The first deletion replaces it with "Registro a buscar". Both spellings are part
    // of what is checked.
    void SearchDialogCaptionsBeforeAndAfterTheFirstDeletion()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        QCOMPARE(f.search.windowTitle(), QStringLiteral("Buscar"));
        QCOMPARE(f.search.Label()->text(), QStringLiteral(" Regitro a buscar"));
        QCOMPARE(f.search.EditBusca()->objectName(), QStringLiteral("EditBusca"));
        // The default button makes the Enter key accept the dialog.
        QVERIFY(f.search.OKBtn()->isDefault());
        f.Search(QStringLiteral("X"));
        QCOMPARE(f.search.Label()->text(), QStringLiteral(" Regitro a buscar"));
        f.Delete(QStringLiteral("X"));
        QCOMPARE(f.search.windowTitle(), QStringLiteral("Buscar"));
        QCOMPARE(f.search.Label()->text(), QStringLiteral("Registro a buscar"));
        // The typed identifier stays between uses.
        QCOMPARE(f.search.EditBusca()->text(), QStringLiteral("X"));
    }

    // The form can show two things: the table at its current record, or the result of the last
    // search. This test checks that a search moves the second without moving the first.
    void SearchThenBorrarCancelShowsTheTableWhereItWas()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Save(QStringLiteral("P1"), QStringLiteral("Ana"));
        f.Save(QStringLiteral("P2"), QStringLiteral("Berta"));
        f.Save(QStringLiteral("P3"), QStringLiteral("Carla"));
        f.Search(QStringLiteral("P1"));
        QCOMPARE(f.Edit("GralNombreEdit")->text(), QStringLiteral("Ana"));
        // The table was left at P3 by the last save, and the search for P1 did not move it.
        // Cancelling the deletion returns to the table and so shows P3.
        f.Delete(QStringLiteral("P1"), false);
        QCOMPARE(f.Edit("GralIDEdit")->text(), QStringLiteral("P3"));
        QCOMPARE(f.Edit("GralNombreEdit")->text(), QStringLiteral("Carla"));
        QCOMPARE(f.StoredIds(), QStringList({"P1", "P2", "P3"}));
        // A cancelled search keeps showing the last search result.
        f.Search(QStringLiteral("P2"), false);
        QCOMPARE(f.Edit("GralNombreEdit")->text(), QStringLiteral("Ana"));
    }

    void SavingASearchResultAgainIsADuplicate()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Save(QStringLiteral("P1"), QStringLiteral("Ana"));
        // "Nuevo" comes before the search, because saving has to be enabled when the found record
        // is on the form. The save then tries to append P1 a second time and is refused with one
        // message.
        f.form.Nuevo1Click();
        f.Search(QStringLiteral("P1"));
        f.form.GuardarClick();
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
        QCOMPARE(f.StoredIds(), QStringList({"P1"}));
    }

    // One row for each sort of control; the kind selects both the gesture to try and the way the
    // control's state is read.
    void SearchResultRefusesTheUserUntilNuevo_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("kind");
        QTest::newRow("text edit") << "GralNombreEdit"
                                   << "edit";
        QTest::newRow("number edit") << "GralEdadEdit"
                                     << "edit";
        QTest::newRow("laboratory edit") << "EditHemoglobina"
                                         << "edit";
        QTest::newRow("radio group") << "GralSexoRG"
                                     << "radio";
        QTest::newRow("radio group in two columns") << "HeredoEdopaRG"
                                                    << "radio";
        QTest::newRow("check box") << "PadeFatigaChk"
                                   << "check";
        QTest::newRow("birth-date picker") << "Fecha"
                                           << "date";
    }

    void SearchResultRefusesTheUserUntilNuevo()
    {
        QFETCH(QString, control);
        QFETCH(QString, kind);
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.Save(QStringLiteral("P1"), QStringLiteral("Ana"));
        f.form.Nuevo1Click();
        f.Search(QStringLiteral("P1"));
        QCOMPARE(f.Edit("GralIDEdit")->text(), QStringLiteral("P1"));
        const QByteArray name = control.toUtf8();
        // Clicks land where the user sees the control: on its tab, laid out.
        for (int i = 0; i < f.Tabs()->count(); ++i)
            if (f.Tabs()->widget(i)->isAncestorOf(f.Get(name)))
                f.Tabs()->setCurrentIndex(i);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));

        // The user's own gestures: typing, a click on the other item or on
        // the box, the space bar, a step of the picker.
        const auto state = [&] {
            if (kind == QLatin1String("edit"))
                return f.Edit(name)->text();
            if (kind == QLatin1String("radio"))
                return QString::number(f.Radio(name)->ItemIndex());
            if (kind == QLatin1String("check"))
                return QString::number(f.Check(name)->isChecked());
            return f.Get<BirthDatePicker>(name)->text() + ' ' + f.Edit("GralFechNacEdit")->text();
        };
        const auto gesture = [&](int attempt) {
            if (kind == QLatin1String("edit")) {
                QTest::keyClicks(f.Edit(name), QStringLiteral("12"));
            } else if (kind == QLatin1String("radio")) {
                RadioGroup* group = f.Radio(name);
                const int other = group->ItemIndex() == 1 ? 0 : 1;
                if (attempt == 0)
                    QTest::mouseClick(group->Button(other), Qt::LeftButton, {}, OnIndicator(*group->Button(other)));
                else
                    QTest::keyClick(group->Button(other), Qt::Key_Space);
            } else if (kind == QLatin1String("check")) {
                if (attempt == 0)
                    QTest::mouseClick(f.Check(name), Qt::LeftButton, {}, OnIndicator(*f.Check(name)));
                else
                    QTest::keyClick(f.Check(name), Qt::Key_Space);
            } else {
                QTest::keyClick(f.Get<BirthDatePicker>(name), attempt == 0 ? Qt::Key_Up : Qt::Key_Down);
            }
        };

        const QString found = state();
        for (int attempt = 0; attempt < 2; ++attempt) {
            gesture(attempt);
            QCOMPARE(state(), found);
        }
        // "Guardar", still enabled from the earlier "Nuevo", appends exactly
        // the found values: the store refuses the duplicate "ID".
        f.form.GuardarClick();
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
        QCOMPARE(f.StoredIds(), QStringList({"P1"}));

        f.form.Nuevo1Click();
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString before = state();
            gesture(attempt);
            QVERIFY2(state() != before, qPrintable(before));
        }
    }

    void BorrarLeavesTheSearchResultEditableButNotTheBirthDateBeforeNuevo()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        // The table is empty, so nothing is found, yet the form still turns read-only as it does
        // for a found record.
        f.Search(QStringLiteral("P1"));
        QVERIFY(f.Edit("GralNombreEdit")->isReadOnly());
        QVERIFY(f.Radio("GralSexoRG")->IsReadOnly());
        // Going back to the table lifts the lock even though the deletion was cancelled.
        f.Delete(QStringLiteral("P1"), false);
        QVERIFY(!f.Edit("GralNombreEdit")->isReadOnly());
        QVERIFY(!f.Radio("GralSexoRG")->IsReadOnly());
        QTest::mouseClick(f.Check("PadeFatigaChk"), Qt::LeftButton);
        QVERIFY(f.Check("PadeFatigaChk")->isChecked());
        // The birth date text has a lock of its own, which "Nuevo" lifts and the return to the
        // table does not.
        QVERIFY(f.Edit("GralFechNacEdit")->isReadOnly());
    }

    void AgeBands_data()
    {
        QTest::addColumn<int>("sex");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("age");
        QTest::addColumn<int>("band");
        // From 12 years on the sex splits the bands: 10 and 11 at 12 years, 12 and 13 at 18.
        // Without a sex the man's band applies. At 11 years both sexes share band 9.
        QTest::newRow("18 years, woman") << 0 << int(Anos) << "18" << 12;
        QTest::newRow("18 years, man") << 1 << int(Anos) << "18" << 13;
        QTest::newRow("18 years, no sex") << -1 << int(Anos) << "18" << 13;
        QTest::newRow("12 years, woman") << 0 << int(Anos) << "12" << 10;
        QTest::newRow("12 years, man") << 1 << int(Anos) << "12" << 11;
        QTest::newRow("11 years, woman") << 0 << int(Anos) << "11" << 9;
        QTest::newRow("11 years, man") << 1 << int(Anos) << "11" << 9;
        // The same number 0 gives 7, 3, 2 or 0 depending on the unit, so the band cannot be worked
        // out from the age in days alone.
        QTest::newRow("0 years") << 1 << int(Anos) << "0" << 7;
        QTest::newRow("0 months") << 1 << int(Meses) << "0" << 3;
        QTest::newRow("0 weeks") << 1 << int(Semanas) << "0" << 2;
        QTest::newRow("0 days") << 1 << int(Dias) << "0" << 0;
        // Weeks 1 to 4 end band 3 and week 5 starts band 4; the rows sit on both sides of that
        // limit.
        QTest::newRow("1 week") << 1 << int(Semanas) << "1" << 3;
        QTest::newRow("4 weeks") << 1 << int(Semanas) << "4" << 3;
        QTest::newRow("5 weeks") << 1 << int(Semanas) << "5" << 4;
        // A negative age is a number and is accepted; it lands in band 1, not in the band for 0
        // days.
        QTest::newRow("-3 days") << 1 << int(Dias) << "-3" << 1;
    }

    void AgeBands()
    {
        QFETCH(int, sex);
        QFETCH(int, unit);
        QFETCH(QString, age);
        QFETCH(int, band);
        FormFixture f;
        f.SetAge(sex, unit, age);
        QCOMPARE(f.Band(), band);
        // The band follows the unit whichever is changed last.
        FormFixture g;
        // This second form gets the age first and the unit last, the reverse of SetAge.
        if (sex >= 0)
            g.Radio("GralSexoRG")->Button(sex)->click();
        g.Edit("GralEdadEdit")->setText(age);
        g.Radio("SelEdad")->Button(unit)->click();
        QCOMPARE(g.Band(), band);
    }

    // These values hold before the table is opened and with no sex chosen: 18 years of 365 days
    // and band 13.
    void FormStartsWithAnAdultBand()
    {
        FormFixture f;
        QCOMPARE(f.Band(), 13);
        QCOMPARE(f.form.AgeInDays(), 6570);
    }

    // Clicking the other sex recomputes the band without touching the age: at 20 years it moves
    // from 13 to 12, while at 11 years it stays at 9.
    void SexMovesTheBandFromTwelveYearsOn()
    {
        FormFixture f;
        f.SetAge(1, Anos, QStringLiteral("20"));
        QCOMPARE(f.Band(), 13);
        f.Radio("GralSexoRG")->Button(0)->click();
        QCOMPARE(f.Band(), 12);
        QVERIFY(f.Tabs()->isTabVisible(f.TabIndex("Ginecologicos")));
        f.SetAge(0, Anos, QStringLiteral("11"));
        f.Radio("GralSexoRG")->Button(1)->click();
        QCOMPARE(f.Band(), 9);
    }

    void AgeThatIsNoNumberIsReported()
    {
        FormFixture f;
        f.SetAge(0, Anos, QStringLiteral("18"));
        QCOMPARE(f.Band(), 12);
        // Setting the text counts as one change and gives one message that quotes it. The band
        // keeps the value from the last valid age, 18.
        f.Edit("GralEdadEdit")->setText(QStringLiteral("1a"));
        QCOMPARE(f.Band(), 12);
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
        QVERIFY(f.prompts.shown[0].text.contains(QStringLiteral("1a")));
        // An empty age leaves the band alone, with no message.
        f.Edit("GralEdadEdit")->clear();
        QCOMPARE(f.Band(), 12);
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
    }

    // A birth date picked some years and days before today, on every day of
    // the table: the years are the birthdays passed.
    void BirthDateChoosesUnitThenAge_data()
    {
        QTest::addColumn<int>("yearsAgo");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("age");
        QTest::addColumn<int>("band");
        QTest::newRow("400 days") << 0 << 400 << int(Anos) << "1" << 7;
        QTest::newRow("100 days") << 0 << 100 << int(Meses) << "3" << 6;
        QTest::newRow("5 days") << 0 << 5 << int(Dias) << "5" << 2;
        QTest::newRow("today") << 0 << 0 << int(Dias) << "0" << 0;
        QTest::newRow("30 years") << 30 << 0 << int(Anos) << "30" << 13;
        QTest::newRow("18th birthday") << 18 << 0 << int(Anos) << "18" << 13;
        QTest::newRow("a day before the 18th birthday") << 18 << -1 << int(Anos) << "17" << 11;
    }

    void BirthDateChoosesUnitThenAge()
    {
        QFETCH(int, yearsAgo);
        QFETCH(int, daysAgo);
        QFETCH(int, unit);
        QFETCH(QString, age);
        QFETCH(int, band);
        for (const CivilDate& day : TestDays) {
            const ScopedClock clock(day);
            const QDate today(day.year, day.month, day.day);
            FormFixture f;
            // Born on 29 February, a year back is 28 February.
            const QDate birth = today.addYears(-yearsAgo).addDays(-daysAgo);
            QVERIFY(f.Get<BirthDatePicker>("Fecha")->Pick(birth));
            QVERIFY2(f.Radio("SelEdad")->ItemIndex() == unit, qPrintable(today.toString(Qt::ISODate)));
            QVERIFY2(f.Edit("GralEdadEdit")->text() == age, qPrintable(today.toString(Qt::ISODate)));
            QCOMPARE(f.Band(), band);
            QCOMPARE(f.Edit("GralFechNacEdit")->text(), birth.toString(QStringLiteral("dd/MM/yyyy")));
            QVERIFY(f.prompts.shown.empty());
        }
    }

    // The arrows from an empty picker, on every day of the table: Up lands on
    // today and goes no further, Down steps back over the start of a month
    // or a year, and on the year a step keeps the day where the calendar has
    // it.
    void PickerStepsByTheCalendarOnAnyDay()
    {
        for (const CivilDate& day : TestDays) {
            const ScopedClock clock(day);
            const QDate today(day.year, day.month, day.day);
            const QString when = today.toString(Qt::ISODate);
            FormFixture f;
            auto* picker = f.Get<BirthDatePicker>("Fecha");
            const auto shows = [&](const QDate& date, const char* age, int unit) {
                const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
                QVERIFY2(picker->text() == text, qPrintable(when + ": " + picker->text()));
                QVERIFY2(f.Edit("GralFechNacEdit")->text() == text, qPrintable(when));
                QVERIFY2(f.Edit("GralEdadEdit")->text() == QLatin1String(age), qPrintable(when));
                QVERIFY2(f.Radio("SelEdad")->ItemIndex() == unit, qPrintable(when));
            };
            QCOMPARE(picker->text(), QString());
            QTest::keyClick(picker, Qt::Key_Up);
            shows(today, "0", Dias);
            QTest::keyClick(picker, Qt::Key_Up);
            shows(today, "0", Dias);
            QTest::keyClick(picker, Qt::Key_Down);
            shows(today.addDays(-1), "1", Dias);
            QTest::keyClick(picker, Qt::Key_Up);
            shows(today, "0", Dias);
            QTest::keyClick(picker, Qt::Key_End);
            QTest::keyClick(picker, Qt::Key_Down);
            shows(today.addYears(-1), "1", Anos);
            QVERIFY(f.prompts.shown.empty());
        }
    }

    // Typed as a clinician types it and taken with Enter, on 2026-12-31,
    // over a birth date of 01/06/1990 that a refused date leaves alone.
    void TypedBirthDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // empty: refused
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("age");
        QTest::newRow("slashes") << "15/03/1985"
                                 << "15/03/1985" << int(Anos) << "41";
        QTest::newRow("dashes") << "15-03-1985"
                                << "15/03/1985" << int(Anos) << "41";
        QTest::newRow("year first") << "1985-03-15"
                                    << "15/03/1985" << int(Anos) << "41";
        QTest::newRow("short day and month") << "5.3.1985"
                                             << "05/03/1985" << int(Anos) << "41";
        QTest::newRow("digits alone") << "15031985"
                                      << "15/03/1985" << int(Anos) << "41";
        QTest::newRow("two-digit year, last century") << "15/03/85"
                                                      << "15/03/1985" << int(Anos) << "41";
        QTest::newRow("two-digit year, this century") << "15/03/19"
                                                      << "15/03/2019" << int(Anos) << "7";
        QTest::newRow("two-digit year, today") << "31/12/26"
                                               << "31/12/2026" << int(Dias) << "0";
        QTest::newRow("two-digit year, tomorrow's") << "01/01/27"
                                                    << "01/01/1927" << int(Anos) << "99";
        QTest::newRow("29 February, leap year") << "29/02/1988"
                                                << "29/02/1988" << int(Anos) << "38";
        QTest::newRow("1 January 1900") << "01/01/1900"
                                        << "01/01/1900" << int(Anos) << "126";
        QTest::newRow("29 February, common year") << "29/02/1985"
                                                  << "" << 0 << "";
        QTest::newRow("tomorrow") << "01/01/2027"
                                  << "" << 0 << "";
        QTest::newRow("a year of 2085") << "15/03/2085"
                                        << "" << 0 << "";
        QTest::newRow("before 1900") << "31/12/1899"
                                     << "" << 0 << "";
        QTest::newRow("day and month only") << "15/03"
                                            << "" << 0 << "";
        QTest::newRow("a month 13") << "15/13/1985"
                                    << "" << 0 << "";
    }

    void TypedBirthDates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, unit);
        QFETCH(QString, age);
        const ScopedClock clock({2026, 12, 31});
        FormFixture f;
        auto* picker = f.Get<BirthDatePicker>("Fecha");
        const auto type = [&](const QString& text) {
            picker->selectAll();
            QTest::keyClicks(picker, text);
            QTest::keyClick(picker, Qt::Key_Return);
        };
        type(QStringLiteral("01/06/1990"));
        QCOMPARE(f.Edit("GralEdadEdit")->text(), QStringLiteral("36"));
        type(typed);
        if (shown.isEmpty()) {
            QCOMPARE(f.prompts.shown.size(), std::size_t(1));
            QCOMPARE(f.prompts.shown[0].icon, MessageIcon::Warning);
            QVERIFY2(f.prompts.shown[0].text.contains(typed), qPrintable(f.prompts.shown[0].text));
            shown = QStringLiteral("01/06/1990");
            unit = Anos;
            age = QStringLiteral("36");
        } else {
            QVERIFY(f.prompts.shown.empty());
        }
        QCOMPARE(picker->text(), shown);
        QCOMPARE(f.Edit("GralFechNacEdit")->text(), shown);
        QCOMPARE(f.Radio("SelEdad")->ItemIndex(), unit);
        QCOMPARE(f.Edit("GralEdadEdit")->text(), age);
    }

    // A date typed and not yet taken is taken by "Guardar"; a refused one
    // stops the save.
    void GuardarTakesTheDateTyped()
    {
        const ScopedClock clock({2026, 12, 31});
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        auto* picker = f.Get<BirthDatePicker>("Fecha");
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        QTest::keyClicks(picker, QStringLiteral("15/03/2027"));
        f.form.GuardarClick();
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
        QVERIFY(f.StoredIds().isEmpty());
        QVERIFY(f.Action("Guardar")->isEnabled());
        picker->selectAll();
        QTest::keyClicks(picker, QStringLiteral("15/03/1985"));
        f.form.GuardarClick();
        QCOMPARE(f.Stored(QStringLiteral("P1")).Text("Fecha_Nac"), std::string("15/03/1985"));
        QCOMPARE(f.Stored(QStringLiteral("P1")).Integer("Edad"), 41);
    }

    // A stored patient, shown by a form started afresh on its store: its
    // birth date in the picker and its age as of the day the form runs.
    void StoredPatientAfterARestart_data()
    {
        QTest::addColumn<QString>("stored");  // "Fecha_Nac"
        QTest::addColumn<int>("storedAge");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("age");
        QTest::newRow("whole year") << "15/03/1985" << 41 << "15/03/1985" << int(Anos) << "41";
        QTest::newRow("two-digit year of the short format") << "15/3/85" << 41 << "15/03/1985" << int(Anos) << "41";
        QTest::newRow("a baby") << "01/10/2026" << 3 << "01/10/2026" << int(Meses) << "3";
        QTest::newRow("no birth date") << "" << 41 << "" << int(Anos) << "41";
    }

    void StoredPatientAfterARestart()
    {
        QFETCH(QString, stored);
        QFETCH(int, storedAge);
        QFETCH(QString, picker);
        QFETCH(int, unit);
        QFETCH(QString, age);
        const ScopedClock clock({2026, 12, 31});
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("histo.db"));
        {
            PatientStore store(db.toStdString());
            PatientRecord record;
            record.Set("ID", std::string("P1"));
            record.Set("Fecha_Nac", stored.toStdString());
            record.Set("Edad", std::int32_t(storedAge));
            record.Set("Sexo", std::int32_t(1));
            store.Append(record);
        }
        ScriptedPrompts prompts;
        THistorialClinico form{prompts};
        form.SetDatabasePath(db);
        QVERIFY(form.OpenTable());
        QCOMPARE(form.findChild<BirthDatePicker*>(QStringLiteral("Fecha"))->text(), picker);
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("GralFechNacEdit"))->text(), stored);
        QCOMPARE(form.findChild<RadioGroup*>(QStringLiteral("SelEdad"))->ItemIndex(), unit);
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("GralEdadEdit"))->text(), age);
        QVERIFY(prompts.shown.empty());
    }

    // A stored patient's laboratory values are judged by the band of the age
    // the form shows for its birth date, not by its stored age read in the
    // unit the form happened to have ("3" read as years for a baby of 3
    // months): the states are what the laboratory prediagnosis reads.
    void StoredLabValuesFollowTheAgeShown_data()
    {
        QTest::addColumn<QString>("birth");  // "Fecha_Nac"
        QTest::addColumn<int>("storedAge");
        QTest::addColumn<QString>("hemoglobin");
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("state");
        QTest::newRow("a baby of 3 months") << "01/10/2026" << 3 << "10" << 6 << "Normal";
        QTest::newRow("18 today, saved at 17") << "31/12/2008" << 17 << "13.2" << 13 << "Bajo";
        QTest::newRow("18 tomorrow, saved at 17") << "01/01/2009" << 17 << "13.2" << 11 << "Normal";
    }

    void StoredLabValuesFollowTheAgeShown()
    {
        QFETCH(QString, birth);
        QFETCH(int, storedAge);
        QFETCH(QString, hemoglobin);
        QFETCH(int, band);
        QFETCH(QString, state);
        const ScopedClock clock({2026, 12, 31});
        FormFixture f;
        {
            PatientStore store(f.Db().toStdString());
            PatientRecord record;
            record.Set("ID", std::string("P1"));
            record.Set("Fecha_Nac", birth.toStdString());
            record.Set("Edad", std::int32_t(storedAge));
            record.Set("Sexo", std::int32_t(1));
            record.Set("Hemoglobina", Typed(qPrintable(hemoglobin)).toStdString());
            store.Append(record);
        }
        QVERIFY(f.form.OpenTable());
        QCOMPARE(f.Band(), band);
        QCOMPARE(f.State("EstadoHemoglobina"), state);
        QVERIFY(f.prompts.shown.empty());
    }

    // Saved by the form and shown by the next start of the program, a year
    // and a day later: the same birth date, a year older.
    void SavedBirthDateAfterARestartAYearLater()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("histo.db"));
        {
            const ScopedClock clock({2026, 3, 14});
            FormFixture f;
            f.form.SetDatabasePath(db);
            QVERIFY(f.form.OpenTable());
            f.form.Nuevo1Click();
            f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
            QVERIFY(f.Get<BirthDatePicker>("Fecha")->Pick({1985, 3, 15}));
            QCOMPARE(f.Edit("GralEdadEdit")->text(), QStringLiteral("40"));
            f.form.GuardarClick();
        }
        const ScopedClock clock({2027, 3, 15});
        FormFixture g;
        g.form.SetDatabasePath(db);
        QVERIFY(g.form.OpenTable());
        QCOMPARE(g.Get<BirthDatePicker>("Fecha")->text(), QStringLiteral("15/03/1985"));
        QCOMPARE(g.Edit("GralFechNacEdit")->text(), QStringLiteral("15/03/1985"));
        QCOMPARE(g.Edit("GralEdadEdit")->text(), QStringLiteral("42"));
        QCOMPARE(g.Band(), 12);  // no sex chosen is saved as "Femenino"
    }

    // Both limits belong to the normal range: haemoglobin 13.5 and 17.5 are "Normal" in band 13,
    // while 13.4 is "Bajo" and 17.6 is "Alto".
    void LabStatesAtTheLimits_data()
    {
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("state");
        // Band 13 (a man of 18) and band 12 (a woman of 18).
        QTest::newRow("13 Hb 13.5") << 1 << "EditHemoglobina"
                                    << "13.5"
                                    << "Normal";
        QTest::newRow("13 Hb 13.4") << 1 << "EditHemoglobina"
                                    << "13.4"
                                    << "Bajo";
        QTest::newRow("13 Hb 17.5") << 1 << "EditHemoglobina"
                                    << "17.5"
                                    << "Normal";
        QTest::newRow("13 Hb 17.6") << 1 << "EditHemoglobina"
                                    << "17.6"
                                    << "Alto";
        QTest::newRow("13 erythrocytes 5.9") << 1 << "EditEritrocitos"
                                             << "5.9"
                                             << "Normal";
        // In band 12 the ferritin range starts and ends at 12, so only that exact value is
        // "Normal". Protoporphyrin does the same at 70.
        QTest::newRow("12 ferritin 12") << 0 << "EditFerSer"
                                        << "12"
                                        << "Normal";
        QTest::newRow("12 ferritin 11.9") << 0 << "EditFerSer"
                                          << "11.9"
                                          << "Bajo";
        QTest::newRow("12 ferritin 12.1") << 0 << "EditFerSer"
                                          << "12.1"
                                          << "Alto";
        QTest::newRow("12 protoporphyrin 70") << 0 << "EditProto"
                                              << "70"
                                              << "Normal";
        QTest::newRow("12 protoporphyrin 69") << 0 << "EditProto"
                                              << "69"
                                              << "Bajo";
        QTest::newRow("12 protoporphyrin 71") << 0 << "EditProto"
                                              << "71"
                                              << "Alto";
    }

    void LabStatesAtTheLimits()
    {
        QFETCH(int, sex);
        QFETCH(QString, edit);
        QFETCH(QString, value);
        QFETCH(QString, state);
        FormFixture f;
        // The band has to be set before the value is typed, because the state is worked out when
        // the text changes.
        f.SetAge(sex, Anos, QStringLiteral("18"));
        f.Edit(edit.toUtf8().constData())->setText(Typed(value.toLatin1().constData()));
        // The label name comes from the edit name: "EditFerSer" without its first 4 characters is
        // "FerSer", which gives "EstadoFerSer".
        const QByteArray label = QByteArray("Estado") + edit.mid(4).toUtf8();
        QCOMPARE(f.State(label.constData()), state);
        // Green stands for normal; low and high share the same red, so the text alone tells them
        // apart.
        QCOMPARE(f.StateColour(label.constData()), state == "Normal" ? QColor(0, 128, 0) : QColor(255, 0, 0));
        QVERIFY(f.prompts.shown.empty());
    }

    void LabStateLabels()
    {
        FormFixture f;
        // Issue 22: an empty value has no data from the first showing on.
        QCOMPARE(f.State("EstadoRetic"), QStringLiteral("No hay dato"));
        QCOMPARE(f.StateColour("EstadoRetic"), QColor(128, 128, 128));
        f.Edit("EditRetic")->setText(Typed("1.1"));
        QCOMPARE(f.State("EstadoRetic"), QStringLiteral("Normal"));
        QCOMPARE(f.StateColour("EstadoRetic"), QColor(0, 128, 0));
        f.Edit("EditRetic")->clear();
        QCOMPARE(f.State("EstadoRetic"), QStringLiteral("No hay dato"));
        QCOMPARE(f.StateColour("EstadoRetic"), QColor(128, 128, 128));
        // A text that is no number is reported when the field is left, and the state stays.
        f.Edit("EditHemoglobina")->setText(Typed("10"));
        f.Edit("EditHemoglobina")->setText(QStringLiteral("diez"));
        QCOMPARE(f.prompts.shown.size(), std::size_t(0));
        emit f.Edit("EditHemoglobina")->editingFinished();
        QCOMPARE(f.State("EstadoHemoglobina"), QStringLiteral("Bajo"));
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
        QVERIFY(f.prompts.shown[0].text.contains(QStringLiteral("diez")));
    }

    // Keys typed one by one are all kept and no message interrupts
    // them; the locale's separator is taken, the other refused once, when
    // the field is left.
    void TypedLabValuesAreJudgedWhenTheFieldIsLeft()
    {
        FormFixture f;
        f.form.show();
        f.SetAge(0, Anos, QStringLiteral("18"));  // band 12: haemoglobin 12 to 16
        const QString point = QLocale().decimalPoint();
        const QString other = point == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(",");
        QLineEdit* edit = f.Edit("EditHemoglobina");
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("12") + point + QStringLiteral("5"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("12") + point + QStringLiteral("5"));
        QCOMPARE(f.State("EstadoHemoglobina"), QStringLiteral("Normal"));
        QCOMPARE(f.prompts.shown.size(), std::size_t(0));

        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("12") + other + QStringLiteral("5"));
        QCOMPARE(edit->text(), QStringLiteral("12") + other + QStringLiteral("5"));
        QCOMPARE(f.prompts.shown.size(), std::size_t(0));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
        QVERIFY2(f.prompts.shown[0].text.contains(QStringLiteral("12") + other + QStringLiteral("5")),
                 qPrintable(f.prompts.shown[0].text));
        // Left again unchanged, it is not said twice.
        f.Edit("EditHematocrito")->setFocus();
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
    }

    void LabStateIsEvaluatedOnlyWhenItsTextChanges()
    {
        FormFixture f;
        f.SetAge(0, Anos, QStringLiteral("18"));  // band 12: haemoglobin 12 to 16
        f.Edit("EditHemoglobina")->setText(Typed("10"));
        QCOMPARE(f.State("EstadoHemoglobina"), QStringLiteral("Bajo"));
        // In band 5 a haemoglobin of 10 would be normal, but changing the band does not evaluate
        // the existing text again, so the label still says "Bajo".
        f.SetAge(0, Meses, QStringLiteral("2"));  // band 5: 9 to 14
        QCOMPARE(f.Band(), 5);
        QCOMPARE(f.State("EstadoHemoglobina"), QStringLiteral("Bajo"));
        // Setting the same text again would not count as a change, so the edit is cleared in
        // between.
        f.Edit("EditHemoglobina")->clear();
        f.Edit("EditHemoglobina")->setText(Typed("10"));
        QCOMPARE(f.State("EstadoHemoglobina"), QStringLiteral("Normal"));
    }

    void RangeLabelsWhenTheTabIsShown()
    {
        FormFixture f;
        const QString sep = QLocale::system().decimalPoint();
        // The band is chosen before the page is shown, since the range labels are filled in at
        // that moment.
        f.SetAge(1, Anos, QStringLiteral("18"));
        f.Tabs()->setCurrentIndex(f.TabIndex("Estudiolab"));
        // Limits are written with the system's separator, and whole numbers without decimals:
        // "13.5 - 17.5" but "70 - 70".
        QCOMPARE(f.Get<QLabel>("LblHemoglobina")->text(), QStringLiteral("13") + sep + "5 - 17" + sep + "5");
        QCOMPARE(f.Get<QLabel>("LblProto")->text(), QStringLiteral("70 - 70"));
        QCOMPARE(f.Get<QLabel>("LblEritrocitos")->text(), QStringLiteral("4") + sep + "5 - 5" + sep + "9");
        // A band changed while the tab is shown leaves the labels until it is shown again.
        f.SetAge(1, Dias, QStringLiteral("0"));
        QCOMPARE(f.Get<QLabel>("LblRetic")->text(), QStringLiteral("0") + sep + "5 - 2" + sep + "8");
        // The page has to be left and selected again; choosing the page that is already current
        // would not count as showing it.
        f.Tabs()->setCurrentIndex(0);
        f.Tabs()->setCurrentIndex(f.TabIndex("Estudiolab"));
        QCOMPARE(f.Get<QLabel>("LblRetic")->text(), QStringLiteral("3") + sep + "2 - 6");
    }

    void ShownRecordRunsTheRules()
    {
        FormFixture f;
        QVERIFY(f.form.OpenTable());
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P1"));
        f.Radio("GralSexoRG")->Button(0)->click();
        f.Radio("HeredoParejaRG")->Button(1)->click();
        f.Check("OtrospadeFiebreChk")->click();
        f.Edit("EditFerSer")->setText(Typed("11.9"));
        f.form.GuardarClick();
        f.form.Nuevo1Click();
        f.Edit("GralIDEdit")->setText(QStringLiteral("P2"));
        f.Radio("GralSexoRG")->Button(1)->click();
        f.Radio("HeredoParejaRG")->Button(0)->click();
        f.form.GuardarClick();
        QVERIFY(!f.Tabs()->isTabVisible(f.TabIndex("Ginecologicos")));
        QVERIFY(!f.Shown("FiebreGB"));
        QCOMPARE(f.State("EstadoFerSer"), QStringLiteral("No hay dato"));

        f.Search(QStringLiteral("P1"));
        QVERIFY(f.Tabs()->isTabVisible(f.TabIndex("Ginecologicos")));
        QCOMPARE(f.Band(), 12);
        QVERIFY(!f.Get("HeredoEdoparRG")->isEnabled());
        QVERIFY(f.Shown("FiebreGB"));
        QCOMPARE(f.State("EstadoFerSer"), QStringLiteral("Bajo"));
    }

    void NotADatabaseIsRefusedAndLeftAsItWas()
    {
        FormFixture f;
        const QByteArray junk("these are not the records you are looking for\n");
        WriteBytes(f.Db(), junk);
        QVERIFY(!f.form.OpenTable());
        QCOMPARE(f.prompts.shown.size(), std::size_t(1));
        // The message has to contain the full path, so that the user can find the file.
        QVERIFY2(f.prompts.shown[0].text.contains(f.Db()), qPrintable(f.prompts.shown[0].text));
        // Without an open table "Nuevo" must not enable saving, as there is nowhere to append to.
        f.form.Nuevo1Click();
        QVERIFY(!f.Action("Guardar")->isEnabled());
        QFile file(f.Db());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are compared as a whole: neither the failed opening nor "Nuevo" may write to a
        // file that is not a database.
        QCOMPARE(file.readAll(), junk);
    }

    void MainWindowShowsTheFormModallyAndItKeepsItsState()
    {
        MainFixture m;
        QStringList seen;
        m.prompts.QueueModal([&](QDialog& dialog) {
            auto& form = dynamic_cast<THistorialClinico&>(dialog);
            form.Nuevo1Click();
            form.findChild<QLineEdit*>(QStringLiteral("GralIDEdit"))->setText(QStringLiteral("P1"));
            form.findChild<QLineEdit*>(QStringLiteral("GralNombreEdit"))->setText(QStringLiteral("Ana"));
            form.findChild<QTabWidget*>(QStringLiteral("Historial"))->setCurrentIndex(3);
            form.findChild<QPushButton*>(QStringLiteral("Cerrar"))->click();
            return form.result();
        });
        m.prompts.QueueModal([&](QDialog& dialog) {
            auto& form = dynamic_cast<THistorialClinico&>(dialog);
            seen << form.findChild<QLineEdit*>(QStringLiteral("GralNombreEdit"))->text()
                 << QString::number(form.findChild<QTabWidget*>(QStringLiteral("Historial"))->currentIndex());
            form.GuardarClick();
            return 0;
        });
        m.Action("OpcionesHistorial")->trigger();
        QVERIFY(!m.main->HistorialClinico()->isVisible());
        m.Action("OpcionesHistorial")->trigger();
        QCOMPARE(m.prompts.modalForms, QStringList({"HistorialClinico", "HistorialClinico"}));
        QCOMPARE(seen, QStringList({"Ana", "3"}));
        // The new entry waited for the next showing without a question.
        QVERIFY(m.prompts.unsavedAsked.empty());
        QCOMPARE(m.prompts.shown.size(), std::size_t(1));
        QCOMPARE(m.prompts.shown[0].text, QStringLiteral("El registro \"P1\" se ha guardado."));
        // The record went to the default database file, in the data folder.
        const auto record = PatientStore(DefaultDatabasePath()).Search("P1");
        QVERIFY(record);
        QCOMPARE(record->Text("Nombre"), std::string("Ana"));
    }

    void MainWindowReportsADatabaseItCannotUse()
    {
        MainFixture m;
        const QString path = QString::fromStdString(DefaultDatabasePath());
        // Removes whatever an earlier test left at the default path, so that the file holds just
        // the bytes written next.
        QFile::remove(path);
        WriteBytes(path, QByteArray("not a database"));
        m.Action("OpcionesHistorial")->trigger();
        // The form must not open at all when its database cannot be used; the user gets one
        // message with the path instead.
        QVERIFY(m.prompts.modalForms.isEmpty());
        QCOMPARE(m.prompts.shown.size(), std::size_t(1));
        QVERIFY(m.prompts.shown[0].text.contains(path));
        // The path is shared, so the unusable file is removed again; otherwise the next use of the
        // default database would be refused too.
        QFile::remove(path);
    }
};

// The class with Q_OBJECT is defined in this source file, so the code that moc generates for it is
// included after the class, below this line.
VALTO_GUI_TEST_MAIN(HistorialClinicoTest)
#include "histbueno_test.moc"
