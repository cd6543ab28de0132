#include "platform/QtPrompts.h"

#include "app/Password.h"
#include "app/windows/DialogoDatos.h"
#include "app/windows/EscalaImage.h"
#include "imagefiles/PictureFile.h"
#include "platform/PictureImage.h"
#include "platform/TitleStrut.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace valto {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The kind of each entry in the file dialog's "Tipo" column, in Spanish
// whatever the machine's language: Qt calls a folder "Folder" and a file by
// the machine's description of its type, in the machine's language.
class SpanishFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Unidad");
        if (info.isDir())
            return QStringLiteral("Carpeta");
        const QString suffix = info.suffix().toLower();
        for (const auto& [ending, kind] : Kinds)
            if (suffix == QLatin1String(ending))
                return QString::fromUtf8(kind);
        return suffix.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + info.suffix();
    }

    // The widest kind the column shows: of a folder, or of a file with one
    // of `endings`, the files the dialog lists.
    static int WidestKind(const QFontMetrics& metrics, const QStringList& endings)
    {
        int widest = metrics.horizontalAdvance(QStringLiteral("Carpeta"));
        for (const auto& [ending, kind] : Kinds)
            if (endings.contains(QLatin1String(ending)))
                widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(kind)));
        return widest;
    }

private:
    static constexpr std::pair<const char*, const char*> Kinds[] = {
        {"bmp", "Mapa de bits"}, {"png", "Imagen PNG"},  {"jpg", "Imagen JPEG"},         {"jpeg", "Imagen JPEG"},
        {"tif", "Imagen TIFF"},  {"tiff", "Imagen TIFF"}, {"ee", "Elemento Estructura"},  {"pdf", "Documento PDF"},
    };
};

// Widens a file dialog, once it is laid out on its first showing, until its
// list shows all its columns; within the screen unless the dialog's least
// size is larger.
class ListInView : public QObject {
public:
    ListInView(QFileDialog& dialog, QTreeView& list) : QObject(&dialog), dialog_(dialog), list_(list)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            dialog_.removeEventFilter(this);
            const int wanted = list_.header()->length() + list_.verticalScrollBar()->sizeHint().width();
            QSize size = dialog_.size();
            if (wanted > list_.viewport()->width())
                size.rwidth() += wanted - list_.viewport()->width();
            if (const QScreen* screen = dialog_.screen())
                size = size.boundedTo(screen->availableGeometry().size() * 9 / 10).expandedTo(dialog_.minimumSizeHint());
            dialog_.resize(size);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog& dialog_;
    QTreeView& list_;
};

// Qt's file dialog opens at a size that elides its folder, its filters and
// its column headings: it opens with the filter box as wide as its longest
// filter, each column of the list as wide as its heading (the type column as
// wide as the kinds of `endings` it names) and the list as wide as its
// columns.
void FitFileDialog(QFileDialog& dialog, SpanishFileTypes& types, const QStringList& endings)
{
    dialog.setIconProvider(&types);
    if (auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        filters->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(0, 30 * QFontMetrics(dialog.font()).lineSpacing())));
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics(header->font());
    // Room a column takes beside its text: the sort mark and margins.
    const int room = 32;
    for (int c = 0; c < header->count(); ++c) {
        int needs = metrics.horizontalAdvance(header->model()->headerData(c, Qt::Horizontal).toString());
        // The file list's columns: name, size, type, date.
        if (c == 2)
            needs = std::max(needs, SpanishFileTypes::WidestKind(QFontMetrics(list->font()), endings));
        header->resizeSection(c, std::max(header->sectionSize(c), needs + room));
    }
    new ListInView(dialog, *list);
}

// A message box is as wide as its text; a longer title ("Resultados de
// Conteo" over a count of one line) widens it.
void KeepTitleWhole(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addWidget(TitleStrut(box), grid->rowCount(), 0, 1, grid->columnCount());
}

