#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>

#include <functional>

class QPushButton;

namespace valto {

class Prompts;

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
    TAboutBox(const QString& webPage, Prompts& prompts, QWidget* parent = nullptr);

    QLabel* AboutTitleLbl() const { return title_; }
    QLabel* AboutVerLbl() const { return version_; }
    LinkLabel* AboutValtositeLabel() const { return link_; }
    QPushButton* AboutOKButton() const { return ok_; }

    // Opens the project's page in the system's browser; the box stays open.
    // Where no browser can be started, a message says so and shows the
    // address, to be copied from there.
    void AboutValtositeLabelClick();
    // How the browser is started: the desktop's handler of the address
    // unless a test puts another in its place; false when none could start.
    void SetBrowser(std::function<bool(const QUrl&)> browser) { browser_ = std::move(browser); }
    void AboutOKButtonClick();

private:
    QString webPage_;
    Prompts& prompts_;
    std::function<bool(const QUrl&)> browser_;
    QLabel* title_;
    QLabel* version_;
    LinkLabel* link_;
    QPushButton* ok_;
};

}  // namespace valto
