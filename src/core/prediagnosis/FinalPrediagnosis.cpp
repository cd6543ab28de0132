/*
 * Turns the image, history and laboratory verdict codes into the Spanish text of the results box.
 * BtnPredFinalText gathers the codes into a FinalInputs, and FinalPrediagnosisText hands them to
 * one of two forms. The by-hand form writes a line for each ticked box, while the wizard form
 * looks for agreement between the codes and falls back to the three Wizard lines. All wording
 * comes from constant tables searched by code, so a code missing from a table simply adds no text
 * unless the caller supplies a fallback.
 */
#include "prediagnosis/FinalPrediagnosis.h"

#include "prediagnosis/HistoryPrediagnosis.h"
#include "prediagnosis/VerdictCode.h"

namespace valto {
namespace {

// The texts of one code, "" where the table has none.
struct Wording {
    int code;
    std::string_view text;
};

// Scans the rows in order and returns the first match. The empty view for an unknown code doubles
// as the "not found" signal that callers test with empty().
template <std::size_t Size>
std::string_view Find(const Wording (&table)[Size], int code)
{
    for (const Wording& row : table)
        if (row.code == code)
            return row.text;
    return {};
}

constexpr Wording ImageByHand[] = {
    {verdict::Normal, "Por Imagen: Normal\n\n"},
    {verdict::OtherDisease, "Por Imagen: Otra enfermedad\n\n"},
    {verdict::MegaloblasticB12, "Por Imagen: Megaloblastica\n\n"},
    {verdict::IronDeficiency, "Por Imagen: Ferropenica\n\n"},
};

constexpr Wording HistoryByHand[] = {
    {verdict::Normal, "Por HC: Normal\n\n"},
    {verdict::OtherDisease, "Por HC: Otra Enfermedad\n\n"},
    {verdict::MegaloblasticB12, "Por HC: Megaloblastica\n\n"},
    {verdict::MegaloblasticFolicAcid, "Por HC: Megaloblastica por Acido Folico\n\n"},
    {verdict::IronDeficiency, "Por HC: Ferropenica\n\n"},
};
// Any other history code by hand.
constexpr std::string_view HistoryOtherByHand = "Por HC: Otra anemia\n\n";

constexpr Wording LabByHand[] = {
    {verdict::Normal, "Por EL: Normal\n\n"},
    {verdict::MegaloblasticB12, "Por EL: Megaloblastica\n\n"},
    {verdict::IronDeficiency, "Por EL: Ferropenica\n\n"},
};

constexpr Wording ImageInWizard[] = {
    {verdict::Normal, "Por Imagenes: Normal\n\n"},
    {verdict::OtherDisease, "Por Imagenes: Otra Enfermedad\n\n"},
    {verdict::MegaloblasticB12, "Por Imagenes: Megaloblastica\n\n"},
    {verdict::IronDeficiency, "Por Imagenes: Ferropenica\n\n"},
};

// The wizard has no line for an undetermined anaemia (5).
constexpr Wording HistoryInWizard[] = {
    {verdict::Normal, "Por HC: Normal\n\n"},
    {verdict::OtherDisease, "Por HC: Otra Enfermedad\n\n"},
    {verdict::MegaloblasticB12, "Por HC: Megaloblastica\n\n"},
    {verdict::MegaloblasticFolicAcid, "Por HC: Megaloblastica por Acido Folico\n\n"},
    {verdict::IronDeficiency, "Por HC: Ferropenica\n\n"},
};

constexpr Wording LabInWizard[] = {
    {verdict::Normal, "Por EL: Normal\n\n"},
    {verdict::MegaloblasticB12, "Por EL: Megaloblastica B12\n\n"},
    {verdict::IronDeficiency, "Por EL: Ferropenica\n\n"},
};

// The one word of an agreement.
constexpr Wording ImageWord[] = {
    {verdict::Normal, "Normal"},
    {verdict::OtherDisease, "Otra enfermedad"},
    {verdict::MegaloblasticB12, "Megaloblastica"},
    {verdict::IronDeficiency, "Ferropenica"},
};

// There is no row for 5, so an agreement that rests on history 5 leaves only the heading.
constexpr Wording HistoryWord[] = {
    {verdict::Normal, "Normal"},
    {verdict::OtherDisease, "Otra enfermedad"},
    {verdict::MegaloblasticB12, "Megaloblastica por falta de Vitamina B12"},
    {verdict::MegaloblasticFolicAcid, "Megaloblastica por Acido Folico"},
    {verdict::IronDeficiency, "Ferropenica"},
};

constexpr std::string_view Heading = "Resultados \n\n";

// The agreement rule compares the codes as numbers, so neighbouring codes
// agree too: an image 0 agrees with a history 0, 1 or 2.
bool Within(int value, int from)
{
    // The range runs upwards only: from 2 it accepts 2, 3 and 4, but a value of 1 fails. Swapping
    // the arguments therefore changes the result.
    return value >= from && value <= from + 2;
}

}  // namespace

std::string FinalPrediagnosisByHand(const FinalInputs& in)
{
    std::string text(Heading);
    if (in.boxImag)
        text += in.image ? std::string(Find(ImageByHand, *in.image))
                         : "Por Imagen: " + std::string(NoImageAnalysis) + "\n\n";
    if (in.boxHC) {
        // Unlike the other two sources, the history always gets a line when ticked: code 5 has no
        // row and takes the fallback.
        const std::string_view line = Find(HistoryByHand, in.history);
        text += line.empty() ? HistoryOtherByHand : line;
    }
    if (in.boxEL)
        text += Find(LabByHand, in.lab);
    return text;
}

std::string FinalPrediagnosisInWizard(const FinalInputs& in)
{
    std::string text(Heading);
    // This branch must return before the comparisons below, which dereference the optional.
    if (!in.image) {
        // Rules 1 and 2 need the image; rule 3 alone can still join the two.
        if (!Within(in.history, in.lab))
            return text + WizardImageLine(in.image) + WizardHistoryLine(in.history) + WizardLabLine(in.lab);
        const std::string_view word = Find(HistoryWord, in.history);
        text += word;
        // The blank line is added only after a word. With history 5 and lab 4 the codes agree but
        // no word exists, so the notice follows the heading directly.
        if (!word.empty())
            text += "\n\n";
        return text + std::string(NoImageAnalysis);
    }
    // The order of the tests decides the wording. Image 2, lab 2 and history 4 stop here with
    // "Megaloblastica", although history 4 also lies within 2 to 4. Image 4, history 1 and lab 2
    // pass neither test and give the three separate lines.
    if (*in.image == in.lab)
        text += Find(ImageWord, *in.image);
    else if (Within(in.history, *in.image) || Within(in.history, in.lab))
        text += Find(HistoryWord, in.history);
    else
        text += WizardImageLine(in.image) + WizardHistoryLine(in.history) + WizardLabLine(in.lab);
    return text;
}

std::string FinalPrediagnosisText(const FinalInputs& in, bool wizardMode)
{
    return wizardMode ? FinalPrediagnosisInWizard(in) : FinalPrediagnosisByHand(in);
}

std::string BtnPredFinalText(int imageVerdict, const SymptomChecks& checks, ReferenceTable& table, const AgeEntry& age,
                             LabSheet& sheet, std::string_view separator, const FinalBoxes& boxes, bool wizardMode)
{
    FinalInputs in;
    // An int always fills the optional, so a caller without an image analysis has to build
    // FinalInputs itself and leave image empty.
    in.image = imageVerdict;
    in.history = HistoryVerdict(checks);
    // Only the verdict is kept here; an exception leaves the function before any text is built.
    in.lab = LabPrediagnosis(table, age, sheet, separator).verdict;
    in.boxImag = boxes.boxImag;
    in.boxHC = boxes.boxHC;
    in.boxEL = boxes.boxEL;
    return FinalPrediagnosisText(in, wizardMode);
}

std::string WizardImageLine(std::optional<int> image)
{
    if (!image)
        return "Por Imagenes: " + std::string(NoImageAnalysis) + "\n\n";
    return std::string(Find(ImageInWizard, *image));
}

std::string WizardHistoryLine(int history)
{
    // The view is copied into a std::string because the callers join these lines with +.
    return std::string(Find(HistoryInWizard, history));
}

std::string WizardLabLine(int lab)
{
    return std::string(Find(LabInWizard, lab));
}

}  // namespace valto
