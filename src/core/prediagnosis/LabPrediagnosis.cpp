/*
 * Scores ten blood values into three tallies (normal, megaloblastic, iron deficiency) and turns
 * the tallies into a verdict. LabPrediagnosis fixes the age band first, then walks the columns in
 * order. Run fills an empty text and re-evaluates its state before that value scores, so later
 * steps read estimates exactly as they read typed texts. The order matters: the three ratios take
 * their inputs from haemoglobin, haematocrit and erythrocytes, which are filled earlier. The
 * caller's sheet is changed in place, and its estimated flags later feed the notes that list what
 * was not measured.
 */
#include "prediagnosis/LabPrediagnosis.h"

#include "frame/Error.h"
#include "history/NumberText.h"
#include "prediagnosis/VerdictCode.h"

#include <cmath>

namespace valto {
namespace {

// These numbers index the sheet's arrays, the table's means and LabColumns alike, so reordering
// them here alone would pair values with the wrong limits.
enum Column {
    Haemoglobin = 0,
    Haematocrit = 1,
    Erythrocytes = 2,
    VCM = 3,
    Transferrin = 4,
    Ferritin = 5,
    Protoporphyrin = 6,
    HGM = 7,
    CHGM = 8,
    Reticulocytes = 9,
};

std::string Name(int column)
{
    return std::string(LabColumns[column].field);
}

// The fill-ins and the reads of one run over the form's values.
class Run {
public:
    Run(const ReferenceTable& table, LabSheet& sheet, std::string_view separator)
        : table_(table), sheet_(sheet), separator_(separator)
    {}

    // The value of a text, read as the routine reads numbers; a text that is
    // not a number stops the run, naming the value.
    double Number(int column) const
    {
        const std::string& text = sheet_.texts[column];
        const auto value = ParseDecimal(text, separator_);
        if (!value)
            throw Error(Name(column) + ": " + NotDecimalMessage(text));
        return *value;
    }

    // Compared in single precision, as the reference table is held.
    float Single(int column) const { return static_cast<float>(Number(column)); }

    float Mean(int column) const { return table_.Mean.at(table_.Band).at(column); }

    LabState State(int column) const { return sheet_.states[column]; }
    bool Is(int column, LabState state) const { return State(column) == state; }

    void FillWithMean(int column)
    {
        if (sheet_.texts[column].empty())
            Fill(column, Mean(column));
    }

    // numerator x factor / denominator, all read from their texts.
    void FillWithRatio(int column, int numerator, double factor, int denominator)
    {
        // A text already present wins, and the inputs are then not read: a typed VCM keeps an
        // erythrocyte count of 0 from stopping the run at this step.
        if (!sheet_.texts[column].empty())
            return;
        const double top = Number(numerator);
        const double bottom = Number(denominator);
        if (bottom == 0)
            throw Error(Name(column) + ": no se puede calcular, " + Name(denominator) + " es 0 (división entre cero)");
        const double value = top * factor / bottom;
        // A divisor that is tiny but not 0 passes the test above and can still overflow to
        // infinity, which must not be written as a text.
        if (!std::isfinite(value))
            throw Error(Name(column) + ": no se puede calcular, el resultado es demasiado grande");
        Fill(column, value);
    }

private:
    // Writing the text is a change of the edit, so its state is evaluated at
    // once and the following steps read the new state.
    void Fill(int column, double value)
    {
        sheet_.estimated[column] = true;
        // The text is the value from here on: Number parses it again, so a ratio built on an
        // estimate uses the rounded digits, not this double. Writing and reading must therefore
        // share the same separator.
        sheet_.texts[column] = FormatGeneral(value, separator_);
        sheet_.states[column] = EvaluateLabValue(table_, column, sheet_.texts[column], separator_);
    }

