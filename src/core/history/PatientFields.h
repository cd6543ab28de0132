#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace valto {

// How a field of the patient table General1 is stored.
enum class FieldType {
    Text,  // at most `size` characters
    Integer,  // 32-bit signed
    Boolean,
    Memo,  // long free text, declared size 240
};

// How "Guardar" turns the control of a field into the field's value.
enum class SaveAs {
    None,  // no control: the field is never written and stays empty
    Text,  // the edit's text unchanged
    Number,  // the edit's text read as a decimal integer; empty or not an integer stores 0
    NumberAsText,  // as Number, stored as the integer's decimal text ("" stores "0")
    Choice,  // the selected radio item's value string read as an integer; no selection stores 0
    Check,  // checked or not
};

// The kind of control a field is bound to, which follows from its save rule.
enum class ControlKind { None, Edit, RadioGroup, CheckBox };

// One item of a radio group: its caption and the value string the field holds.
struct ChoiceItem {
    std::string_view caption;
    std::string_view value;
};

// One field of the patient table, in table order, with the control of the
// clinical history form that shows it. `caption` is the caption or label the
// user sees beside the control; `after` is the unit label after an edit
// ("Días", "Horas", "°C"). `items` are the radio items of a choice field and
// `columns` how many columns the group lays them out in.
struct FieldSpec {
    std::string_view name;
    FieldType type;
    int size;  // characters of a text or memo field; 0 for the others
    std::string_view control;
    std::string_view caption;
    SaveAs saveAs;
    std::string_view after = {};
    std::span<const ChoiceItem> items = {};
    int columns = 1;
};

constexpr ControlKind KindOf(const FieldSpec& field)
{
    switch (field.saveAs) {
    case SaveAs::None: return ControlKind::None;
    case SaveAs::Text:
    case SaveAs::Number:
    case SaveAs::NumberAsText: return ControlKind::Edit;
    case SaveAs::Choice: return ControlKind::RadioGroup;
    case SaveAs::Check: return ControlKind::CheckBox;
    }
    return ControlKind::None;
}

namespace choices {
inline constexpr ChoiceItem Sexo[] = {{"Femenino", "0"}, {"Masculino", "1"}};
inline constexpr ChoiceItem TipoSangre[] = {{"A", "0"}, {"B", "1"}, {"AB", "2"}, {"O", "3"}};
inline constexpr ChoiceItem RhSangre[] = {{"Positivo", "0"}, {"Negativo", "1"}};
inline constexpr ChoiceItem EdoCivil[] = {
    {"Soltero", "0"}, {"Casado", "1"}, {"Viudo", "2"}, {"Divorciado", "3"}, {"Union libre", "4"}};
inline constexpr ChoiceItem Padre[] = {{"Vivo", "0"}, {"Muerto", "1"}};
inline constexpr ChoiceItem Madre[] = {{"Viva", "0"}, {"Muerta", "1"}};
inline constexpr ChoiceItem SiNo[] = {{"Si", "0"}, {"No", "1"}};
}  // namespace choices

inline constexpr std::size_t FieldCount = 103;

