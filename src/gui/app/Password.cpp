/*
 * Keeps a salted password hash in the settings and asks for the password in a dialog. Checking a
 * typed text first makes sure that a salt and hash exist, then hashes the text with the stored
 * salt and compares the two hex strings. Storing a password goes the same way through
 * HashPassword, so both sides must keep using one format. The dialog reports a match through a
 * flag that its owner reads with AdvancedActive, not through the dialog result.
 */
#include "app/Password.h"

#include "app/CommandGuard.h"
#include "platform/DialogButtons.h"
#include "platform/TitleStrut.h"
#include "platform/Prompts.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QVBoxLayout>

namespace valto {
namespace {

// Renaming either key makes a password already stored count as absent, and the next check then
// stores the default one.
const QString SaltKey = QStringLiteral("AdvancedPassword/Salt");
const QString HashKey = QStringLiteral("AdvancedPassword/Hash");
const QString DefaultPassword = QStringLiteral("brondex");

QString NewSalt()
{
    QByteArray bytes(16, '\0');
    // fillRange counts in quint32 units, so the 16 bytes are filled as 16 / 4 = 4 numbers; the hex
    // text below has 32 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace

QString HashPassword(const QString& salt, const QString& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The salt goes in as its hex text, not decoded back to 16 bytes. Changing this, or the order
    // of the two parts, would make every stored hash fail to match.
    hash.addData(salt.toUtf8());
    hash.addData(password.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

void EnsureAdvancedPassword(QSettings& settings)
{
    // A hash is of no use without its own salt, so when either entry is missing both are written
    // anew.
    if (!settings.contains(SaltKey) || !settings.contains(HashKey))
        ChangeAdvancedPassword(settings, DefaultPassword);
}

void ChangeAdvancedPassword(QSettings& settings, const QString& password)
{
    const QString salt = NewSalt();
    settings.setValue(SaltKey, salt);
    settings.setValue(HashKey, HashPassword(salt, password));
    settings.sync();
}

bool VerifyAdvancedPassword(QSettings& settings, const QString& typed)
{
    EnsureAdvancedPassword(settings);
    const QByteArray stored = settings.value(HashKey).toString().toLatin1();
    const QByteArray given = HashPassword(settings.value(SaltKey).toString(), typed).toLatin1();
    if (stored.size() != given.size())
        return false;
    // Every byte is compared, so the time taken tells nothing of the password.
    char difference = 0;
    // XOR leaves 0 for equal bytes and OR keeps any bit that differed: 'a' against 'b' gives 0x61
    // ^ 0x62 = 0x03, and the result stays nonzero to the end. The size check above keeps the index
    // inside both arrays.
    for (qsizetype i = 0; i < stored.size(); ++i)
        difference |= static_cast<char>(stored[i] ^ given[i]);
    return difference == 0;
}

TPasswordDlg::TPasswordDlg(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts),
      message_(new QLabel(QStringLiteral("Pasword para entrar al menu avanzado"), this)),
      password_(new QLineEdit(this)), ok_(new QPushButton(QStringLiteral("Aceptar"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Pasword para Menu Avanzado"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    message_->setObjectName(QStringLiteral("LbMessage"));
    password_->setObjectName(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*" for every character
    QHBoxLayout* buttons = OkCancelRow(ok_, cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog border: not resizable
    layout->addWidget(message_);
    layout->addWidget(password_);
    layout->addLayout(buttons);
    layout->addWidget(TitleStrut(*this));
    connect(ok_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { OKBtnClick(); }); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    password_->setFocus();
}

void TPasswordDlg::OKBtnClick()
{
    QSettings settings;
    if (VerifyAdvancedPassword(settings, password_->text()))
        advancedActive_ = true;
    else
        prompts_.Show(QStringLiteral("Password"), QStringLiteral("Password Incorrecto"), MessageIcon::None);
    // The dialog ends as accepted after a wrong password too, with the flag left as it was.
    accept();
}

}  // namespace valto