// The preview beside the file list: the selected picture, read as the open
// command reads it and scaled down to fit.
class PicturePreview : public QLabel {
public:
    explicit PicturePreview(QWidget* parent) : QLabel(parent)
    {
        setFixedSize(220, 220);
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::StyledPanel);
    }

    void ShowFile(const QString& path)
    {
        clear();
        if (path.isEmpty() || QFileInfo(path).isDir())
            return;
        try {
            const QImage image = ToQImage(ReadPictureFile(path.toStdString()));
            setPixmap(
                QPixmap::fromImage(image.scaled(size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        } catch (const std::exception&) {
            // A file that is not a readable picture shows no preview; opening it reports why.
        }
    }
};

QString RunPictureDialog(QWidget* parent, const QString& title, const QString& folder, const QString& name,
                         QFileDialog::AcceptMode mode)
{
    // A folder that does not exist (a default Pictures folder never made)
    // would end up as a file name in the box: start in the home folder then.
    const QString start = QFileInfo(folder).isDir() ? folder : QDir::homePath();
    SpanishFileTypes types;
    QFileDialog dialog(parent, title, start);
    // Qt's own dialog, since a native one cannot carry the preview.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Saving over an existing picture asks first, in Qt's own words.
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Pictures are opened from bitmap, PNG, JPEG and TIFF files and always
    // saved as bitmaps.
    if (mode == QFileDialog::AcceptOpen)
        dialog.setNameFilters({QStringLiteral("Imágenes (*.bmp *.png *.jpg *.jpeg *.tif *.tiff)"),
                               QStringLiteral("Mapas de bits (*.bmp)"), QStringLiteral("PNG (*.png)"),
                               QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("TIFF (*.tif *.tiff)")});
    else
        dialog.setNameFilter(QStringLiteral("Mapas de bits (*.bmp)"));
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (!name.isEmpty())
        dialog.selectFile(name);
    auto* preview = new PicturePreview(&dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    FitFileDialog(dialog, types,
                  {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("tif")});
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::ShowFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The program's own forms open at the centre of the screen, whatever the
// size and place of the main window; a form that placed itself stays there.
// The form is placed when it is shown, once its layout has given it its size.
class ScreenCentre : public QObject {
public:
    ScreenCentre(QWidget& form, const QWidget* parent) : form_(form), parent_(parent)
    {
        if (!form.testAttribute(Qt::WA_Moved))
            form.installEventFilter(this);
    }
    ~ScreenCentre() override { form_.removeEventFilter(this); }
    ScreenCentre(const ScreenCentre&) = delete;
    ScreenCentre& operator=(const ScreenCentre&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form_ && event->type() == QEvent::Show) {
            const QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen();
            if (screen)
                form_.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form_.frameGeometry().size(),
                                               screen->availableGeometry())
                               .topLeft());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& form_;
    const QWidget* parent_;
};

int RunCentred(QDialog& dialog, const QWidget* parent)
{
    const ScreenCentre centre(dialog, parent);
    return dialog.exec();
}

// The element dialogs start in the current folder, as the program's open
// and save dialogs do when given none. Qt's name filters ignore letter case,
// so "*.EE" also lists the predesigned "*.ee" files.
QString RunElementDialog(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode)
{
    SpanishFileTypes types;
    QFileDialog dialog(parent, title, QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Saving over an existing element file asks first, as for pictures.
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Elemento Estructura (*.EE)"));
    dialog.setDefaultSuffix(QStringLiteral("EE"));
    FitFileDialog(dialog, types, {QStringLiteral("ee")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

void QtPrompts::Show(const QString& title, const QString& text, MessageIcon icon)
{
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, parent_);
    KeepTitleWhole(box);
    // A message may quote what the user typed or a file's name: it is shown
    // as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // A file name or an address in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

QString QtPrompts::OpenImagePath(const QString& folder)
{
    return RunPictureDialog(parent_, QStringLiteral("Abrir imagen"), folder, {}, QFileDialog::AcceptOpen);
}

QString QtPrompts::SaveImagePath(const QString& folder, const QString& name)
{
    return RunPictureDialog(parent_, QStringLiteral("Guardar imagen como..."), folder, name, QFileDialog::AcceptSave);
}

QString QtPrompts::OpenElementPath()
{
    return RunElementDialog(parent_, QStringLiteral("Abrir Elemento Estructura"), QFileDialog::AcceptOpen);
}

QString QtPrompts::SaveElementPath()
{
    return RunElementDialog(parent_, QStringLiteral("Guarda Elemento Estructura"), QFileDialog::AcceptSave);
}

int QtPrompts::AskParameter(const ParameterSpec& question)
{
    TDataDialog dialog(parent_);
    dialog.SetupDataDialog(question);
    return RunCentred(dialog, parent_);
}

int QtPrompts::AskScale(int shown)
{
    TScale dialog(parent_);
    if (shown > 0)
        dialog.ShowScale(shown);
    return RunCentred(dialog, parent_);
}

void QtPrompts::AskPassword(TPasswordDlg& dialog)
{
    RunCentred(dialog, parent_);
}

bool QtPrompts::AskYesNo(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    KeepTitleWhole(box);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

QString QtPrompts::SaveReportPath(const QString& name)
{
    // Qt's own dialog in Spanish and whole, as the pictures' and elements'.
    SpanishFileTypes types;
    QFileDialog dialog(parent_, QStringLiteral("Guardar informe PDF"), QDir::homePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    FitFileDialog(dialog, types, {QStringLiteral("pdf")});
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

UnsavedChoice QtPrompts::AskUnsaved(const QString& title, const QString& text, const QString& saveCaption)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent_);
    KeepTitleWhole(box);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* save = saveCaption.isEmpty() ? nullptr : box.addButton(saveCaption, QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Descartar"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(save ? save : cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (save && box.clickedButton() == save)
        return UnsavedChoice::Save;
    if (box.clickedButton() == discard)
        return UnsavedChoice::Discard;
    return UnsavedChoice::Cancel;
}

int QtPrompts::RunModal(QDialog& dialog)
{
    return RunCentred(dialog, parent_);
}

}  // namespace valto
