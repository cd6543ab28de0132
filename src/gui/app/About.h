#pragma once

#include <QDialog>
#include <QLabel>

class QPushButton;

namespace valto {

// A label that reports clicks: the about box's link to the project's page.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The about box: made when "&Acerca de..." is chosen and destroyed when closed.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const QString& webPage, QWidget* parent = nullptr);

    QLabel* AboutTitleLbl() const { return title_; }
    QLabel* AboutVerLbl() const { return version_; }
    LinkLabel* AboutValtositeLabel() const { return link_; }
    QPushButton* AboutOKButton() const { return ok_; }

    // Opens the project's page in the system's browser; the box stays open.
    void AboutValtositeLabelClick();
    void AboutOKButtonClick();

private:
    QString webPage_;
    QLabel* title_;
    QLabel* version_;
    LinkLabel* link_;
    QPushButton* ok_;
};

}  // namespace valto
