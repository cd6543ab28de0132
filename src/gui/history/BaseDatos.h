#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace valto {

// "Base de datos de pacientes": where the clinical histories are kept, a file
// on this workstation (the default) or the PostgreSQL server the clinic's
// workstations share. Its answer is the HistoryDatabase setting, which never
// holds a password: an address with one is refused.
class TBaseDatos : public QDialog {
    Q_OBJECT
public:
    explicit TBaseDatos(QWidget* parent = nullptr);

    // Shows a setting: empty (the default file), a file path or a server URI.
    void SetStore(const QString& store);
    // The setting chosen: empty for the default file.
    QString Store() const;

    QRadioButton* FileChoice() const { return file_; }
    QRadioButton* ServerChoice() const { return server_; }
    QLineEdit* FileEdit() const { return fileEdit_; }
    QLineEdit* ServerEdit() const { return serverEdit_; }
    QLabel* Problem() const { return problem_; }

    // Accepts only a server address the store can use.
    void accept() override;

private:
    void UpdateEnabled();

    QRadioButton* file_ = nullptr;
    QRadioButton* server_ = nullptr;
    QLineEdit* fileEdit_ = nullptr;
    QLineEdit* serverEdit_ = nullptr;
    QLabel* problem_ = nullptr;
};

}  // namespace valto
