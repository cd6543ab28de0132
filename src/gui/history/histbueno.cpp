#include "history/histbueno.h"

#include "app/CommandGuard.h"
#include "history/AgeBand.h"
#include "history/BirthDate.h"
#include "history/BirthDatePicker.h"
#include "history/BuscaID.h"
#include "history/LabValues.h"
#include "history/PatientStore.h"
#include "history/RecordBinding.h"
#include "history/SaveConversions.h"
#include "platform/ButtonLock.h"
#include "platform/ErrorText.h"
#include "platform/Prompts.h"
#include "platform/RadioGroup.h"
#include "platform/Today.h"
#include "prediagnosis/LabPrediagnosis.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace valto {
namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The field a control of the form is bound to; every control built here is
// one of the field table, so a name missing from it is a fault of this file.
const FieldSpec& FieldOf(const char* control)
{
    const FieldSpec* field = FieldOfControl(control);
    if (!field)
        throw std::logic_error(std::string("no field is bound to ") + control);
    return *field;
}

// A bound edit: a text field's edit accepts no more characters than the field holds.
QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(Text(name));
    const FieldSpec& field = FieldOf(name);
    if (field.type == FieldType::Text)
        edit->setMaxLength(field.size);
    return edit;
}

// The caption the field table gives beside a bound edit.
QLabel* CaptionOf(QWidget* parent, const char* control)
{
    return new QLabel(Text(FieldOf(control).caption), parent);
}

QCheckBox* MakeCheck(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(Text(FieldOf(name).caption), parent);
    box->setObjectName(Text(name));
    return box;
}

// A check box that is no field of the record.
QCheckBox* MakeUnboundCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(Text(caption), parent);
    box->setObjectName(Text(name));
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* caption, const char* name = nullptr)
{
    auto* label = new QLabel(Text(caption), parent);
    if (name)
        label->setObjectName(Text(name));
    return label;
}

// A bound radio group with the items, value strings and columns of its field.
RadioGroup* MakeRadio(QWidget* parent, const char* name)
{
    const FieldSpec& field = FieldOf(name);
    QList<RadioGroup::Item> items;
    for (const ChoiceItem& item : field.items)
        items.push_back({Text(item.caption), Text(item.value)});
    auto* group = new RadioGroup(Text(field.caption), items, field.columns, parent);
    group->setObjectName(Text(name));
    return group;
}

QGroupBox* MakeGroup(QWidget* parent, const char* title, const char* name = nullptr)
{
    auto* group = new QGroupBox(Text(title), parent);
    if (name)
        group->setObjectName(Text(name));
    return group;
}

// A column of bound check boxes in a group.
QGroupBox* CheckGroup(QWidget* parent, const char* title, std::initializer_list<const char*> boxes)
{
    QGroupBox* group = MakeGroup(parent, title);
    auto* layout = new QVBoxLayout(group);
    for (const char* name : boxes)
        layout->addWidget(MakeCheck(group, name));
    layout->addStretch();
    return group;
}

// A follow-up control that starts hidden; its place on the tab stays
// reserved, so that showing it moves nothing else.
void KeepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->setVisible(false);
}

void SetTextColour(QLabel* label, LabColour colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
    label->setPalette(palette);
}

// The system's decimal separator, which the laboratory values are typed with.
std::string DecimalSeparator()
{
    return QLocale::system().decimalPoint().toStdString();
}

const QString ErrorTitle = QStringLiteral("VALTO");

}  // namespace

// One message for a server that went away, whatever the command: what is on
// the form stays there, and the next command connects again.
QString LostConnectionText(const ConnectionLost& lost)
{
    const std::string text = lost.what();
    const std::string store = text.substr(0, text.find(": "));
    // A server that could not be reached at all says why (a wrong password,
    // no server at that address), in the client library's words.
    constexpr std::string_view Unreachable = ": cannot connect to the server: ";
    const std::size_t why = text.find(Unreachable);
    if (why != std::string::npos)
        return QStringLiteral("No se puede conectar con la base de datos de pacientes (%1): %2. Lo escrito sigue en "
                              "el formulario; vuelva a intentarlo cuando el servidor responda.")
            .arg(QString::fromStdString(store), QString::fromStdString(text.substr(why + Unreachable.size())));
    return QStringLiteral("Se perdió la conexión con la base de datos de pacientes (%1). Lo escrito sigue en el "
                          "formulario; vuelva a intentarlo cuando el servidor responda.")
        .arg(QString::fromStdString(store));
}

