/*
 * Builds a patient's report from the stored record and image analyses, running the history,
 * laboratory and image prediagnoses in turn and then joining their verdicts. The age is settled
 * first, because the laboratory's limits depend on its band. A laboratory failure is caught and
 * becomes the report's message, so the other sources still answer. Each picture is pooled once,
 * while the report keeps the full list of analyses. One `now` gives both the printed date and the
 * day the age is counted to.
 */
#include "prediagnosis/PatientReport.h"

#include "frame/Clock.h"
#include "frame/Error.h"
#include "frame/Version.h"
#include "history/AgeBand.h"
#include "history/BirthDate.h"
#include "history/LabValues.h"
#include "history/PatientFields.h"
#include "prediagnosis/FinalPrediagnosis.h"
#include "prediagnosis/HistoryPrediagnosis.h"
#include "prediagnosis/LabPrediagnosis.h"
#include "prediagnosis/Symptoms.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace valto {
namespace {

// The position is the band number, so the order must follow the one UpdateAgeBand sets;
// AgeBandText takes its upper limit from the array's size.
constexpr std::string_view BandTexts[] = {
    "al nacer",
    "1 a 3 días",
    "1 semana",
    "2 semanas",
    "1 mes",
    "2 meses",
    "3 a 6 meses",
    "6 meses a 2 años",
    "2 a 6 años",
    "6 a 12 años",
    "12 a 18 años, mujer",
    "12 a 18 años, hombre",
    "adulto, mujer",
    "adulto, hombre",
};

// The wizard's lines end in two line breaks, which a printed line does not need.
std::string Line(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Splits at line breaks and drops the empty pieces, so "a\n\nb" gives "a" and "b"; a last line
// without a break is kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty())
            lines.push_back(line);
        // npos + 1 wraps round to 0, so going on would start the text over without end.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

SymptomChecks SymptomsOf(const PatientRecord& record)
{
    SymptomChecks checks;
    // Copies each stored tick through the box's member pointer; a box with no record field stays
    // unticked.
    for (const SymptomBox& box : SymptomBoxes)
        if (const FieldSpec* field = FieldOfControl(box.control))
            checks.*box.member = record.Boolean(field->name);
    return checks;
}

std::string ReportDate(std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, whose shared buffer another thread could
    // overwrite. The time is in the machine's local zone.
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
    return std::string(text, length);
}

}  // namespace

std::string_view AgeBandText(int band)
{
    if (band < 0 || band >= static_cast<int>(std::size(BandTexts)))
        return {};
    return BandTexts[band];
}

std::string ShownDateTime(const std::string& iso)
{
    // 2026-12-31T12:00...
    if (iso.size() < 16 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':')
        return iso;
    // The length test above keeps every piece in range. The clock time is shown as stored: seconds
    // and offset are cut off, with no conversion to the local zone.
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " + iso.substr(11, 5);
}

// Returns a reference into `field`, so the analysis must outlive its use.
const PatternCounts& CountsToPool(const PatientAnalysis& field)
{
    return field.verified ? field.verified->counts : field.counts;
}

std::vector<PatternCounts> CountsToPool(std::span<const PatientAnalysis> fields)
{
    // `counts` and `pictures` grow together: the same index means the same picture, which the
    // replacement below relies on.
    std::vector<PatternCounts> counts;
    std::vector<std::pair<std::string, int>> pictures;
    for (const PatientAnalysis& field : fields) {
        // The magnification is part of the identity: one file analysed at two magnifications
        // counts as two fields.
        const std::pair<std::string, int> picture{field.sha256, field.magnification};
        // Without a checksum the picture cannot be told again: its own field.
        const auto seen = field.sha256.empty() ? pictures.end() : std::find(pictures.begin(), pictures.end(), picture);
        if (seen == pictures.end()) {
            // A picture without a checksum is stored too, to keep the two lists aligned, though no
            // search will match it.
            pictures.push_back(picture);
            counts.push_back(CountsToPool(field));
        } else {
            // Replaced in place, so the later analysis wins but keeps the first one's position: A,
            // B, A again gives the new A, then B. This takes `fields` to run from oldest to
            // newest.
            counts[static_cast<std::size_t>(seen - pictures.begin())] = CountsToPool(field);
        }
    }
    return counts;
}

PatientReport BuildPatientReport(const PatientRecord& record, std::vector<PatientAnalysis> fields,
                                 std::string_view separator, std::chrono::system_clock::time_point now)
{
    PatientReport report;
    report.date = ReportDate(now);
    report.version = ProgramVersion();

    report.id = record.Id();
    report.name = record.Text("Nombre");
    report.birthDate = record.Text("Fecha_Nac");
    // The age follows the birth date as of the report's day, in the unit the
    // form would show (a baby is "3 meses", not 3 years); a record without a
    // readable birth date keeps its stored age, read in years.
    std::string ageText = record.Text("Edad");
    AgeUnit ageUnit = AgeUnit::Years;
    const CivilDate today = LocalDateOf(now);
    if (const TypedBirthDate birth = ReadBirthDate(record.Text("Fecha_Nac"), today); birth.date) {
        const ShownAge shown = AgeFromBirthDate(DaysOf(*birth.date), DaysOf(today));
        ageText = std::to_string(shown.age);
        ageUnit = shown.unit;
    }
    std::string unitWord(AgeUnitText(ageUnit));
    // The cast is needed because tolower is undefined for negative char values. Just the first
    // byte changes, which leaves the multi-byte "ñ" intact.
    unitWord[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(unitWord[0])));  // "Años": "años"
    report.age = ageText.empty() ? std::string() : ageText + " " + unitWord;
    // Anything but a stored 0 counts as male for the band, a missing sex included, while the
    // printed sex then stays empty.
    const bool female = record.Value("Sexo") == FieldValue(std::int32_t{0});
    if (const auto* sex = std::get_if<std::int32_t>(&record.Value("Sexo")))
        report.sex = *sex == 0 ? "Femenino" : *sex == 1 ? "Masculino" : "";