    const ReferenceTable& table_;
    LabSheet& sheet_;
    std::string_view separator_;
};

}  // namespace

std::optional<std::string> SetLabText(const ReferenceTable& table, LabSheet& sheet, int column, std::string text,
                                      std::string_view separator)
{
    // An unchanged text leaves before the flag is cleared, so setting an estimate's own text again
    // keeps it marked as estimated. The at() also checks the column for the unchecked indexing
    // below.
    if (sheet.texts.at(column) == text)
        return std::nullopt;
    sheet.texts[column] = std::move(text);
    sheet.estimated[column] = false;
    try {
        // When the evaluation throws, the assignment does not happen: the old state stays,
        // although the text and the flag have already changed.
        sheet.states[column] = EvaluateLabValue(table, column, sheet.texts[column], separator);
    } catch (const Error& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

int LabDecision(const LabScores& s)
{
    if (s.normal > s.megaloblastic && s.normal > s.ironDeficiency)
        return verdict::Normal;
    // Reached when normal lost or tied, and N no longer counts: N 6, M 2, F 6 fails the first test
    // and gives iron deficiency here.
    if (s.megaloblastic > s.ironDeficiency)
        return verdict::MegaloblasticB12;
    return verdict::IronDeficiency;
}

LabOutcome LabPrediagnosis(ReferenceTable& table, const AgeEntry& age, LabSheet& sheet, std::string_view separator)
{
    try {
        // Runs before any fill because the means and limits depend on the band; if the age is
        // refused, the sheet is still untouched.
        UpdateAgeBand(table, age.text, age.unit, age.female);
    } catch (const Error& error) {
        throw Error(std::string("Edad: ") + error.what());
    }

    using enum LabState;
    Run run(table, sheet, separator);
    LabScores s;
    // References into `s`, so the points counted below are the scores returned.
    int& N = s.normal;
    int& M = s.megaloblastic;
    int& F = s.ironDeficiency;

    run.FillWithMean(Haemoglobin);
    {
        const float h = run.Single(Haemoglobin);
        // The limit follows the band's mean: a mean of 15 gives 14.5, so 14 scores F even if its
        // state is Normal, and N then scores too. The tests are independent, and 8 would score
        // both F and M.
        if (h < 0.9f * run.Mean(Haemoglobin) + 1.0f)
            ++F;
        if (h < 9.0f)
            ++M;
        if (run.Is(Haemoglobin, Normal))
            ++N;
    }

    run.FillWithMean(Haematocrit);
    {
        const float t = run.Single(Haematocrit);
        // Both ends are excluded, so 22 and 33 need a Normal state to score. A Normal haematocrit
        // gives a point to M here and another to N below.
        if ((t > 22.0f && t < 33.0f) || run.Is(Haematocrit, Normal))
            ++M;
        if (run.Is(Haematocrit, Low))
            ++F;
        if (run.Is(Haematocrit, Normal))
            ++N;
    }

    run.FillWithMean(Erythrocytes);
    // Low scores M and F, Normal scores F and N, and High scores nothing.
    if (run.Is(Erythrocytes, Low))
        ++M;
    if (run.Is(Erythrocytes, Low) || run.Is(Erythrocytes, Normal))
        ++F;
    if (run.Is(Erythrocytes, Normal))
        ++N;

    // Hct 45 and Eritr 5 give 90. The erythrocytes were judged by state alone so far; this is the
    // first step that needs them as a number.
    run.FillWithRatio(VCM, Haematocrit, 10, Erythrocytes);
    {
        const float v = run.Single(VCM);
        // A mean of 90 gives a limit of 86.5, so 86 scores F while still Normal. Meeting both
        // conditions is worth one point, not two.
        if (v < 0.95f * run.Mean(VCM) + 1.0f || run.Is(VCM, Low))
            ++F;
        if (run.Is(VCM, High))
            ++M;
        if (run.Is(VCM, Normal))
            ++N;
    }

    run.FillWithMean(Transferrin);
    if (run.Is(Transferrin, High))
        ++M;
    if (run.Is(Transferrin, Low))
        ++F;
    if (run.Is(Transferrin, Normal))
        ++N;

    run.FillWithMean(Ferritin);
    {
        const float r = run.Single(Ferritin);
        // 100 lies in the open range and scores M whatever its state; a Normal state adds N as
        // well.
        if ((r > 15.0f && r < 200.0f) || run.Is(Ferritin, High))
            ++M;
        if (run.Is(Ferritin, Low))
            ++F;
        if (run.Is(Ferritin, Normal))
            ++N;
    }

    run.FillWithMean(Protoporphyrin);
    if (run.Is(Protoporphyrin, High))
        ++F;
    if (run.Is(Protoporphyrin, Normal)) {
        ++N;
        ++M;
    }

    run.FillWithRatio(HGM, Haemoglobin, 10, Erythrocytes);
    // Equal points to both anaemias: a low HGM weakens N but cannot tip the choice between M and
    // F.
    if (run.Is(HGM, Low)) {
        ++M;
        ++F;
    }

    run.FillWithRatio(CHGM, Haemoglobin, 100, Haematocrit);
    // Every state but Low takes the else branch, including NoData, which a typed text that is no
    // number can leave behind.
    if (run.Is(CHGM, Low)) {
        ++F;
    } else {
        ++N;
        ++M;
    }

    run.FillWithMean(Reticulocytes);
    if (run.Is(Reticulocytes, High) || run.Is(Reticulocytes, Normal)) {
        ++M;
        ++N;
    } else {
        ++F;
    }

    // M can gather at most 10 points and N at most 9, so the 100 settles the verdict as iron
    // deficiency. The states are those after filling, so a calculated VCM counts.
    if (run.Is(Protoporphyrin, High) && run.Is(VCM, Low))
        F += 100;

    return {LabDecision(s), s};
}

std::string EstimatedFields(const LabEstimates& estimated)
{
    std::string names;
    for (const LabColumn& lab : LabColumns)
        if (estimated[lab.column]) {
            if (!names.empty())
                names += ", ";
            names += lab.field;
        }
    return names;
}

std::string EstimatedMemo(const LabEstimates& estimated)
{
    const std::string names = EstimatedFields(estimated);
    return names.empty() ? names : "Estimados por el prediagnóstico de laboratorio, no guardados: " + names;
}

std::string EstimatedNote(const LabEstimates& estimated)
{
    const std::string names = EstimatedFields(estimated);
    return names.empty() ? names : "Valores estimados, no medidos: " + names;
}

std::string_view LabPrediagnosisMessage(int code)
{
    switch (code) {
    case verdict::Normal: return "Posible estado normal o presencia de otra enfermedad no conocida";
    case verdict::MegaloblasticB12: return "Posible Anemia Megaloblastica";
    case verdict::IronDeficiency: return "Posible Anemia Ferropenica";
    }
    // Codes this laboratory does not answer with, such as 1 or 5, give an empty text.
    return {};
}

}  // namespace valto