THistorialClinico::THistorialClinico(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts)
{
    setObjectName(QStringLiteral("HistorialClinico"));
    setWindowTitle(QStringLiteral("Historial Clinico"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    BuildMenu();
    historial_ = new QTabWidget(this);
    historial_->setObjectName(QStringLiteral("Historial"));
    // Every tab in view, caption whole: the form is as wide as its tabs.
    historial_->setUsesScrollButtons(false);
    historial_->setElideMode(Qt::ElideNone);
    historial_->addTab(BuildGeneral(), QStringLiteral("General"));
    historial_->addTab(BuildHeredo(), QStringLiteral("Heredo-Familiar"));
    historial_->addTab(BuildNoPato(), QStringLiteral("No Patologicos"));
    historial_->addTab(BuildPato(), QStringLiteral("Patologicos"));
    historial_->addTab(BuildPadece(), QStringLiteral("Padecimientos"));
    historial_->addTab(BuildOtrosPad(), QStringLiteral("Otros Padecimientos"));
    auto* ginecologicos = new QWidget(historial_);
    ginecologicos->setObjectName(QStringLiteral("Ginecologicos"));
    historial_->addTab(ginecologicos, QStringLiteral("Ginecologicos"));
    historial_->addTab(BuildEstudiolab(), QStringLiteral("Estudios de  laboratorio"));
    historial_->addTab(BuildPrediagnosticoFinal(), QStringLiteral("BotonPrediagnosticoFinal"));

    cerrar_ = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar_->setObjectName(QStringLiteral("Cerrar"));
    // Enter in an edit must not close the form.
    cerrar_->setAutoDefault(false);
    connect(cerrar_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { HistoMenuSalirClick(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu_);
    layout->addWidget(historial_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cerrar_);
    layout->addLayout(bottom);

    ConnectFollowUpRules();
    ConnectAgeAndLaboratory();
    ConnectPrediagnosis();

    // FormCreate: the reference table with band 0, then an adult age; the
    // table itself opens when the form is first needed.
    datosEL_ = BuildReferenceTable();
    StartAtAdultAge();
    TakeBaseline();
    historial_->setCurrentIndex(0);
    // A fixed-size window of at least 611 by 437 pixels of client area, as
    // wide as the tab bar with every tab shown: "Ginecologicos", shown only
    // for a woman, is hidden after the size is taken.
    setFixedSize(sizeHint().expandedTo(QSize(611, 437)));
    historial_->setTabVisible(historial_->indexOf(ginecologicos), false);
}

THistorialClinico::~THistorialClinico() = default;

// The age the form is created with: 18 "Años", and the adult band that
// follows for the sex shown.
void THistorialClinico::StartAtAdultAge()
{
    selEdad_->SetItemIndex(static_cast<int>(AgeUnit::Years));
    Edit("GralEdadEdit")->setText(QStringLiteral("18"));
    UpdateAgeBand();
}

void THistorialClinico::BuildMenu()
{
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("MainMenu1"));
    // `handler` is a member function of the form, or nullptr for an item without an operation.
    auto action = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
        auto* item = new QAction(Text(caption), this);
        item->setObjectName(Text(name));
        if constexpr (!std::is_same_v<decltype(handler), std::nullptr_t>)
            connect(item, &QAction::triggered, this,
                    [this, handler] { RunGuarded(*this, [this, handler] { (this->*handler)(); }); });
        if (menu)
            menu->addAction(item);
        else
            menu_->addAction(item);
        return item;
    };
    QMenu* abrir = menu_->addMenu(QStringLiteral("Abrir"));
    abrir->setObjectName(QStringLiteral("Abrir1"));
    action(abrir, "Nuevo1", "Nuevo", &THistorialClinico::Nuevo1Click);
    // An existing record is opened by finding it: the search dialog.
    action(abrir, "Existente1", "Existente", &THistorialClinico::Buscar1Click);
    abrir->addSeparator();
    action(abrir, "HistoMenuSalir", "Salir", &THistorialClinico::HistoMenuSalirClick);
    action(nullptr, "Buscar1", "Buscar", &THistorialClinico::Buscar1Click);
    action(nullptr, "Borrar1", "Borrar", &THistorialClinico::Borrar1Click);
    guardar_ = action(nullptr, "Guardar", "Guardar", &THistorialClinico::GuardarClick);
    guardar_->setEnabled(false);
}

QWidget* THistorialClinico::BuildGeneral()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("General"));
    auto* form = new QFormLayout;
    for (const char* edit : {"GralIDEdit", "GralNombreEdit", "GralLugNacEdit", "GralResideEdit", "GralReligionEdit"})
        form->addRow(CaptionOf(page, edit), MakeEdit(page, edit));

    // The date picker is no field: picking a date writes the birth-date
    // display and the age. It shows the birth date of the record shown, and
    // none before one is picked or for a record without one: a made-up date
    // would read as a birth date the patient never gave.
    fecha_ = new BirthDatePicker(page);
    fecha_->setObjectName(QStringLiteral("Fecha"));
    QLineEdit* fechNac = MakeEdit(page, "GralFechNacEdit");
    fechNac->setFrame(false);
    fechNac->setReadOnly(true);  // until the first "Nuevo"
    fechNac->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    auto* birth = new QVBoxLayout;
    birth->addWidget(fecha_);
    birth->addWidget(fechNac);
    form->addRow(CaptionOf(page, "GralFechNacEdit"), birth);

    // The age unit is form state, not a field of the record.
    QList<RadioGroup::Item> units;
    for (const AgeUnit unit : {AgeUnit::Days, AgeUnit::Weeks, AgeUnit::Months, AgeUnit::Years})
        units.push_back({Text(AgeUnitText(unit)), QString::number(static_cast<int>(unit))});
    selEdad_ = new RadioGroup(QStringLiteral("Edad"), units, 2, page);
    selEdad_->setObjectName(QStringLiteral("SelEdad"));
    selEdad_->SetItemIndex(static_cast<int>(AgeUnit::Years));
    // The age edit sits inside the unit group, below its items.
    static_cast<QGridLayout*>(selEdad_->layout())->addWidget(MakeEdit(selEdad_, "GralEdadEdit"), 2, 0, 1, 2);

    auto* groups = new QGridLayout;
    groups->addWidget(selEdad_, 0, 0);
    groups->addWidget(MakeRadio(page, "GralSexoRG"), 0, 1);
    groups->addWidget(MakeRadio(page, "GralTipsanRG"), 1, 0);
    groups->addWidget(MakeRadio(page, "GralRhsanRG"), 1, 1);
    groups->addWidget(MakeRadio(page, "GralEdoCivilRG"), 0, 2, 2, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form, 1);
    layout->addLayout(groups);
    return page;
}

QWidget* THistorialClinico::BuildHeredo()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Heredo"));
    auto* layout = new QHBoxLayout(page);
    auto relative = [&](const char* who, const char* disease, const char* labelName, const char* editName) {
        QGroupBox* group = MakeGroup(page, "");
        auto* column = new QVBoxLayout(group);
        column->addWidget(MakeRadio(group, who));
        column->addWidget(MakeRadio(group, disease));
        column->addWidget(MakeLabel(group, "Especifique", labelName));
        column->addWidget(MakeEdit(group, editName));
        column->addStretch();
        layout->addWidget(group);
    };
    relative("HeredoPadreRG", "HeredoEdopaRG", "LblEspepadre", "HeredoEspepaEdit");
    relative("HeredoMadreRG", "HeredoEdomaRG", "LblEspemadre", "HeredoEspemaEdit");
    relative("HeredoParejaRG", "HeredoEdoparRG", "LblEspepareja", "HeredoEspeparEdit");
    return page;
}

