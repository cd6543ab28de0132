#include "GuiTestSupport.h"

#include "history/BuscaID.h"
#include "history/histbueno.h"
#include "platform/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace valto;
using namespace valto::test;

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The form with its search dialog and a database of its own in a fresh folder.
struct FormFixture {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TIDBusca search;
    THistorialClinico form{prompts};

    FormFixture() { form.SetSearchDialog(search); }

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
    int TabIndex(const char* name) const { return Tabs()->indexOf(Get(name)); }
    // Whether the control would be on screen with its tab shown.
    bool Shown(const char* name) const { return !Get(name)->isHidden(); }
};

}  // namespace

class HistorialClinicoTest : public QObject {
    Q_OBJECT

private slots:
    void TabsInOrder()
    {
        FormFixture f;
        QTabWidget* tabs = f.Tabs();
        const QStringList names = {"General", "Heredo", "NoPato", "Pato", "Padece", "OtrosPad",
                                   "Ginecologicos", "Estudiolab", "BotonPrediagnosticoFinal"};
        const QStringList captions = {"General",       "Heredo-Familiar", "No Patologicos",
                                      "Patologicos",   "Padecimientos",   "Otros Padecimientos",
                                      "Ginecologicos", "Estudios de  laboratorio", "BotonPrediagnosticoFinal"};
        QCOMPARE(tabs->count(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), names[i]);
            QCOMPARE(tabs->tabText(i), captions[i]);
        }
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!tabs->isTabVisible(f.TabIndex("Ginecologicos")));
        QCOMPARE(f.form.windowTitle(), QStringLiteral("Historial Clinico"));
        QVERIFY(f.form.minimumSize() == f.form.maximumSize());
    }

    void MenuAndStartStates()
    {
        FormFixture f;
        QMenuBar* bar = f.Get<QMenuBar>("MainMenu1");
        QStringList top;
        for (QAction* action : bar->actions())
            top << action->text();
        QCOMPARE(top, QStringList({"Abrir", "Buscar", "Borrar", "Guardar"}));
        QStringList sub;
        for (QAction* action : f.Get<QMenu>("Abrir1")->actions())
            sub << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + "=" + action->text());
        QCOMPARE(sub, QStringList({"Nuevo1=Nuevo", "Existente1=Existente", "-", "HistoMenuSalir=Salir"}));
        for (const char* name : {"Nuevo1", "Existente1", "HistoMenuSalir", "Buscar1", "Borrar1"})
            QVERIFY2(f.Action(name)->isEnabled(), name);
        QVERIFY(!f.Action("Guardar")->isEnabled());
        QCOMPARE(f.Get<QPushButton>("Cerrar")->text(), QStringLiteral("Cerrar"));

        for (const char* name : {"NopatoPorccarneEdit", "NopatoPorccerealEdit", "NopatoPorchuevoEdit",
                                 "NopatoPorcpescaEdit", "NopatoPorcverduEdit"})
            QVERIFY2(!f.Get(name)->isEnabled(), name);
        for (const char* name : {"Lblrazontrans", "PatoRatransEdit", "LblEspe_Opera", "PatoEspeoperEdit",
                                 "LblEspe_Fractura", "PatoEspefractuEdit", "OtrospadPerdiapetito", "OtrospadPerdipeso",
                                 "FiebreGB"})
            QVERIFY2(!f.Shown(name), name);
        QVERIFY(f.Edit("GralFechNacEdit")->isReadOnly());
        QCOMPARE(f.Radio("SelEdad")->ItemIndex(), 3);
        QCOMPARE(f.Radio("SelEdad")->Button(3)->text(), Utf8("Años"));
        QCOMPARE(f.Edit("GralEdadEdit")->text(), QStringLiteral("18"));
        for (const char* box : {"BoxImag", "BoxHC", "BoxEL"})
            QVERIFY(!f.Check(box)->isChecked());
        QCOMPARE(f.Get<QPushButton>("BtnPredFinal")->text(), Utf8("< < Prediagnostico Final > >"));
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
        QCOMPARE(radio->ItemIndex(), -1);
    }

    void FollowUpRules_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("item");  // for a radio group; -2 checks a box
        QTest::addColumn<QStringList>("followers");
        QTest::addColumn<QString>("what");  // "enabled" or "shown"
        QTest::addColumn<bool>("expected");
        const QStringList father = {"LblEspepadre", "HeredoEspepaEdit"};
        const QStringList partner = {"HeredoEdoparRG", "LblEspepareja", "HeredoEspeparEdit"};
        QTest::newRow("father ill") << "HeredoEdopaRG" << 0 << father << "enabled" << true;
        QTest::newRow("father not ill") << "HeredoEdopaRG" << 1 << father << "enabled" << false;
        QTest::newRow("mother not ill") << "HeredoEdomaRG" << 1 << QStringList({"LblEspemadre", "HeredoEspemaEdit"})
                                        << "enabled" << false;
        QTest::newRow("partner") << "HeredoParejaRG" << 0 << partner << "enabled" << true;
        QTest::newRow("no partner") << "HeredoParejaRG" << 1 << partner << "enabled" << false;
        QTest::newRow("partner not ill")
            << "HeredoEdoparRG" << 1 << QStringList({"LblEspepareja", "HeredoEspeparEdit"}) << "enabled" << false;
        QTest::newRow("meat") << "NopatoCarneChk" << -2 << QStringList({"NopatoPorccarneEdit"}) << "enabled" << true;
        QTest::newRow("cereal") << "NopatoCerealChk" << -2 << QStringList({"NopatoPorccerealEdit"}) << "enabled"
                                << true;
        QTest::newRow("egg") << "NopatoHuevoChk" << -2 << QStringList({"NopatoPorchuevoEdit"}) << "enabled" << true;
        QTest::newRow("fish") << "NopatoPescaChk" << -2 << QStringList({"NopatoPorcpescaEdit"}) << "enabled" << true;
        QTest::newRow("greens") << "NopatoVerduChk" << -2 << QStringList({"NopatoPorcverduEdit"}) << "enabled"
                                << true;
        QTest::newRow("transfusion") << "PatoTransfuChk" << -2 << QStringList({"Lblrazontrans", "PatoRatransEdit"})
                                     << "shown" << true;
        QTest::newRow("operation") << "PatoOperaChk" << -2 << QStringList({"LblEspe_Opera", "PatoEspeoperEdit"})
                                   << "shown" << true;
        QTest::newRow("fracture") << "PatoFracturaChk" << -2
                                  << QStringList({"LblEspe_Fractura", "PatoEspefractuEdit"}) << "shown" << true;
        QTest::newRow("appetite") << "OtrospadePerdapetiChk" << -2 << QStringList({"OtrospadPerdiapetito"})
                                  << "shown" << true;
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
        auto state = [&](const QString& follower) {
            QWidget* widget = f.Get(follower.toUtf8().constData());
            return what == "enabled" ? widget->isEnabled() : !widget->isHidden();
        };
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
            f.Radio(name.constData())->Button(1 - item)->click();
            for (const QString& follower : followers)
                QVERIFY2(state(follower) == !expected, qPrintable(follower));
        }
    }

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
        QCOMPARE(f.Radio("HeredoEdopaRG")->title(), Utf8("¿Padece alguna enfermedad?"));
    }

    void HiddenDetailKeepsItsText()
    {
        FormFixture f;
        f.Check("PatoTransfuChk")->click();
        f.Edit("PatoRatransEdit")->setText(QStringLiteral("anemia"));
        f.Check("PatoTransfuChk")->click();
        QVERIFY(!f.Shown("PatoRatransEdit"));
        QCOMPARE(f.Edit("PatoRatransEdit")->text(), QStringLiteral("anemia"));
    }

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
};

VALTO_GUI_TEST_MAIN(HistorialClinicoTest)
#include "histbueno_test.moc"
