/*
 * Lets the user choose a local file or a server as the patient store. SetStore sorts a stored
 * setting into one of two radio buttons and its edit, UpdateEnabled keeps just the chosen edit
 * usable, and Store reads the answer back from that edit. The dialog writes no setting itself:
 * OpcionesBaseDatosExecute calls SetStore, runs the dialog and saves Store() only after an
 * accepted result. The overridden accept stands in between and keeps the dialog open while the
 * chosen server address fails to parse.
 */
#include "history/BaseDatos.h"

#include "history/StoreAddress.h"
#include "platform/DialogButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace valto {

TBaseDatos::TBaseDatos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BaseDatos"));
    setWindowTitle(QStringLiteral("Base de datos de pacientes"));
    auto* layout = new QVBoxLayout(this);

    file_ = new QRadioButton(QStringLiteral("Un archivo en este equipo"), this);
    file_->setObjectName(QStringLiteral("BaseArchivo"));
    fileEdit_ = new QLineEdit(this);
    fileEdit_->setObjectName(QStringLiteral("EditArchivo"));
    fileEdit_->setPlaceholderText(QStringLiteral("vacío: histo.db en la carpeta de datos de VALTO"));
    server_ = new QRadioButton(QStringLiteral("El servidor PostgreSQL de la clínica"), this);
    server_->setObjectName(QStringLiteral("BaseServidor"));
    serverEdit_ = new QLineEdit(this);
    serverEdit_->setObjectName(QStringLiteral("EditServidor"));
    serverEdit_->setPlaceholderText(QStringLiteral("postgresql://usuario@servidor:5432/histo"));
    auto* note = new QLabel(QStringLiteral("La contraseña no se escribe aquí: se toma de ~/.pgpass o de PGPASSWORD.\n"
                                           "Con ?sslmode=require la conexión exige cifrado."),
                            this);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("ErrorBase"));
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->setWordWrap(true);
    problem_->hide();

    layout->addWidget(file_);
    layout->addWidget(fileEdit_);
    layout->addWidget(server_);
    layout->addWidget(serverEdit_);
    layout->addWidget(note);
    layout->addWidget(problem_);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    layout->addLayout(OkCancelRow(ok, cancel));
    connect(ok, &QPushButton::clicked, this, &TBaseDatos::accept);
    connect(cancel, &QPushButton::clicked, this, &TBaseDatos::reject);
    // The two buttons share a parent, so Qt makes them exclusive: choosing either one toggles
    // file_, and this single connection covers both directions.
    connect(file_, &QRadioButton::toggled, this, &TBaseDatos::UpdateEnabled);
    file_->setChecked(true);
    UpdateEnabled();
    resize(460, sizeHint().height());
}

void TBaseDatos::SetStore(const QString& store)
{
    const bool server = IsServerAddress(store.toStdString());
    (server ? server_ : file_)->setChecked(true);
    // The edit of the other choice is emptied, so that no text from an earlier setting is left in
    // it.
    fileEdit_->setText(server ? QString() : store);
    serverEdit_->setText(server ? store : QString());
    problem_->hide();
}

// Blanks around the text are dropped, so a file edit holding just spaces gives an empty string,
// for which OpcionesBaseDatosExecute removes the setting.
QString TBaseDatos::Store() const
{
    return server_->isChecked() ? serverEdit_->text().trimmed() : fileEdit_->text().trimmed();
}

void TBaseDatos::accept()
{
    if (server_->isChecked()) {
        try {
            ParseServerAddress(Store().toStdString());
        } catch (const BadStoreAddress& e) {
            // The store's reason never repeats a password.
            const QString reason = QString::fromStdString(e.what());
            // The choice rests on the word "password" in the exception's English text: rewording
            // that text where it is thrown would bring up the general message instead.
            problem_->setText(
                reason.contains(QStringLiteral("password"))
                    ? QStringLiteral("La dirección no lleva la contraseña: póngala en ~/.pgpass o en "
                                     "PGPASSWORD.")
                    : QStringLiteral("Esta dirección no sirve (postgresql://usuario@servidor:puerto/base): %1")
                          .arg(reason));
            problem_->show();
            // The constructor took the height with this label hidden, so the dialog must grow to
            // make room for the message.
            adjustSize();
            return;
        }
    } else if (IsServerAddress(Store().toStdString())) {
        server_->setChecked(true);  // an address typed as a file is an address
        accept();
        return;
    }
    QDialog::accept();
}

void TBaseDatos::UpdateEnabled()
{
    fileEdit_->setEnabled(file_->isChecked());
    serverEdit_->setEnabled(server_->isChecked());
}

}  // namespace valto