QWidget* THistorialClinico::BuildNoPato()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("NoPato"));

    QGroupBox* vivienda = MakeGroup(page, "Vivienda");
    auto* home = new QFormLayout(vivienda);
    for (const char* edit : {"NopatoMconstruEdit", "NopatoNhabitaEdit", "NopatoNduermeEdit"})
        home->addRow(CaptionOf(vivienda, edit), MakeEdit(vivienda, edit));
    home->addRow(MakeCheck(vivienda, "NopatoMascoChk"));

    QGroupBox* consume = MakeGroup(page, "Consume:  ");
    auto* foods = new QGridLayout(consume);
    const std::pair<const char*, const char*> rows[] = {{"NopatoCarneChk", "NopatoPorccarneEdit"},
                                                        {"NopatoCerealChk", "NopatoPorccerealEdit"},
                                                        {"NopatoHuevoChk", "NopatoPorchuevoEdit"},
                                                        {"NopatoPescaChk", "NopatoPorcpescaEdit"},
                                                        {"NopatoVerduChk", "NopatoPorcverduEdit"}};
    int row = 0;
    for (const auto& [check, portions] : rows) {
        foods->addWidget(MakeCheck(consume, check), row, 0);
        QLineEdit* edit = MakeEdit(consume, portions);
        edit->setEnabled(false);
        edit->setMaximumWidth(60);
        foods->addWidget(edit, row, 1);
        foods->addWidget(CaptionOf(consume, portions), row, 2);
        ++row;
    }

    QGroupBox* habits = CheckGroup(
        page, "", {"NopatoFumaChk", "NopatoTomaChk", "NopatoTatooChk", "NopatoAretesChk", "NopatoQuimicChk"});

    auto* layout = new QGridLayout(page);
    layout->addWidget(vivienda, 0, 0, 1, 2);
    layout->addWidget(consume, 1, 0);
    layout->addWidget(habits, 1, 1);
    return page;
}

QWidget* THistorialClinico::BuildPato()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Pato"));
    QGroupBox* had =
        CheckGroup(page, "¿Ha padecido de   ", {"PatoPaluChk", "NopatoSaramChk", "NopatoHepaChk", "NopatoVariChk"});
    QGroupBox* events = MakeGroup(page, "");
    auto* grid = new QGridLayout(events);
    const struct {
        const char *check, *label, *edit;
    } rows[] = {{"PatoTransfuChk", "Lblrazontrans", "PatoRatransEdit"},
                {"PatoOperaChk", "LblEspe_Opera", "PatoEspeoperEdit"},
                {"PatoFracturaChk", "LblEspe_Fractura", "PatoEspefractuEdit"}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(MakeCheck(events, r.check), row, 0);
        QLabel* label = CaptionOf(events, r.edit);
        label->setObjectName(Text(r.label));
        QLineEdit* edit = MakeEdit(events, r.edit);
        KeepPlaceWhenHidden(label);
        KeepPlaceWhenHidden(edit);
        grid->addWidget(label, row, 1);
        grid->addWidget(edit, row, 2);
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnMinimumWidth(2, 160);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(had);
    layout->addWidget(events, 1);
    return page;
}

QWidget* THistorialClinico::BuildPadece()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Padece"));
    QGroupBox* general = CheckGroup(
        page, "General",
        {"PadePalidoChk", "PadePalpitaChk", "PadeFatigaChk", "PadePerdmemChk", "PadeDiarreaChk", "PadeIctericiaChk"});
    QGroupBox* padece = MakeGroup(page, "Padece de  ");
    auto* column = new QVBoxLayout(padece);
    column->addWidget(MakeCheck(padece, "PadeceGastroinChk"));
    column->addWidget(MakeCheck(padece, "PadeceParasiChk"));
    QGroupBox* bleeding = MakeGroup(padece, "Hemorragias en ");
    auto* places = new QGridLayout(bleeding);
    const char* where[] = {"PadeceHNarizChk",  "PadeceHEnciasChk", "PadeceHHemoChk",
                           "PadeceHVomisaChk", "PadeceHDigesChk",  "PadeceHDefecaChk"};
    for (int i = 0; i < 6; ++i)
        places->addWidget(MakeCheck(bleeding, where[i]), i % 3, i / 3);
    column->addWidget(bleeding);
    column->addWidget(MakeCheck(padece, "PadeceQueiChk"));
    column->addWidget(MakeCheck(padece, "PadeceCoiloChk"));
    column->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(general);
    layout->addWidget(padece, 1);
    return page;
}

QWidget* THistorialClinico::BuildOtrosPad()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("OtrosPad"));
    QGroupBox* first = CheckGroup(
        page, "",
        {"OtrospadeGastriChk", "OtrospadeDemeChk", "OtrospadeDepreChk", "OtrospadeAluciChk", "OtrospadeConfuChk"});
    QGroupBox* second = CheckGroup(page, "",
                                   {"OtrospadeCabelloChk", "OtrospadePielsecaChk", "OtrospadeInflalenChk",
                                    "OtrospadeLengualisaChk", "OtrospadePerdsensiChk", "OtrospadeOscurepielChk"});

    // An edit between its caption and its unit ("Días", "Horas", "°C").
    auto addEdit = [](QGridLayout* grid, QWidget* group, int row, const char* edit, bool caption) {
        if (caption)
            grid->addWidget(CaptionOf(group, edit), row, 0);
        grid->addWidget(MakeEdit(group, edit), row, 1);
        const FieldSpec& field = FieldOf(edit);
        if (!field.after.empty())
            grid->addWidget(new QLabel(Text(field.after), group), row, 2);
    };
    QGroupBox* appetite = MakeGroup(page, "¿Desde cuando?", "OtrospadPerdiapetito");
    auto* appetiteGrid = new QGridLayout(appetite);
    addEdit(appetiteGrid, appetite, 0, "OtrospadeCuandoapetitoEdit", false);

    QGroupBox* weight = MakeGroup(page, "Perdida de Peso", "OtrospadPerdipeso");
    auto* weightGrid = new QGridLayout(weight);
    addEdit(weightGrid, weight, 0, "OtrospadePerdkiloEdit", true);
    addEdit(weightGrid, weight, 1, "OtrospadeCuandopesoEdit", true);

    QGroupBox* fever = MakeGroup(page, "", "FiebreGB");
    auto* feverGrid = new QGridLayout(fever);
    addEdit(feverGrid, fever, 0, "OtrospadeTemperaEdit", true);
    addEdit(feverGrid, fever, 1, "OtrospadeDurafiebreEdit", true);

    for (QGroupBox* group : {appetite, weight, fever})
        KeepPlaceWhenHidden(group);

    auto* layout = new QGridLayout(page);
    layout->addWidget(first, 0, 0);
    layout->addWidget(second, 0, 1);
    layout->addWidget(MakeCheck(page, "OtrospadePerdapetiChk"), 1, 0);
    layout->addWidget(appetite, 2, 0);
    layout->addWidget(MakeCheck(page, "OtrospadePerdpesoChk"), 1, 1);
    layout->addWidget(weight, 2, 1);
    layout->addWidget(MakeCheck(page, "OtrospadeFiebreChk"), 3, 0);
    layout->addWidget(fever, 4, 0);
    layout->setRowStretch(5, 1);
    return page;
}

