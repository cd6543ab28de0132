#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace valto {

// The user manual, read from the program's resources (qrc:/manual/): a
// browser with links, back and forward, the contents and the index, and a
// search within the page shown.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows `page` ("analisis.html#limites"), a page of the manual.
    void ShowPage(const QString& page);
    // The page shown, as given to ShowPage ("index.html"), anchor included.
    QString CurrentPage() const;
    // Selects the next occurrence of `text` in the page, from the top
    // again once the end is reached; false when the page has none.
    bool FindInPage(const QString& text);

    QTextBrowser* Browser() const { return browser_; }
    QLineEdit* SearchEdit() const { return search_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* ForwardButton() const { return forward_; }

private:
    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
    QLineEdit* search_;
    QLabel* notFound_;
};

// The page of the manual that explains `window` (a dialog or form, by its
// object name), or the contents when the manual has none of its own.
QString HelpPageFor(const QWidget* window);

}  // namespace valto
