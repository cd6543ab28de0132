/*
 * Shows pages of the manual in a text browser and picks the page that fits a given widget. Page
 * names relative to the manual's root go into ShowPage, which sets the browser's source; the
 * browser's signals then drive the window title, the history buttons and the not-found label.
 * HelpPageFor needs no help window: it returns a page name, with an anchor where its table has
 * one, ready for ShowPage.
 */
#include "app/HelpWindow.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace valto {
namespace {

// ShowPage puts this before a page name and CurrentPage takes it off again. The closing slash is
// needed because the name is joined on directly.
const QString ManualRoot = QStringLiteral("qrc:/manual/");

}  // namespace

THelpWindow::THelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)),
      back_(new QPushButton(QStringLiteral("< Atrás"), this)),
      forward_(new QPushButton(QStringLiteral("Adelante >"), this)), search_(new QLineEdit(this)),
      notFound_(new QLabel(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Ayuda de VALTO"));
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Addresses outside the manual (the project's page) go to the browser of the system.
    browser_->setOpenExternalLinks(true);
    back_->setObjectName(QStringLiteral("HelpBack"));
    forward_->setObjectName(QStringLiteral("HelpForward"));
    auto* contents = new QPushButton(QStringLiteral("Contenido"), this);
    contents->setObjectName(QStringLiteral("HelpContents"));
    auto* index = new QPushButton(QStringLiteral("Índice"), this);
    index->setObjectName(QStringLiteral("HelpIndex"));
    search_->setObjectName(QStringLiteral("HelpSearch"));
    search_->setPlaceholderText(QStringLiteral("Buscar en la página"));
    search_->setClearButtonEnabled(true);
    auto* next = new QPushButton(QStringLiteral("Buscar"), this);
    next->setObjectName(QStringLiteral("HelpFind"));
    notFound_->setObjectName(QStringLiteral("HelpNotFound"));

    auto* bar = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{back_, forward_, contents, index})
        bar->addWidget(widget);
    bar->addStretch();
    bar->addWidget(search_, 1);
    bar->addWidget(next);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(notFound_);
    layout->addWidget(browser_, 1);
    notFound_->hide();

    // No page has been shown yet, so there is no history; from here on the browser's two signals
    // set these states.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { ShowPage(QStringLiteral("index.html")); });
    connect(index, &QPushButton::clicked, this, [this] { ShowPage(QStringLiteral("indice.html")); });
    connect(next, &QPushButton::clicked, this, [this] { FindInPage(search_->text()); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { FindInPage(search_->text()); });
    // textEdited comes from the user's typing, not from setText(). Once the text differs, the old
    // message no longer speaks of what is in the field.
    connect(search_, &QLineEdit::textEdited, notFound_, &QLabel::hide);
    // Links, history steps and ShowPage all change the source, so the title is kept right here for
    // each of them. A not-found message belonged to the page just left.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(QStringLiteral("Ayuda de VALTO: ") + browser_->documentTitle());
        notFound_->hide();
    });
    resize(820, 640);
}

void THelpWindow::ShowPage(const QString& page)
{
    browser_->setSource(QUrl(ManualRoot + page));
    show();
    raise();
    activateWindow();
}

QString THelpWindow::CurrentPage() const
{
    QString page = browser_->source().toString();
    // An address outside the manual comes back whole, and an unset source as an empty string.
    if (page.startsWith(ManualRoot))
        page.remove(0, ManualRoot.size());
    return page;
}

bool THelpWindow::FindInPage(const QString& text)
{
    if (text.isEmpty())
        return false;
    // The search starts at the text cursor and selects its match, so repeated calls step through
    // the page. Without flags it ignores case.
    bool found = browser_->find(text);
    if (!found) {
        // Nothing lies between the cursor and the end, so the search runs once more from the top.
        // With a single occurrence already selected, the first search fails, the second selects
        // the same one again and the result is still true. When both fail, the cursor stays at the
        // top with nothing selected.
        QTextCursor start = browser_->textCursor();
        start.movePosition(QTextCursor::Start);
        browser_->setTextCursor(start);
        found = browser_->find(text);
    }
    notFound_->setText(QStringLiteral("No aparece «%1» en esta página.").arg(text));
    notFound_->setVisible(!found);
    return found;
}

QString HelpPageFor(const QWidget* window)
{
    // The keys must equal the object names the windows set. A renamed window raises no error; it
    // falls through to a parent's page or the contents.
    static const QHash<QString, QString> pages = {
        {QStringLiteral("Scale"), QStringLiteral("imagenes.html#escala")},
        {QStringLiteral("DataDialog"), QStringLiteral("parametros.html")},
        {QStringLiteral("IDBusca"), QStringLiteral("historial.html#buscar")},
        {QStringLiteral("PasswordDlg"), QStringLiteral("ventana.html#avanzadas")},
        {QStringLiteral("HistorialClinico"), QStringLiteral("historial.html")},
        {QStringLiteral("Estudiolab"), QStringLiteral("laboratorio.html")},
        {QStringLiteral("BotonPrediagnosticoFinal"), QStringLiteral("prediagnostico.html#final")},
        {QStringLiteral("Win_Wizard"), QStringLiteral("asistente.html")},
        {QStringLiteral("Crea_EE"), QStringLiteral("elementos.html")},
        {QStringLiteral("Colores"), QStringLiteral("elementos.html")},
        {QStringLiteral("Histograma"), QStringLiteral("histograma.html")},
        {QStringLiteral("AboutBox"), QStringLiteral("ventana.html#ayuda")},
        {QStringLiteral("CellReview"), QStringLiteral("revision.html#lista")},
        {QStringLiteral("BaseDatos"), QStringLiteral("datos.html#servidor")},
        {QStringLiteral("VistaPreviaInforme"), QStringLiteral("prediagnostico.html#informe")},
    };
    // The nearest ancestor with an entry wins. From the about box's AboutOKButton, which has none,
    // the walk reaches AboutBox and gives "ventana.html#ayuda". parentWidget() also leads from a
    // dialog to the window that owns it; a null window skips the loop and gives the contents.
    for (const QWidget* widget = window; widget; widget = widget->parentWidget())
        if (const auto found = pages.constFind(widget->objectName()); found != pages.constEnd())
            return *found;
    return QStringLiteral("index.html");
}

}  // namespace valto