QWidget* THistorialClinico::BuildEstudiolab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Estudiolab"));
    // Each value: caption, edit, state label and range label.
    auto group = [page](const char* title, std::initializer_list<int> columns) {
        QGroupBox* box = MakeGroup(page, title);
        auto* grid = new QGridLayout(box);
        int r = 0;
        for (const int column : columns) {
            const LabColumn& lab = LabColumns[static_cast<std::size_t>(column)];
            QString caption = Text(lab.caption);
            if (!lab.superscript.empty())
                caption +=
                    QStringLiteral("<sup>") + Text(lab.superscript) + QStringLiteral("</sup>") + Text(lab.captionTail);
            grid->addWidget(new QLabel(caption, box), r, 0);
            QLineEdit* edit = MakeEdit(box, std::string(lab.edit).c_str());
            edit->setMaximumWidth(70);
            grid->addWidget(edit, r, 1);
            // An empty value has no data from the first showing on.
            auto* state = new QLabel(Text(LabStateText(LabState::NoData)), box);
            state->setObjectName(Text(lab.stateLabel));
            QFont font = state->font();
            font.setPointSizeF(font.pointSizeF() * 1.2);
            font.setBold(true);
            state->setFont(font);
            SetTextColour(state, LabStateColour(LabState::NoData));
            state->setMinimumWidth(90);
            grid->addWidget(state, r, 2);
            auto* range = new QLabel(box);
            range->setObjectName(Text(lab.rangeLabel));
            range->setMinimumWidth(90);
            grid->addWidget(range, r, 3);
            ++r;
        }
        return box;
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group("Datos Clínicos", {0, 1, 2, 3, 7, 8, 9}));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(group("Datos de Hierro", {4, 5, 6}), 1);
    auto* button = new QPushButton(QStringLiteral("Prediagnosticar"), page);
    button->setObjectName(QStringLiteral("Button1"));
    button->setAutoDefault(false);
    bottom->addWidget(button, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    return page;
}

QWidget* THistorialClinico::BuildPrediagnosticoFinal()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("BotonPrediagnosticoFinal"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MakeUnboundCheck(page, "BoxImag", "Prediagnostico por Imagenes"));
    layout->addWidget(MakeUnboundCheck(page, "BoxHC", "Prediagnostico por Historial Clinico"));
    layout->addWidget(MakeUnboundCheck(page, "BoxEL", "Prediagnostico por Estudio de Laboratorio"));
    auto* button = new QPushButton(Text("< < Prediagnostico Final > >"), page);
    button->setObjectName(QStringLiteral("BtnPredFinal"));
    button->setAutoDefault(false);
    layout->addWidget(button, 0, Qt::AlignLeft);
    QLabel* heading = MakeLabel(page, "Prediagnostico", "LabelPrediagnostico");
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setBold(true);
    heading->setFont(font);
    SetTextColour(heading, LabColour{0, 128, 0});
    layout->addWidget(heading);
    QLabel* memo = MakeLabel(page, "", "PreMemo");
    memo->setWordWrap(true);
    layout->addWidget(memo);
    BuildAnalysesPanel(page, layout);
    return page;
}

void THistorialClinico::ConnectFollowUpRules()
{
    auto onChange = [this](const char* name, void (THistorialClinico::*handler)()) {
        connect(Radio(name), &RadioGroup::Changed, this, handler);
    };
    onChange("HeredoPadreRG", &THistorialClinico::HeredoPadreRGChange);
    onChange("HeredoEdopaRG", &THistorialClinico::HeredoEdopaRGChange);
    onChange("HeredoMadreRG", &THistorialClinico::HeredoMadreRGChange);
    onChange("HeredoEdomaRG", &THistorialClinico::HeredoEdomaRGChange);
    onChange("HeredoParejaRG", &THistorialClinico::HeredoParejaRGChange);
    onChange("HeredoEdoparRG", &THistorialClinico::HeredoEdoparRGChange);
    onChange("GralSexoRG", &THistorialClinico::GralSexoRGChange);
    connect(Radio("GralSexoRG"), &RadioGroup::Clicked, this, &THistorialClinico::GralSexoRGClick);

    auto onCheck = [this](const char* name, void (THistorialClinico::*handler)()) {
        connect(Check(name), &QCheckBox::toggled, this, handler);
    };
    onCheck("NopatoCarneChk", &THistorialClinico::NopatoCarneChkClick);
    onCheck("NopatoCerealChk", &THistorialClinico::NopatoCerealChkClick);
    onCheck("NopatoHuevoChk", &THistorialClinico::NopatoHuevoChkClick);
    onCheck("NopatoPescaChk", &THistorialClinico::NopatoPescaChkClick);
    onCheck("NopatoVerduChk", &THistorialClinico::NopatoVerduChkClick);
    onCheck("PatoTransfuChk", &THistorialClinico::PatoTransfuChkClick);
    onCheck("PatoOperaChk", &THistorialClinico::PatoOperaChkClick);
    onCheck("PatoFracturaChk", &THistorialClinico::PatoFracturaChkClick);
    onCheck("OtrospadePerdapetiChk", &THistorialClinico::OtrospadePerdapetiChkClick);
    onCheck("OtrospadePerdpesoChk", &THistorialClinico::OtrospadePerdpesoChkClick);
    onCheck("OtrospadeFiebreChk", &THistorialClinico::OtrospadeFiebreChkClick);
}

// The radio-group conditions hold when the first item (value "0") is
// selected; with no item selected they do not.
bool THistorialClinico::FirstItem(const char* radio) const
{
    return Radio(radio)->Value() == QStringLiteral("0");
}

void THistorialClinico::SetEnabled(std::initializer_list<const char*> names, bool enabled)
{
    for (const char* name : names)
        findChild<QWidget*>(Text(name))->setEnabled(enabled);
}

// Hiding never clears: a hidden detail keeps its text and is saved with the record.
void THistorialClinico::SetVisible(std::initializer_list<const char*> names, bool visible)
{
    for (const char* name : names)
        findChild<QWidget*>(Text(name))->setVisible(visible);
}

