#include "history/histbueno.h"

#include "history/BuscaID.h"
#include "platform/Prompts.h"
#include "platform/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace valto {
namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(Text(name));
    return edit;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption)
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

RadioGroup* MakeRadio(QWidget* parent, const char* name, const char* title, const QList<RadioGroup::Item>& items,
                      int columns = 1)
{
    auto* group = new RadioGroup(Text(title), items, columns, parent);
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

// A column of check boxes in a group.
QGroupBox* CheckGroup(QWidget* parent, const char* title,
                      std::initializer_list<std::pair<const char*, const char*>> boxes)
{
    QGroupBox* group = MakeGroup(parent, title);
    auto* layout = new QVBoxLayout(group);
    for (const auto& [name, caption] : boxes)
        layout->addWidget(MakeCheck(group, name, caption));
    layout->addStretch();
    return group;
}

QList<RadioGroup::Item> YesNo()
{
    return {{QStringLiteral("Si"), QStringLiteral("0")}, {QStringLiteral("No"), QStringLiteral("1")}};
}

}  // namespace

THistorialClinico::THistorialClinico(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts)
{
    setObjectName(QStringLiteral("HistorialClinico"));
    setWindowTitle(QStringLiteral("Historial Clinico"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    BuildMenu();
    historial_ = new QTabWidget(this);
    historial_->setObjectName(QStringLiteral("Historial"));
    historial_->addTab(BuildGeneral(), QStringLiteral("General"));
    historial_->addTab(BuildHeredo(), QStringLiteral("Heredo-Familiar"));
    historial_->addTab(BuildNoPato(), QStringLiteral("No Patologicos"));
    historial_->addTab(BuildPato(), QStringLiteral("Patologicos"));
    historial_->addTab(BuildPadece(), QStringLiteral("Padecimientos"));
    historial_->addTab(BuildOtrosPad(), QStringLiteral("Otros Padecimientos"));
    auto* ginecologicos = new QWidget(historial_);
    ginecologicos->setObjectName(QStringLiteral("Ginecologicos"));
    historial_->addTab(ginecologicos, QStringLiteral("Ginecologicos"));
    historial_->setTabVisible(historial_->indexOf(ginecologicos), false);
    historial_->addTab(BuildEstudiolab(), QStringLiteral("Estudios de  laboratorio"));
    historial_->addTab(BuildPrediagnosticoFinal(), QStringLiteral("BotonPrediagnosticoFinal"));

    cerrar_ = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar_->setObjectName(QStringLiteral("Cerrar"));
    // Enter in an edit must not close the form.
    cerrar_->setAutoDefault(false);
    connect(cerrar_, &QPushButton::clicked, this, &THistorialClinico::HistoMenuSalirClick);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu_);
    layout->addWidget(historial_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cerrar_);
    layout->addLayout(bottom);

    ConnectFollowUpRules();
    historial_->setCurrentIndex(0);
    // A fixed-size window of at least 611 by 437 pixels of client area.
    setFixedSize(sizeHint().expandedTo(QSize(611, 437)));
}

THistorialClinico::~THistorialClinico() = default;

void THistorialClinico::BuildMenu()
{
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("MainMenu1"));
    auto action = [this](QMenu* menu, const char* name, const char* caption, void (THistorialClinico::*handler)()) {
        auto* item = new QAction(Text(caption), this);
        item->setObjectName(Text(name));
        if (handler)
            connect(item, &QAction::triggered, this, handler);
        if (menu)
            menu->addAction(item);
        else
            menu_->addAction(item);
        return item;
    };
    QMenu* abrir = menu_->addMenu(QStringLiteral("Abrir"));
    abrir->setObjectName(QStringLiteral("Abrir1"));
    action(abrir, "Nuevo1", "Nuevo", &THistorialClinico::Nuevo1Click);
    action(abrir, "Existente1", "Existente", nullptr);  // has no operation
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
    form->addRow(MakeLabel(page, "Registro"), MakeEdit(page, "GralIDEdit"));
    form->addRow(MakeLabel(page, "Nombre"), MakeEdit(page, "GralNombreEdit"));
    form->addRow(MakeLabel(page, "Lugar de Nacimiento"), MakeEdit(page, "GralLugNacEdit"));
    form->addRow(MakeLabel(page, "Lugar de  Residencia"), MakeEdit(page, "GralResideEdit"));
    form->addRow(MakeLabel(page, "Religion"), MakeEdit(page, "GralReligionEdit"));

    fecha_ = new QDateEdit(QDate::currentDate(), page);
    fecha_->setObjectName(QStringLiteral("Fecha"));
    fecha_->setCalendarPopup(false);  // a date with an up-down spin
    QLineEdit* fechNac = MakeEdit(page, "GralFechNacEdit");
    fechNac->setFrame(false);
    fechNac->setReadOnly(true);  // until the first "Nuevo"
    fechNac->setBackgroundRole(QPalette::Window);
    fechNac->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    auto* birth = new QVBoxLayout;
    birth->addWidget(fecha_);
    birth->addWidget(fechNac);
    form->addRow(MakeLabel(page, "Fecha de Nacimiento"), birth);

    selEdad_ = MakeRadio(page, "SelEdad", "Edad",
                         {{Text("Días"), QStringLiteral("0")},
                          {QStringLiteral("Semanas"), QStringLiteral("1")},
                          {QStringLiteral("Meses"), QStringLiteral("2")},
                          {Text("Años"), QStringLiteral("3")}},
                         2);
    selEdad_->SetItemIndex(3);
    // The age edit sits inside the unit group, below its items.
    static_cast<QGridLayout*>(selEdad_->layout())->addWidget(MakeEdit(selEdad_, "GralEdadEdit"), 2, 0, 1, 2);

    RadioGroup* sexo = MakeRadio(
        page, "GralSexoRG", "Sexo",
        {{QStringLiteral("Femenino"), QStringLiteral("0")}, {QStringLiteral("Masculino"), QStringLiteral("1")}});
    RadioGroup* civil = MakeRadio(page, "GralEdoCivilRG", "Estado Civil",
                                  {{QStringLiteral("Soltero"), QStringLiteral("0")},
                                   {QStringLiteral("Casado"), QStringLiteral("1")},
                                   {QStringLiteral("Viudo"), QStringLiteral("2")},
                                   {QStringLiteral("Divorciado"), QStringLiteral("3")},
                                   {QStringLiteral("Union libre"), QStringLiteral("4")}});
    RadioGroup* tipo = MakeRadio(page, "GralTipsanRG", "Tipo de Sangre",
                                 {{QStringLiteral("A"), QStringLiteral("0")},
                                  {QStringLiteral("B"), QStringLiteral("1")},
                                  {QStringLiteral("AB"), QStringLiteral("2")},
                                  {QStringLiteral("O"), QStringLiteral("3")}});
    RadioGroup* rh = MakeRadio(
        page, "GralRhsanRG", "RH Sangre",
        {{QStringLiteral("Positivo"), QStringLiteral("0")}, {QStringLiteral("Negativo"), QStringLiteral("1")}});

    auto* groups = new QGridLayout;
    groups->addWidget(selEdad_, 0, 0);
    groups->addWidget(sexo, 0, 1);
    groups->addWidget(rh, 1, 1);
    groups->addWidget(civil, 0, 2, 2, 1);
    groups->addWidget(tipo, 1, 0);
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
    auto relative = [&](const char* who, const char* whoTitle, const QList<RadioGroup::Item>& items,
                        const char* diseaseName, const char* labelName, const char* editName) {
        QGroupBox* group = MakeGroup(page, "");
        auto* column = new QVBoxLayout(group);
        column->addWidget(MakeRadio(group, who, whoTitle, items));
        column->addWidget(MakeRadio(group, diseaseName, "¿Padece alguna enfermedad?", YesNo(), 2));
        column->addWidget(MakeLabel(group, "Especifique", labelName));
        column->addWidget(MakeEdit(group, editName));
        column->addStretch();
        layout->addWidget(group);
    };
    relative("HeredoPadreRG", "Padre",
             {{QStringLiteral("Vivo"), QStringLiteral("0")}, {QStringLiteral("Muerto"), QStringLiteral("1")}},
             "HeredoEdopaRG", "LblEspepadre", "HeredoEspepaEdit");
    relative("HeredoMadreRG", "Madre",
             {{QStringLiteral("Viva"), QStringLiteral("0")}, {QStringLiteral("Muerta"), QStringLiteral("1")}},
             "HeredoEdomaRG", "LblEspemadre", "HeredoEspemaEdit");
    relative("HeredoParejaRG", "¿Tiene Pareja?", YesNo(), "HeredoEdoparRG", "LblEspepareja", "HeredoEspeparEdit");
    return page;
}