    // The clinical history.
    const SymptomChecks checks = SymptomsOf(record);
    report.historyVerdict = HistoryVerdict(checks);
    report.historyLine = Line(WizardHistoryLine(report.historyVerdict));
    if (report.historyLine.empty())  // the wizard has no word for an undetermined anaemia; by hand it has
        report.historyLine = "Por HC: Otra anemia";
    if (const auto text = HistoryPrediagnosisText(checks))
        report.historyText = std::string(*text);
    for (const SymptomBox& box : SymptomBoxes)
        if (checks.*box.member)
            if (const FieldSpec* field = FieldOfControl(box.control))
                report.historySigns.emplace_back(field->caption);

    // The laboratory: the stored texts, their states in the patient's band,
    // then the prediagnosis, which estimates the empty ones.
    ReferenceTable table = BuildReferenceTable();
    // The "18" stands in for a missing age in the laboratory alone; the printed age stays empty.
    const AgeEntry age{ageText.empty() ? std::string("18") : ageText, ageUnit, female};
    LabSheet sheet;
    // Noted before LabPrediagnosis runs, because afterwards an estimate's text looks like any
    // other.
    std::array<bool, LabColumnCount> measured{};
    try {
        // SetLabText judges each text against the table's current band, so the band must be set
        // before the loop, although LabPrediagnosis sets it again.
        UpdateAgeBand(table, age.text, age.unit, age.female);
        for (const LabColumn& column : LabColumns) {
            std::string text = record.Text(column.field);
            measured[column.column] = !text.empty();
            // Replaces the sheet's starting Normal. SetLabText returns early on an empty text and
            // keeps the state on a text that is no number, so either would otherwise show as
            // Normal.
            sheet.states[column.column] = LabState::NoData;
            // The returned message is not used; a haemoglobin text that is no number makes
            // LabPrediagnosis throw, and the handler reports it.
            SetLabText(table, sheet, column.column, std::move(text), separator);
        }
        const LabOutcome outcome = LabPrediagnosis(table, age, sheet, separator);
        report.labVerdict = outcome.verdict;
        report.labMessage = std::string(LabPrediagnosisMessage(outcome.verdict));
        report.labAnswered = true;
    } catch (const Error& error) {
        report.labMessage = std::string("Sin prediagnóstico de laboratorio: ") + error.what();
    }
    report.ageBand = std::string(AgeBandText(table.Band));
    // Two passes over the same columns: the first keeps the measured values, the second the rest,
    // so estimates follow the measurements and each group stays in column order.
    for (const bool estimates : {false, true})
        for (const LabColumn& column : LabColumns) {
            if (measured[column.column] == estimates)
                continue;
            const std::string& value = sheet.texts[column.column];
            if (estimates && value.empty())
                continue;  // the prediagnosis stopped before it
            std::string caption(column.caption);
            if (column.superscript == "12")  // printed as the form draws it, raised
                caption += "\u00b9\u00b2" + std::string(column.captionTail);
            report.lab.push_back({caption, value, RangeLabel(table, column.column, separator),
                                  std::string(LabStateText(sheet.states[column.column])), estimates});
        }

    // The image: every field pooled and classified once.
    report.fields = std::move(fields);
    if (!report.fields.empty()) {
        report.pooled = ClassifyPooled(CountsToPool(report.fields));
        // The field count comes from the pooled result, not from report.fields, which still lists
        // repeated analyses of a picture. One field with one cell reads "1 campo, 1 célula".
        report.imageLine = report.pooled->classification.message + ": " + std::to_string(report.pooled->fields) +
                           (report.pooled->fields == 1 ? " campo, " : " campos, ") +
                           std::to_string(report.pooled->cells) + (report.pooled->cells == 1 ? " célula" : " células");
    } else {
        report.imageLine = std::string(NoImageAnalysis);
    }

    // The final prediagnosis: the wizard's combined answer, which without an
    // analysis says so and joins the history and the laboratory alone.
    std::optional<int> image;
    // Stays empty without analyses; a 0 would claim a normal image.
    if (report.pooled)
        image = report.pooled->classification.verdict;
    if (report.labAnswered) {
        FinalInputs in;
        in.image = image;
        in.history = report.historyVerdict;
        in.lab = report.labVerdict;
        // Cuts the wizard's heading by length, so this literal must match the start of
        // FinalPrediagnosisInWizard's text exactly; a reworded heading would leave a remnant or
        // eat into the first line.
        report.finalLines = Lines(FinalPrediagnosisInWizard(in).substr(std::string_view("Resultados \n\n").size()));
        if (report.finalLines.empty())  // the sources agree on no word: each one is given
            report.finalLines = {Line(WizardImageLine(in.image)), Line(WizardHistoryLine(in.history)),
                                 Line(WizardLabLine(in.lab))};
    } else {
        // With no laboratory answer, labVerdict is still 0, which would read as normal, so the
        // combined answer is skipped and the two other sources are listed separately.
        report.finalLines.push_back(Line(WizardImageLine(image)));
        report.finalLines.push_back(Line(WizardHistoryLine(report.historyVerdict)));
    }
    // A source without a word, such as the history for an undetermined anaemia, leaves an empty
    // line, which is dropped here.
    std::erase_if(report.finalLines, [](const std::string& line) { return line.empty(); });
    return report;
}

}  // namespace valto