void THistorialClinico::HeredoPadreRGChange()
{
    Radio("HeredoEdopaRG")
        ->setTitle(FirstItem("HeredoPadreRG") ? Text("¿Padece alguna enfermedad?") : Text("¿Murio de enfermedad?"));
}

void THistorialClinico::HeredoEdopaRGChange()
{
    SetEnabled({"LblEspepadre", "HeredoEspepaEdit"}, FirstItem("HeredoEdopaRG"));
}

void THistorialClinico::HeredoMadreRGChange()
{
    Radio("HeredoEdomaRG")
        ->setTitle(FirstItem("HeredoMadreRG") ? Text("¿Padece alguna enfermedad?") : Text("¿Murio de enfermedad?"));
}

void THistorialClinico::HeredoEdomaRGChange()
{
    SetEnabled({"LblEspemadre", "HeredoEspemaEdit"}, FirstItem("HeredoEdomaRG"));
}

void THistorialClinico::HeredoParejaRGChange()
{
    SetEnabled({"HeredoEdoparRG", "LblEspepareja", "HeredoEspeparEdit"}, FirstItem("HeredoParejaRG"));
}

void THistorialClinico::HeredoEdoparRGChange()
{
    SetEnabled({"LblEspepareja", "HeredoEspeparEdit"}, FirstItem("HeredoEdoparRG"));
}

void THistorialClinico::NopatoCarneChkClick()
{
    SetEnabled({"NopatoPorccarneEdit"}, Check("NopatoCarneChk")->isChecked());
}

void THistorialClinico::NopatoCerealChkClick()
{
    SetEnabled({"NopatoPorccerealEdit"}, Check("NopatoCerealChk")->isChecked());
}

void THistorialClinico::NopatoHuevoChkClick()
{
    SetEnabled({"NopatoPorchuevoEdit"}, Check("NopatoHuevoChk")->isChecked());
}

void THistorialClinico::NopatoPescaChkClick()
{
    SetEnabled({"NopatoPorcpescaEdit"}, Check("NopatoPescaChk")->isChecked());
}

void THistorialClinico::NopatoVerduChkClick()
{
    SetEnabled({"NopatoPorcverduEdit"}, Check("NopatoVerduChk")->isChecked());
}

void THistorialClinico::PatoTransfuChkClick()
{
    SetVisible({"Lblrazontrans", "PatoRatransEdit"}, Check("PatoTransfuChk")->isChecked());
}

void THistorialClinico::PatoOperaChkClick()
{
    SetVisible({"LblEspe_Opera", "PatoEspeoperEdit"}, Check("PatoOperaChk")->isChecked());
}

void THistorialClinico::PatoFracturaChkClick()
{
    SetVisible({"LblEspe_Fractura", "PatoEspefractuEdit"}, Check("PatoFracturaChk")->isChecked());
}

void THistorialClinico::OtrospadePerdapetiChkClick()
{
    SetVisible({"OtrospadPerdiapetito"}, Check("OtrospadePerdapetiChk")->isChecked());
}

void THistorialClinico::OtrospadePerdpesoChkClick()
{
    SetVisible({"OtrospadPerdipeso"}, Check("OtrospadePerdpesoChk")->isChecked());
}

void THistorialClinico::OtrospadeFiebreChkClick()
{
    SetVisible({"FiebreGB"}, Check("OtrospadeFiebreChk")->isChecked());
}

QLineEdit* THistorialClinico::Edit(const char* name) const
{
    return findChild<QLineEdit*>(Text(name));
}

QCheckBox* THistorialClinico::Check(const char* name) const
{
    return findChild<QCheckBox*>(Text(name));
}

RadioGroup* THistorialClinico::Radio(const char* name) const
{
    return findChild<RadioGroup*>(Text(name));
}

// The record source: the table, or the result of the last search. Changing
// it shows the new source's current record; staying on it changes nothing.
void THistorialClinico::SetSource(Source source)
{
    if (source == source_)
        return;
    source_ = source;
    LockRecordControls();
    ShowCurrentRecord();
}

// A search result is read-only: while it is shown no bound control takes
// the user's typing or clicking, so nothing on the form differs from the
// found record. The table's controls are editable, except the birth-date
// display, which is read-only until the first "Nuevo". The birth-date
// picker is locked with them, since a picked date rewrites the birth date
// and the age.
void THistorialClinico::LockRecordControls()
{
    const bool locked = source_ == Source::Search;
    for (const FieldSpec& field : PatientFields) {
        const QString control = Text(field.control);
        switch (KindOf(field)) {
        case ControlKind::None: break;
        case ControlKind::Edit:
            findChild<QLineEdit*>(control)->setReadOnly(
                locked || (control == QLatin1String("GralFechNacEdit") && !birthDateEditable_));
            break;
        case ControlKind::RadioGroup: findChild<RadioGroup*>(control)->SetReadOnly(locked); break;
        case ControlKind::CheckBox: SetButtonReadOnly(*findChild<QCheckBox*>(control), locked); break;
        }
    }
    fecha_->setReadOnly(locked);
}

const PatientRecord* THistorialClinico::CurrentRecord() const
{
    if (source_ == Source::Search)
        return found_ ? &*found_ : nullptr;
    return tablePosition_ >= 0 ? &table_[static_cast<std::size_t>(tablePosition_)] : nullptr;
}

// Every bound control shows its field of the current record by the binding
// rule (empty, unselected and unchecked with no record); each control that
// changes runs its reactions, as a change typed would.
void THistorialClinico::ShowCurrentRecord()
{
    ShowRecord(CurrentRecord());
}