QWidget* THistorialClinico::BuildNoPato()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("NoPato"));

    QGroupBox* vivienda = MakeGroup(page, "Vivienda");
    auto* home = new QFormLayout(vivienda);
    home->addRow(MakeLabel(vivienda, "Material de construccion"), MakeEdit(vivienda, "NopatoMconstruEdit"));
    home->addRow(MakeLabel(vivienda, "Numero de habitantes"), MakeEdit(vivienda, "NopatoNhabitaEdit"));
    home->addRow(MakeLabel(vivienda, "¿Cuantas personas duermen en su habitacion?"),
                 MakeEdit(vivienda, "NopatoNduermeEdit"));
    home->addRow(MakeCheck(vivienda, "NopatoMascoChk", "¿Tiene mascota?"));

    QGroupBox* consume = MakeGroup(page, "Consume:  ");
    auto* foods = new QGridLayout(consume);
    const std::pair<const char*, const char*> checks[] = {{"NopatoCarneChk", "Carne (higado,carne puerco,pollo,pavo)"},
                                                          {"NopatoCerealChk", "Cereal"},
                                                          {"NopatoHuevoChk", "Huevo"},
                                                          {"NopatoPescaChk", "Pescado"},
                                                          {"NopatoVerduChk", "Verduras"}};
    const char* portions[] = {"NopatoPorccarneEdit", "NopatoPorccerealEdit", "NopatoPorchuevoEdit",
                              "NopatoPorcpescaEdit", "NopatoPorcverduEdit"};
    for (int row = 0; row < 5; ++row) {
        foods->addWidget(MakeCheck(consume, checks[row].first, checks[row].second), row, 0);
        QLineEdit* edit = MakeEdit(consume, portions[row]);
        edit->setEnabled(false);
        edit->setMaximumWidth(60);
        foods->addWidget(edit, row, 1);
        foods->addWidget(MakeLabel(consume, "porciones / dia"), row, 2);
    }

    QGroupBox* habits = CheckGroup(page, "",
                                   {{"NopatoFumaChk", "¿Fuma?"},
                                    {"NopatoTomaChk", "¿Toma alcohol?"},
                                    {"NopatoTatooChk", "¿Tiene tatuajes?"},
                                    {"NopatoAretesChk", "¿Usa aretes?"},
                                    {"NopatoQuimicChk", "¿Se expone a quimicos?"}});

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
    QGroupBox* had = CheckGroup(page, "¿Ha padecido de   ",
                                {{"PatoPaluChk", "Paludismo"},
                                 {"NopatoSaramChk", "Sarampion"},
                                 {"NopatoHepaChk", "Hepatitis"},
                                 {"NopatoVariChk", "Varicela"}});
    QGroupBox* events = MakeGroup(page, "");
    auto* grid = new QGridLayout(events);
    const struct {
        const char *check, *caption, *label, *labelText, *edit;
    } rows[] = {{"PatoTransfuChk", "¿Le han hecho transfusiones?", "Lblrazontrans", "Razon", "PatoRatransEdit"},
                {"PatoOperaChk", "¿Le han operado?", "LblEspe_Opera", "Especifique", "PatoEspeoperEdit"},
                {"PatoFracturaChk", "¿Se ha fracturado?", "LblEspe_Fractura", "Especifique", "PatoEspefractuEdit"}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(MakeCheck(events, r.check, r.caption), row, 0);
        QLabel* label = MakeLabel(events, r.labelText, r.label);
        QLineEdit* edit = MakeEdit(events, r.edit);
        label->setVisible(false);
        edit->setVisible(false);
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
    QGroupBox* general = CheckGroup(page, "General",
                                    {{"PadePalidoChk", "¿Se ha notado palido?"},
                                     {"PadePalpitaChk", "¿Ha tenido palpitaciones?"},
                                     {"PadeFatigaChk", "¿Fatiga?"},
                                     {"PadePerdmemChk", "¿Perdida de memoria?"},
                                     {"PadeDiarreaChk", "Diarrea"},
                                     {"PadeIctericiaChk", "¿Ictericia? (piel amarilla)"}});
    QGroupBox* padece = MakeGroup(page, "Padece de  ");
    auto* column = new QVBoxLayout(padece);
    column->addWidget(MakeCheck(padece, "PadeceGastroinChk", "¿Enfermedades gastrointestinales?"));
    column->addWidget(MakeCheck(padece, "PadeceParasiChk", "¿Parasitosis intestinal?"));
    QGroupBox* bleeding = MakeGroup(padece, "Hemorragias en ");
    auto* places = new QGridLayout(bleeding);
    const std::pair<const char*, const char*> where[] = {
        {"PadeceHNarizChk", "Nariz"},      {"PadeceHEnciasChk", "Encias"},
        {"PadeceHHemoChk", "Hemorroides"}, {"PadeceHVomisaChk", "Vomito con sangre"},
        {"PadeceHDigesChk", "Digestivo"},  {"PadeceHDefecaChk", "Defeca sangre"}};
    for (int i = 0; i < 6; ++i)
        places->addWidget(MakeCheck(bleeding, where[i].first, where[i].second), i % 3, i / 3);
    column->addWidget(bleeding);
    column->addWidget(MakeCheck(padece, "PadeceQueiChk", "¿Queilosis? (labios fisurados)"));
    column->addWidget(MakeCheck(padece, "PadeceCoiloChk", "¿Coiloniquia? (uñas en forma de cuchara)"));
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
    QGroupBox* first = CheckGroup(page, "",
                                  {{"OtrospadeGastriChk", "Gastritis atrofica"},
                                   {"OtrospadeDemeChk", "Demencia"},
                                   {"OtrospadeDepreChk", "Depresion"},
                                   {"OtrospadeAluciChk", "Alucinacion"},
                                   {"OtrospadeConfuChk", "Confusion"}});
    QGroupBox* second = CheckGroup(page, "",
                                   {{"OtrospadeCabelloChk", "Cabello quebrado"},
                                    {"OtrospadePielsecaChk", "Piel Seca"},
                                    {"OtrospadeInflalenChk", "Inflamacion o ardor en la lengua"},
                                    {"OtrospadeLengualisaChk", "Lengua lisa"},
                                    {"OtrospadePerdsensiChk", "Perdida de sensibilidad en las manos"},
                                    {"OtrospadeOscurepielChk", "Oscurecimiento en la piel"}});

    QGroupBox* appetite = MakeGroup(page, "¿Desde cuando?", "OtrospadPerdiapetito");
    auto* appetiteRow = new QHBoxLayout(appetite);
    appetiteRow->addWidget(MakeEdit(appetite, "OtrospadeCuandoapetitoEdit"));
    appetiteRow->addWidget(MakeLabel(appetite, "Días"));

    QGroupBox* weight = MakeGroup(page, "Perdida de Peso", "OtrospadPerdipeso");
    auto* weightGrid = new QGridLayout(weight);
    weightGrid->addWidget(MakeLabel(weight, " ¿Cuantos kilos perdio?"), 0, 0);
    weightGrid->addWidget(MakeEdit(weight, "OtrospadePerdkiloEdit"), 0, 1);
    weightGrid->addWidget(MakeLabel(weight, "¿Desde cuando?"), 1, 0);
    weightGrid->addWidget(MakeEdit(weight, "OtrospadeCuandopesoEdit"), 1, 1);
    weightGrid->addWidget(MakeLabel(weight, "Días"), 1, 2);

    QGroupBox* fever = MakeGroup(page, "", "FiebreGB");
    auto* feverGrid = new QGridLayout(fever);
    feverGrid->addWidget(MakeLabel(fever, "Temperatura"), 0, 0);
    feverGrid->addWidget(MakeEdit(fever, "OtrospadeTemperaEdit"), 0, 1);
    feverGrid->addWidget(MakeLabel(fever, "°C"), 0, 2);
    feverGrid->addWidget(MakeLabel(fever, "Duracion"), 1, 0);
    feverGrid->addWidget(MakeEdit(fever, "OtrospadeDurafiebreEdit"), 1, 1);
    feverGrid->addWidget(MakeLabel(fever, "Horas"), 1, 2);

    for (QGroupBox* group : {appetite, weight, fever})
        group->setVisible(false);

    auto* layout = new QGridLayout(page);
    layout->addWidget(first, 0, 0);
    layout->addWidget(second, 0, 1);
    layout->addWidget(MakeCheck(page, "OtrospadePerdapetiChk", "¿Ha perdido apetito?"), 1, 0);
    layout->addWidget(appetite, 2, 0);
    layout->addWidget(MakeCheck(page, "OtrospadePerdpesoChk", "¿Ha perdido peso?"), 1, 1);
    layout->addWidget(weight, 2, 1);
    layout->addWidget(MakeCheck(page, "OtrospadeFiebreChk", "¿Ha tenido fiebre?"), 3, 0);
    layout->addWidget(fever, 4, 0);
    layout->setRowStretch(5, 1);
    return page;
}