// The table General1, written once: the store creates and checks the table
// from it, the form binds its controls by it, "Guardar" converts by it and
// valto-cli reads and writes records by it.
// clang-format off
inline constexpr std::array<FieldSpec, FieldCount> PatientFields = {{
    {"ID", FieldType::Text, 20, "GralIDEdit", "Registro", SaveAs::Text},
    {"Nombre", FieldType::Text, 200, "GralNombreEdit", "Nombre", SaveAs::Text},
    {"Lug_Nac", FieldType::Text, 20, "GralLugNacEdit", "Lugar de Nacimiento", SaveAs::Text},
    {"Reside", FieldType::Text, 20, "GralResideEdit", "Lugar de  Residencia", SaveAs::Text},
    {"Fecha_Nac", FieldType::Text, 10, "GralFechNacEdit", "Fecha de Nacimiento", SaveAs::Text},
    {"Edad", FieldType::Integer, 0, "GralEdadEdit", "Edad", SaveAs::Number},
    {"Sexo", FieldType::Integer, 0, "GralSexoRG", "Sexo", SaveAs::Choice, {}, choices::Sexo},
    {"Tipo_Sangre", FieldType::Integer, 0, "GralTipsanRG", "Tipo de Sangre", SaveAs::Choice, {}, choices::TipoSangre},
    {"Rh_Sangre", FieldType::Integer, 0, "GralRhsanRG", "RH Sangre", SaveAs::Choice, {}, choices::RhSangre},
    {"Edo_Civil", FieldType::Integer, 0, "GralEdoCivilRG", "Estado Civil", SaveAs::Choice, {}, choices::EdoCivil},
    {"Religion", FieldType::Text, 20, "GralReligionEdit", "Religion", SaveAs::Text},
    {"Padre", FieldType::Integer, 0, "HeredoPadreRG", "Padre", SaveAs::Choice, {}, choices::Padre},
    {"Edo_Padre", FieldType::Integer, 0, "HeredoEdopaRG", "¿Padece alguna enfermedad?", SaveAs::Choice, {}, choices::SiNo, 2},
    {"Madre", FieldType::Integer, 0, "HeredoMadreRG", "Madre", SaveAs::Choice, {}, choices::Madre},
    {"Edo_Madre", FieldType::Integer, 0, "HeredoEdomaRG", "¿Padece alguna enfermedad?", SaveAs::Choice, {}, choices::SiNo, 2},
    {"Pareja", FieldType::Integer, 0, "HeredoParejaRG", "¿Tiene Pareja?", SaveAs::Choice, {}, choices::SiNo},
    {"Edo_Pareja", FieldType::Integer, 0, "HeredoEdoparRG", "¿Padece alguna enfermedad?", SaveAs::Choice, {}, choices::SiNo, 2},
    {"Espe_Padre", FieldType::Text, 20, "HeredoEspepaEdit", "Especifique", SaveAs::Text},
    {"Espe_Madre", FieldType::Text, 20, "HeredoEspemaEdit", "Especifique", SaveAs::Text},
    {"Espe_Pareja", FieldType::Text, 20, "HeredoEspeparEdit", "Especifique", SaveAs::Text},
    {"Carne", FieldType::Boolean, 0, "NopatoCarneChk", "Carne (higado,carne puerco,pollo,pavo)", SaveAs::Check},
    {"Porc_Carne", FieldType::Integer, 0, "NopatoPorccarneEdit", "porciones / dia", SaveAs::Number},
    {"Cereal", FieldType::Boolean, 0, "NopatoCerealChk", "Cereal", SaveAs::Check},
    {"Porc_Cereal", FieldType::Integer, 0, "NopatoPorccerealEdit", "porciones / dia", SaveAs::Number},
    {"Huevo", FieldType::Boolean, 0, "NopatoHuevoChk", "Huevo", SaveAs::Check},
    {"Porc_Huevo", FieldType::Integer, 0, "NopatoPorchuevoEdit", "porciones / dia", SaveAs::Number},
    {"Pescado", FieldType::Boolean, 0, "NopatoPescaChk", "Pescado", SaveAs::Check},
    {"Porc_Pescado", FieldType::Integer, 0, "NopatoPorcpescaEdit", "porciones / dia", SaveAs::Number},
    {"Verdura", FieldType::Boolean, 0, "NopatoVerduChk", "Verduras", SaveAs::Check},
    {"Porc_Verdura", FieldType::Integer, 0, "NopatoPorcverduEdit", "porciones / dia", SaveAs::Number},
    {"Quimicos", FieldType::Boolean, 0, "NopatoQuimicChk", "¿Se expone a quimicos?", SaveAs::Check},
    {"VMat_Constr", FieldType::Text, 100, "NopatoMconstruEdit", "Material de construccion", SaveAs::Text},
    {"NHabita", FieldType::Integer, 0, "NopatoNhabitaEdit", "Numero de habitantes", SaveAs::Number},
    {"NDuermen", FieldType::Integer, 0, "NopatoNduermeEdit", "¿Cuantas personas duermen en su habitacion?", SaveAs::Number},
    {"Mascota", FieldType::Boolean, 0, "NopatoMascoChk", "¿Tiene mascota?", SaveAs::Check},
    {"Fuma", FieldType::Boolean, 0, "NopatoFumaChk", "¿Fuma?", SaveAs::Check},
    {"Toma", FieldType::Boolean, 0, "NopatoTomaChk", "¿Toma alcohol?", SaveAs::Check},
    {"Tatoo", FieldType::Boolean, 0, "NopatoTatooChk", "¿Tiene tatuajes?", SaveAs::Check},
    {"Aretes", FieldType::Boolean, 0, "NopatoAretesChk", "¿Usa aretes?", SaveAs::Check},
    {"Transfu", FieldType::Boolean, 0, "PatoTransfuChk", "¿Le han hecho transfusiones?", SaveAs::Check},
    {"Razon_Trans", FieldType::Text, 50, "PatoRatransEdit", "Razon", SaveAs::Text},
    {"Operado", FieldType::Boolean, 0, "PatoOperaChk", "¿Le han operado?", SaveAs::Check},
    {"Especi_Operado", FieldType::Text, 50, "PatoEspeoperEdit", "Especifique", SaveAs::Text},
    {"Fractura", FieldType::Boolean, 0, "PatoFracturaChk", "¿Se ha fracturado?", SaveAs::Check},
    {"Especi_Fractura", FieldType::Text, 50, "PatoEspefractuEdit", "Especifique", SaveAs::Text},
    {"Paludismo", FieldType::Boolean, 0, "PatoPaluChk", "Paludismo", SaveAs::Check},
    {"Sarampion", FieldType::Boolean, 0, "NopatoSaramChk", "Sarampion", SaveAs::Check},
    {"Hepa", FieldType::Boolean, 0, "NopatoHepaChk", "Hepatitis", SaveAs::Check},
    {"Vari", FieldType::Boolean, 0, "NopatoVariChk", "Varicela", SaveAs::Check},
    {"Palido", FieldType::Boolean, 0, "PadePalidoChk", "¿Se ha notado palido?", SaveAs::Check},
    {"Palpita", FieldType::Boolean, 0, "PadePalpitaChk", "¿Ha tenido palpitaciones?", SaveAs::Check},
    {"Fatiga", FieldType::Boolean, 0, "PadeFatigaChk", "¿Fatiga?", SaveAs::Check},
    {"Perdida_Memo", FieldType::Boolean, 0, "PadePerdmemChk", "¿Perdida de memoria?", SaveAs::Check},
    {"Diarrea", FieldType::Boolean, 0, "PadeDiarreaChk", "Diarrea", SaveAs::Check},
    {"Ictericia", FieldType::Boolean, 0, "PadeIctericiaChk", "¿Ictericia? (piel amarilla)", SaveAs::Check},
    {"Gastrointestinales", FieldType::Boolean, 0, "PadeceGastroinChk", "¿Enfermedades gastrointestinales?", SaveAs::Check},
    {"Parasitosis", FieldType::Boolean, 0, "PadeceParasiChk", "¿Parasitosis intestinal?", SaveAs::Check},
    {"Hem_Nariz", FieldType::Boolean, 0, "PadeceHNarizChk", "Nariz", SaveAs::Check},
    {"Hem_Encias", FieldType::Boolean, 0, "PadeceHEnciasChk", "Encias", SaveAs::Check},
    {"Hem_Hemorroi", FieldType::Boolean, 0, "PadeceHHemoChk", "Hemorroides", SaveAs::Check},
    {"Hem_VomitoSa", FieldType::Boolean, 0, "PadeceHVomisaChk", "Vomito con sangre", SaveAs::Check},
    {"Hem_Diges", FieldType::Boolean, 0, "PadeceHDigesChk", "Digestivo", SaveAs::Check},
    {"Hem_DefecaSa", FieldType::Boolean, 0, "PadeceHDefecaChk", "Defeca sangre", SaveAs::Check},
    {"Quielosis", FieldType::Boolean, 0, "PadeceQueiChk", "¿Queilosis? (labios fisurados)", SaveAs::Check},
    {"Cabello_Que", FieldType::Boolean, 0, "OtrospadeCabelloChk", "Cabello quebrado", SaveAs::Check},
    {"Coiloniquia", FieldType::Boolean, 0, "PadeceCoiloChk", "¿Coiloniquia? (uñas en forma de cuchara)", SaveAs::Check},
    {"Piel_Seca", FieldType::Boolean, 0, "OtrospadePielsecaChk", "Piel Seca", SaveAs::Check},
    {"Gastritis", FieldType::Boolean, 0, "OtrospadeGastriChk", "Gastritis atrofica", SaveAs::Check},
    {"Perd_Sensi_Manos", FieldType::Boolean, 0, "OtrospadePerdsensiChk", "Perdida de sensibilidad en las manos", SaveAs::Check},
    {"Infla_Lengua", FieldType::Boolean, 0, "OtrospadeInflalenChk", "Inflamacion o ardor en la lengua", SaveAs::Check},
    {"Perd_Peso", FieldType::Boolean, 0, "OtrospadePerdpesoChk", "¿Ha perdido peso?", SaveAs::Check},
    {"Cuantos_Perd_Peso", FieldType::Integer, 0, "OtrospadePerdkiloEdit", " ¿Cuantos kilos perdio?", SaveAs::Number},
    {"Cuando_Perd_Peso", FieldType::Text, 10, "OtrospadeCuandopesoEdit", "¿Desde cuando?", SaveAs::NumberAsText, "Días"},
    {"Demencia", FieldType::Boolean, 0, "OtrospadeDemeChk", "Demencia", SaveAs::Check},
    {"Oscurec_Piel", FieldType::Boolean, 0, "OtrospadeOscurepielChk", "Oscurecimiento en la piel", SaveAs::Check},
    {"Depresion", FieldType::Boolean, 0, "OtrospadeDepreChk", "Depresion", SaveAs::Check},
    {"Fiebre", FieldType::Boolean, 0, "OtrospadeFiebreChk", "¿Ha tenido fiebre?", SaveAs::Check},
    {"Dura_Fiebre", FieldType::Integer, 0, "OtrospadeDurafiebreEdit", "Duracion", SaveAs::Number, "Horas"},
    {"Temperatura", FieldType::Integer, 0, "OtrospadeTemperaEdit", "Temperatura", SaveAs::Number, "°C"},
    {"Alusina", FieldType::Boolean, 0, "OtrospadeAluciChk", "Alucinacion", SaveAs::Check},
    {"Confusion", FieldType::Boolean, 0, "OtrospadeConfuChk", "Confusion", SaveAs::Check},
    {"Lengua_Lisa", FieldType::Boolean, 0, "OtrospadeLengualisaChk", "Lengua lisa", SaveAs::Check},
    {"Perd_Apetito", FieldType::Boolean, 0, "OtrospadePerdapetiChk", "¿Ha perdido apetito?", SaveAs::Check},
    {"Cuando_Perd_Apetito", FieldType::Text, 10, "OtrospadeCuandoapetitoEdit", "¿Desde cuando?", SaveAs::NumberAsText, "Días"},
    // The gynaecological section has no controls, and the prediagnosis is
    // shown on the form rather than stored: these fields stay empty.
    {"Act_Sexual", FieldType::Integer, 0, "", "", SaveAs::None},
    {"NHijos", FieldType::Integer, 0, "", "", SaveAs::None},
    {"Vivos", FieldType::Integer, 0, "", "", SaveAs::None},
    {"Muertos", FieldType::Integer, 0, "", "", SaveAs::None},
    {"Dura_Ritmo_Menstrua", FieldType::Integer, 0, "", "", SaveAs::None},
    {"Ultima_Regla", FieldType::Text, 10, "", "", SaveAs::None},
    {"Otros_Diagnosticos_gine", FieldType::Text, 100, "", "", SaveAs::None},
    {"Prediagnostico", FieldType::Memo, 240, "", "", SaveAs::None},
    {"Especi_Mascota", FieldType::Text, 50, "", "", SaveAs::None},
    // The laboratory values keep the text as typed; the laboratory tab parses it.
    {"Hemoglobina", FieldType::Text, 10, "EditHemoglobina", "Hemoglobina (g/dl)", SaveAs::Text},
    {"Hematocrito", FieldType::Text, 10, "EditHematocrito", "Hematocrito (%)", SaveAs::Text},
    {"Eritrocito", FieldType::Text, 10, "EditEritrocitos", "Eritrocitos (x 10", SaveAs::Text},
    {"VCM", FieldType::Text, 10, "EditVCM", "Volumen Globular Medio (fl)", SaveAs::Text},
    {"Transferrina", FieldType::Text, 10, "EditSatTransf", "Saturación de Transferrina (%)", SaveAs::Text},
    {"Ferritina", FieldType::Text, 10, "EditFerSer", "Ferritina Serica (mcg/l)", SaveAs::Text},
    {"Protoporfirina", FieldType::Text, 10, "EditProto", "Protoporfirina (mcg/dl GR)", SaveAs::Text},
    {"HGM", FieldType::Text, 10, "EditHGM", "HGM (pg)", SaveAs::Text},
    {"CHGM", FieldType::Text, 10, "EditCHGM", "CHGM (g/dl)", SaveAs::Text},
    {"Reticulocitos", FieldType::Text, 10, "EditRetic", "Reticulocitos (%)", SaveAs::Text},
}};
// clang-format on

// The position of a field in table order, by its table name ("Edo_Civil" is 9).
std::optional<std::size_t> FieldIndex(std::string_view name);
// The field bound to a control of the form ("GralSexoRG" gives "Sexo"), or null.
const FieldSpec* FieldOfControl(std::string_view control);

// The number of characters (code points) of a UTF-8 text, which is what a
// text field's size counts.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace valto