void THistorialClinico::ShowRecord(const PatientRecord* record)
{
    MarkLabValuesMeasured();
    // The picker shows the stored birth date (also one stored with a
    // two-digit year), and the age follows it as of today: the unit is not
    // stored, and an age read back in whatever unit is selected would make a
    // baby of "3 Meses" three years old. A record without a readable birth
    // date keeps its stored age in the unit selected.
    const TypedBirthDate stored = ReadBirthDate(ShownValue(FieldOf("GralFechNacEdit"), record).text, Today());
    fecha_->setDate(stored.date ? QDateOf(*stored.date) : QDate());
    for (const FieldSpec& field : PatientFields) {
        const QString control = Text(field.control);
        const ShownControl shown = ShownValue(field, record);
        switch (KindOf(field)) {
        case ControlKind::None: break;
        case ControlKind::Edit:
            // The age from the birth date takes the stored age's place, so
            // that the sex rule and the laboratory values shown after it
            // are judged by the band of the age on the form.
            if (stored.date && control == QLatin1String("GralEdadEdit"))
                ShowAgeFor(fecha_->date());
            else
                findChild<QLineEdit*>(control)->setText(QString::fromStdString(shown.text));
            break;
        case ControlKind::RadioGroup: findChild<RadioGroup*>(control)->SetItemIndex(shown.item); break;
        case ControlKind::CheckBox: findChild<QCheckBox*>(control)->setChecked(shown.checked); break;
        }
    }
    RefreshAnalyses();
    TakeBaseline();
}