QWidget* THistorialClinico::BuildEstudiolab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Estudiolab"));
    // The rows of the two groups: caption, edit, state label, range label.
    struct Row {
        const char *caption, *edit, *state, *range;
    };
    const Row clinical[] = {
        {"Hemoglobina (g/dl)", "EditHemoglobina", "EstadoHemoglobina", "LblHemoglobina"},
        {"Hematocrito (%)", "EditHematocrito", "EstadoHematocrito", "LblHematocrito"},
        {"Eritrocitos (x 10<sup>12</sup>/uL)", "EditEritrocitos", "EstadoEritrocitos", "LblEritrocitos"},
        {"Volumen Globular Medio (fl)", "EditVCM", "EstadoVCM", "LblVCM"},
        {"HGM (pg)", "EditHGM", "EstadoHGM", "LblHGM"},
        {"CHGM (g/dl)", "EditCHGM", "EstadoCHGM", "LblCHGM"},
        {"Reticulocitos (%)", "EditRetic", "EstadoRetic", "LblRetic"},
    };
    const Row iron[] = {
        {"Saturación de Transferrina (%)", "EditSatTransf", "EstadoSatTransf", "LblTransferr"},
        {"Ferritina Serica (mcg/l)", "EditFerSer", "EstadoFerSer", "LblFerSer"},
        {"Protoporfirina (mcg/dl GR)", "EditProto", "EstadoProto", "LblProto"},
    };
    auto group = [page](const char* title, const auto& rows) {
        QGroupBox* box = MakeGroup(page, title);
        auto* grid = new QGridLayout(box);
        int r = 0;
        for (const Row& row : rows) {
            grid->addWidget(MakeLabel(box, row.caption), r, 0);
            QLineEdit* edit = MakeEdit(box, row.edit);
            edit->setMaximumWidth(70);
            grid->addWidget(edit, r, 1);
            QLabel* state = MakeLabel(box, "Normal", row.state);
            QFont font = state->font();
            font.setPointSizeF(font.pointSizeF() * 1.2);
            font.setBold(true);
            state->setFont(font);
            state->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
            state->setMinimumWidth(90);
            grid->addWidget(state, r, 2);
            QLabel* range = MakeLabel(box, "", row.range);
            range->setMinimumWidth(90);
            grid->addWidget(range, r, 3);
            ++r;
        }
        return box;
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group("Datos Clínicos", clinical));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(group("Datos de Hierro", iron), 1);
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
    layout->addWidget(MakeCheck(page, "BoxImag", "Prediagnostico por Imagenes"));
    layout->addWidget(MakeCheck(page, "BoxHC", "Prediagnostico por Historial Clinico"));
    layout->addWidget(MakeCheck(page, "BoxEL", "Prediagnostico por Estudio de Laboratorio"));
    auto* button = new QPushButton(Text("< < Prediagnostico Final > >"), page);
    button->setObjectName(QStringLiteral("BtnPredFinal"));
    button->setAutoDefault(false);
    layout->addWidget(button, 0, Qt::AlignLeft);
    QLabel* heading = MakeLabel(page, "Prediagnostico", "LabelPrediagnostico");
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setBold(true);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
    layout->addWidget(heading);
    QLabel* memo = MakeLabel(page, "", "PreMemo");
    memo->setWordWrap(true);
    layout->addWidget(memo, 1);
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
    Radio("HeredoEdopaRG")->setTitle(FirstItem("HeredoPadreRG") ? Text("¿Padece alguna enfermedad?")
                                                                : Text("¿Murio de enfermedad?"));
}

