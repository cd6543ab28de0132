// The clinical history on the clinic's PostgreSQL server: the choice of the
// store, and a server that goes away under the form.
#include "GuiTestSupport.h"

#include "history/BaseDatos.h"
#include "history/BuscaID.h"
#include "history/PatientStore.h"
#include "history/histbueno.h"
#include "postgres/TestServer.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

using namespace valto;
using namespace valto::test;

namespace {

class SharedStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A cluster of its own, which the test stops and starts again.
        cluster_ = TestCluster::Start(std::filesystem::temp_directory_path() /
                                      ("valto-gui-cluster-" + std::to_string(QCoreApplication::applicationPid())));
        password_ = std::make_unique<ScopedVariable>("PGPASSFILE", cluster_->PasswordFile());
    }
    void cleanupTestCase()
    {
        password_.reset();
        cluster_.reset();
    }

    // The server stops while the form is open: one message, the entries stay,
    // and "Guardar" again saves them once the server is back.
    void ALostServerKeepsTheEntriesAndARetrySavesThem()
    {
        const std::string uri = cluster_->NewDatabase();
        ScriptedPrompts prompts;
        TIDBusca search;
        THistorialClinico form(prompts);
        form.SetSearchDialog(search);
        form.SetDatabasePath(QString::fromStdString(uri));
        auto* id = form.findChild<QLineEdit*>(QStringLiteral("GralIDEdit"));
        auto* name = form.findChild<QLineEdit*>(QStringLiteral("GralNombreEdit"));
        auto* guardar = form.findChild<QAction*>(QStringLiteral("Guardar"));
        QVERIFY(form.OpenTable());
        form.Nuevo1Click();
        id->setText(QStringLiteral("P1"));
        QVERIFY(form.GuardarClick());
        prompts.shown.clear();  // "se ha guardado"

        cluster_->Pause();
        form.Nuevo1Click();
        id->setText(QStringLiteral("P2"));
        name->setText(QStringLiteral("Luisa Pérez"));
        QVERIFY(!form.GuardarClick());
        QCOMPARE(prompts.shown.size(), std::size_t{1});
        QVERIFY2(prompts.shown[0].text.startsWith(QStringLiteral("Se perdió la conexión con la base de datos de "
                                                                 "pacientes (") +
                                                  QString::fromStdString(uri) + QStringLiteral(")")),
                 qPrintable(prompts.shown[0].text));
        QCOMPARE(id->text(), QStringLiteral("P2"));
        QCOMPARE(name->text(), QStringLiteral("Luisa Pérez"));
        QVERIFY(guardar->isEnabled());

        cluster_->Resume();
        prompts.shown.clear();
        QVERIFY(form.GuardarClick());
        QCOMPARE(prompts.shown.size(), std::size_t{1});
        QCOMPARE(prompts.shown[0].text, QStringLiteral("El registro \"P2\" se ha guardado."));
        QVERIFY(!guardar->isEnabled());
        const PatientStore store(uri);
        QCOMPARE(store.Ids(), (std::vector<std::string>{"P1", "P2"}));
        QCOMPARE(store.Search("P2")->Text("Nombre"), std::string("Luisa Pérez"));
    }

    // A server that cannot be reached at all (here a wrong password) is
    // named with the client library's reason, and the form is not shown.
    void AServerThatCannotBeReachedIsNamedWithItsReason()
    {
        const std::string uri = cluster_->NewDatabase();
        const ScopedVariable wrong("PGPASSWORD", "not-the-password");
        const ScopedVariable noFile("PGPASSFILE", "/dev/null");
        ScriptedPrompts prompts;
        THistorialClinico form(prompts);
        form.SetDatabasePath(QString::fromStdString(uri));
        QVERIFY(!form.OpenTable());
        QCOMPARE(prompts.shown.size(), std::size_t{1});
        const QString text = prompts.shown[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("No se puede conectar con la base de datos de pacientes (") +
                                 QString::fromStdString(uri) + QStringLiteral("): ")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("not-the-password")), qPrintable(text));
    }

    // An analysis kept while the server is away: one message in Spanish, and
    // kept once the server is back.
    void AnAnalysisKeptWhileTheServerIsAwayIsToldInSpanish()
    {
        const std::string uri = cluster_->NewDatabase();
        ScriptedPrompts prompts;
        TIDBusca search;
        THistorialClinico form(prompts);
        form.SetSearchDialog(search);
        form.SetDatabasePath(QString::fromStdString(uri));
        QVERIFY(form.OpenTable());
        form.Nuevo1Click();
        form.findChild<QLineEdit*>(QStringLiteral("GralIDEdit"))->setText(QStringLiteral("P1"));
        QVERIFY(form.GuardarClick());
        prompts.shown.clear();
        PatientAnalysis analysis;
        analysis.file = "campo.bmp";
        analysis.sha256 = std::string(64, 'a');
        analysis.magnification = 1000;
        analysis.date = "2026-12-31T12:00:00+01:00";
        analysis.version = "1.0";

        cluster_->Pause();
        try {
            form.KeepAnalysis("P1", analysis);
            QFAIL("kept without a server");
        } catch (const Error& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.startsWith(QStringLiteral("Se perdió la conexión con la base de datos de pacientes (") +
                                     QString::fromStdString(uri) + QStringLiteral(")")),
                     qPrintable(text));
        }
        cluster_->Resume();
        form.KeepAnalysis("P1", analysis);
        QCOMPARE(form.AnalysesOfPatientOnForm().size(), std::size_t{1});
        QVERIFY(prompts.shown.empty());
    }

    // The dialog never lets a password into the setting and accepts a file
    // or an address the store can use.
    void TheChoiceOfStoreKeepsNoPassword()
    {
        TBaseDatos dialog;
        dialog.SetStore(QString());
        QVERIFY(dialog.FileChoice()->isChecked());
        QVERIFY(!dialog.ServerEdit()->isEnabled());
        dialog.ServerChoice()->setChecked(true);
        QVERIFY(dialog.ServerEdit()->isEnabled());
        dialog.ServerEdit()->setText(QStringLiteral("postgresql://valto:clave@servidor/histo"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.Problem()->isHidden());
        QVERIFY2(!dialog.Problem()->text().contains(QStringLiteral("clave")), qPrintable(dialog.Problem()->text()));
        dialog.ServerEdit()->setText(QStringLiteral(" postgresql://valto@servidor:5433/histo?sslmode=require "));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Store(), QStringLiteral("postgresql://valto@servidor:5433/histo?sslmode=require"));

        dialog.SetStore(QStringLiteral("postgresql://valto@servidor/histo"));
        QVERIFY(dialog.ServerChoice()->isChecked());
        dialog.SetStore(QStringLiteral("/datos/histo.db"));
        QVERIFY(dialog.FileChoice()->isChecked());
        QCOMPARE(dialog.Store(), QStringLiteral("/datos/histo.db"));
    }

    // "Base de datos de pacientes..." writes the setting and the form opens
    // the store it names on its next showing.
    void TheMenuCommandMovesTheFormToTheServer()
    {
        const std::string uri = cluster_->NewDatabase();
        {
            PatientStore store(uri);
            store.Append([] {
                PatientRecord record;
                record.Set("ID", std::string("S1"));
                return record;
            }());
        }
        MainFixture f;
        THistorialClinico* form = f.main->HistorialClinico();
        QVERIFY(form->OpenTable());  // the default file first
        f.prompts.QueueModal([&](QDialog& shown) {
            auto& dialog = dynamic_cast<TBaseDatos&>(shown);
            dialog.ServerChoice()->setChecked(true);
            dialog.ServerEdit()->setText(QString::fromStdString(uri));
            dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            return dialog.result();
        });
        f.Action("OpcionesBaseDatos")->trigger();
        QCOMPARE(QSettings().value(QStringLiteral("HistoryDatabase")).toString(), QString::fromStdString(uri));
        QVERIFY(form->OpenTable());
        QVERIFY(form->CurrentRecord());
        QCOMPARE(form->CurrentRecord()->Id(), std::string("S1"));

        // Back to the default file: the setting goes.
        f.prompts.QueueModal([](QDialog& shown) {
            auto& dialog = dynamic_cast<TBaseDatos&>(shown);
            dialog.FileChoice()->setChecked(true);
            dialog.FileEdit()->clear();
            dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            return dialog.result();
        });
        f.Action("OpcionesBaseDatos")->trigger();
        QVERIFY(!QSettings().contains(QStringLiteral("HistoryDatabase")));
        QVERIFY(f.prompts.shown.empty());
    }

private:
    std::unique_ptr<TestCluster> cluster_;
    std::unique_ptr<ScopedVariable> password_;
};

}  // namespace

VALTO_GUI_TEST_MAIN(SharedStoreTest)
#include "SharedStore_test.moc"