std::vector<QString> THistorialClinico::ControlSnapshot() const
{
    std::vector<QString> snapshot;
    for (const FieldSpec& field : PatientFields) {
        const QString control = Text(field.control);
        switch (KindOf(field)) {
        case ControlKind::None: break;
        case ControlKind::Edit: snapshot.push_back(TypedText(field)); break;
        case ControlKind::RadioGroup:
            snapshot.push_back(QString::number(findChild<RadioGroup*>(control)->ItemIndex()));
            break;
        case ControlKind::CheckBox:
            snapshot.push_back(findChild<QCheckBox*>(control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        }
    }
    return snapshot;
}

void THistorialClinico::TakeBaseline()
{
    baseline_ = ControlSnapshot();
}

// A search result takes no typing, so only the table's controls can hold
// unsaved edits.
bool THistorialClinico::HasUnsavedEdits() const
{
    return source_ == Source::Table && ControlSnapshot() != baseline_;
}

bool THistorialClinico::SettleUnsavedEdits(EditsRoad road)
{
    // A new entry can be saved; changes to a stored record cannot, since a
    // save only ever adds a record.
    const bool newEntry = guardar_->isEnabled();
    if (!HasUnsavedEdits() || (newEntry && road == EditsRoad::Close))
        return true;
    const QString id = Edit("GralIDEdit")->text();
    const QString named = id.isEmpty() ? QStringLiteral("sin registro") : QStringLiteral("\"%1\"").arg(id);
    // Typing over no record at all (an empty table, before any "Nuevo")
    // belongs to no patient until "Nuevo" takes it as a new one.
    const QString text =
        newEntry ? QStringLiteral("El paciente nuevo (%1) no se ha guardado.\n\n¿Guardarlo ahora?").arg(named)
        : CurrentRecord()
            ? QStringLiteral("Los cambios hechos al registro %1 no se guardarán: un registro guardado no se "
                             "modifica.\n\n¿Descartarlos?")
                  .arg(named)
            : QStringLiteral("Lo escrito en el formulario no es de ningún registro: para guardarlo, pulse "
                             "\"Nuevo\" y luego \"Guardar\".\n\n¿Descartarlo?");
    switch (prompts_.AskUnsaved(QStringLiteral("Historial Clinico"), text,
                                newEntry ? QStringLiteral("Guardar") : QString())) {
    case UnsavedChoice::Save: return GuardarClick();
    case UnsavedChoice::Discard:
        if (road == EditsRoad::Quit)
            return true;
        // What the form shows is what a record holds again.
        guardar_->setEnabled(false);
        ShowCurrentRecord();
        return true;
    case UnsavedChoice::Cancel: break;
    }
    return false;
}

// An edit's text as the user typed it: an estimate of the laboratory
// prediagnosis stands for no text.
QString THistorialClinico::TypedText(const FieldSpec& field) const
{
    for (const LabColumn& lab : LabColumns)
        if (lab.edit == field.control && estimated_[static_cast<std::size_t>(lab.column)])
            return {};
    return findChild<QLineEdit*>(Text(field.control))->text();
}

// What "Guardar" writes: every field with a control, converted by its rule,
// and only what the user typed; the memo names the values that were
// estimated and so are left empty.
PatientRecord THistorialClinico::RecordFromForm() const
{
    PatientRecord record = RecordFromControls([this](const FieldSpec& field) {
        const QString control = Text(field.control);
        ControlEntry entry;
        switch (KindOf(field)) {
        case ControlKind::None: break;
        case ControlKind::Edit: entry.text = TypedText(field).toStdString(); break;
        case ControlKind::RadioGroup: entry.text = findChild<RadioGroup*>(control)->Value().toStdString(); break;
        case ControlKind::CheckBox: entry.checked = findChild<QCheckBox*>(control)->isChecked(); break;
        }
        return entry;
    });
    record.Set("Prediagnostico", EstimatedMemo(estimated_));
    return record;
}

PatientStore& THistorialClinico::Store()
{
    if (!store_) {
        const std::string path = databasePath_.isEmpty() ? DefaultDatabasePath() : databasePath_.toStdString();
        store_ = std::make_unique<PatientStore>(path);
    }
    return *store_;
}

void THistorialClinico::ReadTable()
{
    table_ = Store().ReadAll();
}

bool THistorialClinico::OpenTable()
{
    if (store_)
        return true;
    try {
        ReadTable();
    } catch (const std::exception& error) {
        store_.reset();
        ReportError(error);
        return false;
    }
    tablePosition_ = table_.empty() ? -1 : 0;
    if (source_ == Source::Table)
        ShowCurrentRecord();
    // The creation's adult age is for an empty table; a record shown keeps
    // its own age (and the band that follows from it), which the adult age
    // set over it would hide after every restart.
    if (CurrentRecord())
        UpdateAgeBand();
    else
        StartAtAdultAge();
    TakeBaseline();
    return true;
}

// The store's failures (a refused duplicate "ID", a database that cannot be
// opened) read in the clinician's language, as the main window's do.
void THistorialClinico::ReportError(const std::exception& error)
{
    if (const auto* lost = dynamic_cast<const ConnectionLost*>(&error)) {
        prompts_.Show(ErrorTitle, LostConnectionText(*lost), MessageIcon::Error);
        return;
    }
    // The refusal of a second record under one ID is the user's own doing
    // and needs no word of where the database lives.
    if (const auto* duplicate = dynamic_cast<const DuplicateRecord*>(&error)) {
        prompts_.Show(
            ErrorTitle,
            ErrorText("a record with the ID \"" + duplicate->Id() + "\" is already in the table; nothing was added"),
            MessageIcon::Error);
        return;
    }
    prompts_.Show(ErrorTitle, ErrorText(error.what()), MessageIcon::Error);
}

void THistorialClinico::CloseStore()
{
    store_.reset();
    table_.clear();
    tablePosition_ = -1;
    found_.reset();
}

// "Nuevo" starts an empty entry: nothing of the patient shown before is
// carried into the new one. The record is created only by "Guardar".
void THistorialClinico::Nuevo1Click()
{
    if (!OpenTable())
        return;
    // What was typed over no record at all (an empty table, before any
    // "Nuevo"; a new user's first entry) belongs to no patient yet: it
    // becomes the new patient's entry as it stands, and nothing is dropped.
    if (source_ == Source::Table && !guardar_->isEnabled() && !CurrentRecord() && HasUnsavedEdits()) {
        guardar_->setEnabled(true);
        birthDateEditable_ = true;
        LockRecordControls();
        return;
    }
    if (!SettleUnsavedEdits())
        return;
    guardar_->setEnabled(true);
    source_ = Source::Table;
    birthDateEditable_ = true;
    LockRecordControls();
    ShowRecord(nullptr);
    selEdad_->SetItemIndex(static_cast<int>(AgeUnit::Years));
    Edit("GralEdadEdit")->setText(QStringLiteral("18"));
    UpdateAgeBand();
    TakeBaseline();
}

// Appends the form's entries as a new record, shows it and says so. A
// refused record (a duplicate "ID") is reported and nothing is added; the
// entries stay on the form as typed and "Guardar" stays usable, so that the
// "ID" can be mended and saved. After a save "Guardar" waits for the next "Nuevo".
bool THistorialClinico::GuardarClick()
{
    if (!guardar_->isEnabled() || !OpenTable())
        return false;
    // A birth date typed but not yet taken is taken first; a refused one
    // stops the save, so that nothing is stored without the date typed.
    if (!fecha_->TakeTyped())
        return false;
    guardar_->setEnabled(false);
    HistoryPrediagnosisText();
    const PatientRecord record = RecordFromForm();
    try {
        Store().Append(record);
        ReadTable();
    } catch (const std::exception& error) {
        // Nothing was saved (or, with a server lost during the commit, the
        // retry finds the ID taken): the entries stay on the form and
        // "Guardar" tries again.
        guardar_->setEnabled(true);
        ReportError(error);
        return false;
    }
    const auto at =
        std::find_if(table_.begin(), table_.end(), [&](const PatientRecord& row) { return row.Id() == record.Id(); });
    tablePosition_ = at == table_.end() ? -1 : static_cast<int>(at - table_.begin());
    source_ = Source::Table;
    LockRecordControls();
    ShowCurrentRecord();
    prompts_.Show(QStringLiteral("Guardar"),
                  QStringLiteral("El registro \"%1\" se ha guardado.").arg(QString::fromStdString(record.Id())),
                  MessageIcon::Information);
    return true;
}

// The search result is read-only (LockRecordControls) until "Nuevo" or
// "Borrar" shows the table again. "Guardar" keeps the state it had: enabled
// from an earlier "Nuevo", it appends a copy of what the form shows, which
// can only be the found record's values (refused by the store while its "ID"
// is in the table), or the empty controls when nothing was found.
void THistorialClinico::Buscar1Click()
{
    if (!idBusca_ || !OpenTable() || !SettleUnsavedEdits())
        return;
    SetSource(Source::Search);
    if (prompts_.RunModal(*idBusca_) != QDialog::Accepted)
        return;
    const QString id = idBusca_->EditBusca()->text();
    try {
        found_ = Store().Search(id.toStdString());
        if (!found_)
            prompts_.Show(QStringLiteral("Buscar"), QStringLiteral("No hay ningún registro \"%1\".").arg(id),
                          MessageIcon::Information);
    } catch (const std::exception& error) {
        found_.reset();
        ReportError(error);
    }
    ShowCurrentRecord();
}

// Deletes every record whose "ID" is exactly the typed text, once the user
// has confirmed it; an "ID" no record has is said so. The table is shown
// afterwards at its last record.
void THistorialClinico::Borrar1Click()
{
    if (!idBusca_ || !OpenTable() || !SettleUnsavedEdits())
        return;
    idBusca_->setWindowTitle(QStringLiteral("Borrar"));
    idBusca_->Label()->setText(QStringLiteral("Registro a borrar"));
    struct Restore {
        TIDBusca& dialog;
        ~Restore()
        {
            dialog.setWindowTitle(QStringLiteral("Buscar"));
            dialog.Label()->setText(QStringLiteral("Registro a buscar"));
        }
    } restore{*idBusca_};
    SetSource(Source::Table);
    if (prompts_.RunModal(*idBusca_) != QDialog::Accepted)
        return;
    const std::string id = idBusca_->EditBusca()->text().toStdString();
    const QString quoted = QStringLiteral("\"%1\"").arg(idBusca_->EditBusca()->text());
    const auto stored =
        std::find_if(table_.begin(), table_.end(), [&](const PatientRecord& row) { return row.Id() == id; });
    if (stored == table_.end()) {
        prompts_.Show(QStringLiteral("Borrar"), QStringLiteral("No hay ningún registro %1.").arg(quoted),
                      MessageIcon::Information);
    } else {
        const QString name = QString::fromStdString(stored->Text("Nombre"));
        // "No" is a cancelled deletion: the table stays where it was.
        if (!prompts_.AskYesNo(QStringLiteral("Borrar"),
                               QStringLiteral("¿Borrar el registro %1%2? No se puede deshacer.")
                                   .arg(quoted, name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name))))
            return;
        try {
            Store().DeleteMatching(id);
            ReadTable();
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    // A search result that was deleted is gone, not shown again later.
    if (found_ && found_->Id() == id)
        found_.reset();
    tablePosition_ = static_cast<int>(table_.size()) - 1;
    ShowCurrentRecord();
}

// FormClose: the form is hidden, never destroyed, and a modal showing ends;
// the next showing finds everything as it was.
void THistorialClinico::HistoMenuSalirClick()
{
    close();
}

// Esc; the close box and "Cerrar" come through closeEvent, which ends here.
void THistorialClinico::reject()
{
    if (SettleUnsavedEdits(EditsRoad::Close))
        QDialog::reject();
}

// Changes to a stored record would stay on the hidden form without ever
// being stored: closing asks first. A new entry waits for the next showing.
void THistorialClinico::closeEvent(QCloseEvent* event)
{
    if (!SettleUnsavedEdits(EditsRoad::Close)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

std::int32_t THistorialClinico::AgeInDays() const
{
    return valto::AgeInDays(Edit("GralEdadEdit")->text().toStdString(), static_cast<AgeUnit>(selEdad_->ItemIndex()));
}

void THistorialClinico::UpdateAgeBand()
{
    try {
        valto::UpdateAgeBand(datosEL_, Edit("GralEdadEdit")->text().toStdString(),
                             static_cast<AgeUnit>(selEdad_->ItemIndex()), FirstItem("GralSexoRG"));
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

// The unit is chosen before the age, so that the band ends up computed from
// the new unit and the new age.
void THistorialClinico::ShowAgeFor(const QDate& birth)
{
    const ShownAge shown = AgeFromBirthDate(DaysOf(CivilDateOf(birth)), DaysOf(Today()));
    selEdad_->SetItemIndex(static_cast<int>(shown.unit));
    Edit("GralEdadEdit")->setText(QString::number(shown.age));
}

// The birth date is written and stored with its whole year (15/03/1985), the
// same in every locale: the short format's two digits made 1985 and 2085 one
// text, and its day and month order changed with the machine.
void THistorialClinico::FechaChange()
{
    const QDate birth = fecha_->date();
    if (!birth.isValid())
        return;
    ShowAgeFor(birth);
    Edit("GralFechNacEdit")->setText(QString::fromStdString(BirthDateText(CivilDateOf(birth))));
}

void THistorialClinico::EvaluateLabValue(int column, bool report)
{
    const LabColumn& lab = LabColumns[static_cast<std::size_t>(column)];
    const QString text = findChild<QLineEdit*>(Text(lab.edit))->text();
    try {
        DrawLabState(column, valto::EvaluateLabValue(datosEL_, column, text.toStdString(), DecimalSeparator()));
    } catch (const std::exception& error) {
        // The label keeps its state. A text that is no number yet ("12." on
        // the way to "12.5") is said once, when the field is left: a message
        // at the keystroke would take the focus and lose the keys after it.
        if (report)
            ReportError(error);
    }
}

void THistorialClinico::DrawLabState(int column, LabState state)
{
    const LabColumn& lab = LabColumns[static_cast<std::size_t>(column)];
    auto* label = findChild<QLabel*>(Text(lab.stateLabel));
    auto* edit = findChild<QLineEdit*>(Text(lab.edit));
    const bool estimated = estimated_[static_cast<std::size_t>(column)];
    label->setText(estimated ? QString::fromStdString(EstimatedStateText(state)) : Text(LabStateText(state)));
    SetTextColour(label, estimated ? EstimatedStateColour() : LabStateColour(state));
    // The estimate's number itself is set apart too: italic, in the same blue.
    QFont font = edit->font();
    font.setItalic(estimated);
    edit->setFont(font);
    QPalette palette = edit->palette();
    const LabColour blue = EstimatedStateColour();
    palette.setColor(QPalette::Text, estimated ? QColor(blue.red, blue.green, blue.blue)
                                               : QApplication::palette(edit).color(QPalette::Text));
    edit->setPalette(palette);
}

// The values a record holds were typed by someone: none is an estimate.
// Their states stay as they stand; only the way they are drawn changes.
void THistorialClinico::MarkLabValuesMeasured()
{
    for (const LabColumn& lab : LabColumns) {
        const auto column = static_cast<std::size_t>(lab.column);
        if (!estimated_[column])
            continue;
        estimated_[column] = false;
        const auto state = StateOfLabel(findChild<QLabel*>(Text(lab.stateLabel))->text().toStdString());
        DrawLabState(lab.column, state.value_or(LabState::NoData));
    }
}

void THistorialClinico::EstudiolabShow()
{
    for (const LabColumn& lab : LabColumns)
        findChild<QLabel*>(Text(lab.rangeLabel))->setText(Text(RangeLabel(datosEL_, lab.column, DecimalSeparator())));
}

void THistorialClinico::ConnectAgeAndLaboratory()
{
    // GralEdadEditChange: the age text, and a click on a unit.
    connect(Edit("GralEdadEdit"), &QLineEdit::textChanged, this, &THistorialClinico::UpdateAgeBand);
    connect(selEdad_, &RadioGroup::Changed, this, &THistorialClinico::UpdateAgeBand);
    connect(fecha_, &BirthDatePicker::datePicked, this, &THistorialClinico::FechaChange);
    connect(fecha_, &BirthDatePicker::refused, this, [this](const QString& message) {
        prompts_.Show(QStringLiteral("Fecha de Nacimiento"), message, MessageIcon::Warning);
    });
    for (const LabColumn& lab : LabColumns) {
        auto* edit = findChild<QLineEdit*>(Text(lab.edit));
        connect(edit, &QLineEdit::textChanged, this, [this, column = lab.column] {
            // Any text but the prediagnosis' own is a measured value.
            if (!fillingLab_)
                estimated_[static_cast<std::size_t>(column)] = false;
            EvaluateLabValue(column, false);
        });
        connect(edit, &QLineEdit::editingFinished, this,
                [this, column = lab.column] { EvaluateLabValue(column, true); });
    }
    connect(historial_, &QTabWidget::currentChanged, this, [this] {
        if (historial_->currentWidget()->objectName() == QStringLiteral("Estudiolab"))
            EstudiolabShow();
    });
}
void THistorialClinico::GralSexoRGChange()
{
    QWidget* tab = findChild<QWidget*>(QStringLiteral("Ginecologicos"));
    historial_->setTabVisible(historial_->indexOf(tab), FirstItem("GralSexoRG"));
    try {
        ApplySexToBand(datosEL_, AgeInDays(), FirstItem("GralSexoRG"));
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void THistorialClinico::GralSexoRGClick()
{
    QWidget* tab = findChild<QWidget*>(QStringLiteral("Ginecologicos"));
    historial_->setTabEnabled(historial_->indexOf(tab), Radio("GralSexoRG")->ItemIndex() == 0);
}

void THistorialClinico::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (historial_->currentWidget()->objectName() == QStringLiteral("Estudiolab"))
        EstudiolabShow();
}

}  // namespace valto