void THistorialClinico::HeredoEdopaRGChange()
{
    SetEnabled({"LblEspepadre", "HeredoEspepaEdit"}, FirstItem("HeredoEdopaRG"));
}

void THistorialClinico::HeredoMadreRGChange()
{
    Radio("HeredoEdomaRG")->setTitle(FirstItem("HeredoMadreRG") ? Text("¿Padece alguna enfermedad?")
                                                                : Text("¿Murio de enfermedad?"));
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

void THistorialClinico::Nuevo1Click() {}
void THistorialClinico::GuardarClick() {}
void THistorialClinico::Buscar1Click() {}
void THistorialClinico::Borrar1Click() {}

void THistorialClinico::HistoMenuSalirClick()
{
    close();
}

int THistorialClinico::AgeInDays()
{
    return 0;
}
void THistorialClinico::UpdateAgeBand() {}
void THistorialClinico::FechaChange() {}
void THistorialClinico::EstudiolabShow() {}
void THistorialClinico::GralSexoRGChange()
{
    QWidget* tab = findChild<QWidget*>(QStringLiteral("Ginecologicos"));
    historial_->setTabVisible(historial_->indexOf(tab), FirstItem("GralSexoRG"));
}

void THistorialClinico::GralSexoRGClick()
{
    QWidget* tab = findChild<QWidget*>(QStringLiteral("Ginecologicos"));
    historial_->setTabEnabled(historial_->indexOf(tab), Radio("GralSexoRG")->ItemIndex() == 0);
}

void THistorialClinico::closeEvent(QCloseEvent* event)
{
    // Hidden, never destroyed: the next showing finds everything as it was.
    QDialog::closeEvent(event);
}

}  // namespace valto
