/*
 * Lays out the program's title, version, picture and web address in a fixed-size dialog. A left
 * click on the address travels from the label's release event through its signal and RunGuarded to
 * the browser function, with a message through Prompts as the fallback when that function reports
 * failure. The accept button takes the same guarded road and ends the dialog as accepted.
 */
#include "app/About.h"

#include "app/CommandGuard.h"
#include "platform/Prompts.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace valto {

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the label that was pressed even when the pointer has left it, so the
    // rectangle test drops a press dragged away. Both sides are in the label's own coordinates.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

TAboutBox::TAboutBox(const QString& webPage, Prompts& prompts, QWidget* parent)
    : QDialog(parent), webPage_(webPage), prompts_(prompts), browser_(&QDesktopServices::openUrl),
      title_(new QLabel(QStringLiteral("VALTO - Morvanel"))), version_(new QLabel(QStringLiteral("Versión 1.0"))),
      link_(new LinkLabel(webPage)), ok_(new QPushButton(QStringLiteral("Aceptar")))
{
    // HelpPageFor looks this name up to find the manual page for F1, so the two must match.
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Morvanel"));
    setToolTip(QStringLiteral("VALTO"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setEnabled(false);  // designed disabled; the command enables it before showing

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/about.jpg")));
    picture->setToolTip(QStringLiteral("Anemia megaloblástica"));

    title_->setObjectName(QStringLiteral("AboutTitleLbl"));
    QFont titleFont = title_->font();
    titleFont.setPointSize(titleFont.pointSize() * 2);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setStyleSheet(QStringLiteral("color: red;"));
    version_->setObjectName(QStringLiteral("AboutVerLbl"));
    link_->setObjectName(QStringLiteral("AboutValtositeLabel"));
    link_->setCursor(Qt::PointingHandCursor);
    link_->setToolTip(QStringLiteral("Página web del proyecto"));
    QFont linkFont = link_->font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    link_->setFont(linkFont);
    link_->setStyleSheet(QStringLiteral("color: blue;"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(title_);
    texts->addWidget(version_);
    texts->addStretch();
    texts->addWidget(link_);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(picture, 0, Qt::AlignTop);
    // title_, version_ and link_ were made without a parent; joining the panel's layout makes them
    // children of the panel, which then deletes them.
    panelLayout->addLayout(texts);

    ok_->setObjectName(QStringLiteral("AboutOKButton"));
    ok_->setDefault(true);  // Esc reaches it through reject() as well
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog border: not resizable
    layout->addWidget(panel);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);

    // An exception must not escape from a slot into Qt's event loop, so both handlers run inside
    // the guard.
    connect(link_, &LinkLabel::Clicked, this, [this] { RunGuarded(*this, [this] { AboutValtositeLabelClick(); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { AboutOKButtonClick(); }); });
}

void TAboutBox::AboutValtositeLabelClick()
{
    if (browser_(QUrl(webPage_)))
        return;
    prompts_.Show(QStringLiteral("Morvanel"),
                  QStringLiteral("No se pudo abrir el navegador web. La página del proyecto está en:\n\n") + webPage_,
                  MessageIcon::Information);
}

void TAboutBox::AboutOKButtonClick()
{
    // Returns to the disabled state the constructor left, so the box would need enabling again
    // before another showing. Esc ends in reject() and skips this step.
    setEnabled(false);
    hide();
    accept();
}

}  // namespace valto
