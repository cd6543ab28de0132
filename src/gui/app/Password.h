#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;

namespace valto {

class Prompts;

// The password of the advanced options is kept as SHA-256 over a salt and
// the password, never as clear text. The salt is random per installation;
// both sit in the group "AdvancedPassword" of the settings.

// The hexadecimal SHA-256 of the salt's bytes followed by the password's UTF-8.
QString HashPassword(const QString& salt, const QString& password);

// Writes a fresh salt and the hash of the default password "brondex" when
// no password is stored yet.
void EnsureAdvancedPassword(QSettings& settings);

// Replaces the stored password, with a new salt.
void ChangeAdvancedPassword(QSettings& settings, const QString& password);

// True when `typed` is the stored password exactly: letter case counts and
// nothing is trimmed.
bool VerifyAdvancedPassword(QSettings& settings, const QString& typed);

// The password dialog of the advanced options, created once at start-up
// and reused. "OK" compares the typed text with the stored password.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    TPasswordDlg(Prompts& prompts, QWidget* parent = nullptr);

    bool AdvancedActive() const { return advancedActive_; }
    void SetAdvancedActive(bool active) { advancedActive_ = active; }

    QLabel* LbMessage() const { return message_; }
    QLineEdit* Password() const { return password_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }

    void OKBtnClick();

protected:
    // Each time the dialog opens the password is typed into its box, even
    // when a button kept the focus from the last time.
    void showEvent(QShowEvent* event) override;

private:
    Prompts& prompts_;
    QLabel* message_;
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool advancedActive_ = false;
};

}  // namespace valto
