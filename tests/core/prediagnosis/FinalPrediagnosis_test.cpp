/*
 * Checks how three verdict codes, from the image, the history and the laboratory, become the
 * Spanish result text. The wizard looks for two sources that agree and falls back to a line per
 * source, while the manual mode lists the ticked sources without comparing them.
 * FinalPrediagnosisText picks the mode by its second argument, and the first tables also call the
 * function behind each mode, so both ways in must give the same text. A missing image code is a
 * case of its own, distinct from 0. The last tests go from symptoms and laboratory sheet to the
 * finished text, with the sheet filled in on the way.
 */
#include "prediagnosis/FinalPrediagnosis.h"

#include "core/prediagnosis/PrediagnosisTestSupport.h"
#include "frame/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace valto {
namespace {

TEST(FinalPrediagnosis, InTheWizardTheFirstAgreementDecides)
{
    // An empty expected text is a real outcome: {4, 5, 2} agrees by rule 2, but 5 has no word
    // there, so only the heading is left and the three lines do not replace it.
    struct Row {
        const char* name;
        int image, history, lab;
        std::string expected;  // after "Resultados \n\n"
    };
    // Rule 1 needs equal image and laboratory codes. In the rule 2 rows the history lies between
    // the image code and that code + 2: image 2 goes with history 3 or 4, image 0 with history 2.
    // History 4 is too far from image 0, so {0, 4, 2} falls to rule 3, where 4 is still within
    // laboratory 2 + 2. In {4, 1, 2} the history is below both others, so nothing agrees.
    const Row rows[] = {
        {"rule 1: image and laboratory agree", 4, 0, 4, "Ferropenica"},
        {"rule 2: folic acid", 2, 3, 4, "Megaloblastica por Acido Folico"},
        {"rule 2: B12 agrees with a normal image", 0, 2, 4, "Megaloblastica por falta de Vitamina B12"},
        {"rule 2: iron deficiency", 2, 4, 0, "Ferropenica"},
        {"rule 2 has no word for 5", 4, 5, 2, ""},
        {"rule 3: history and laboratory", 1, 0, 0, "Normal"},
        {"no agreement: three lines", 4, 1, 2,
         "Por Imagenes: Ferropenica\n\nPor HC: Otra Enfermedad\n\nPor EL: Megaloblastica B12\n\n"},
        {"rule 1 with another disease in neither", 0, 5, 0, "Normal"},
        {"rule 1 megaloblastic", 2, 0, 2, "Megaloblastica"},
        {"rule 2 another disease", 1, 1, 4, "Otra enfermedad"},
        {"rule 3 beyond rule 2", 0, 4, 2, "Ferropenica"},
        {"no agreement with an undetermined anaemia", 1, 5, 2,
         "Por Imagenes: Otra Enfermedad\n\nPor EL: Megaloblastica B12\n\n"},
        {"no agreement, normal laboratory", 4, 3, 0,
         "Por Imagenes: Ferropenica\n\nPor HC: Megaloblastica por Acido Folico\n\nPor EL: Normal\n\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The boxes play no part in the wizard.
        for (const bool boxes : {false, true}) {
            // The fields are filled by position: image, history, laboratory, then their boxes in
            // the same order. A reordering of the struct would still compile and mix up the
            // sources.
            const FinalInputs in{row.image, row.history, row.lab, boxes, boxes, boxes};
            EXPECT_EQ(FinalPrediagnosisInWizard(in), "Resultados \n\n" + row.expected);
            EXPECT_EQ(FinalPrediagnosisText(in, true), "Resultados \n\n" + row.expected);
        }
    }
}

TEST(FinalPrediagnosis, ByHandOneLinePerTickedBox)
{
    struct Row {
        const char* name;
        FinalInputs in;
        std::string expected;
    };
    // The same code is worded by its source: 1 is "Otra enfermedad" for the image but "Otra
    // Enfermedad" for the history. Codes of unticked sources must leave no trace, as in the first
    // row, where three equal codes give only the heading.
    const Row rows[] = {
        {"no box", {4, 4, 4, false, false, false}, "Resultados \n\n"},
        {"all three, a normal image",
         {0, 1, 0, true, true, true},
         "Resultados \n\nPor Imagen: Normal\n\nPor HC: Otra Enfermedad\n\nPor EL: Normal\n\n"},
        {"image, another disease", {1, 0, 0, true, false, false}, "Resultados \n\nPor Imagen: Otra enfermedad\n\n"},
        {"image, megaloblastic", {2, 0, 0, true, false, false}, "Resultados \n\nPor Imagen: Megaloblastica\n\n"},
        {"image, iron deficiency", {4, 0, 0, true, false, false}, "Resultados \n\nPor Imagen: Ferropenica\n\n"},
        {"history 5 is another anaemia", {0, 5, 0, false, true, false}, "Resultados \n\nPor HC: Otra anemia\n\n"},
        {"history, B12", {0, 2, 0, false, true, false}, "Resultados \n\nPor HC: Megaloblastica\n\n"},
        {"history, folic acid",
         {0, 3, 0, false, true, false},
         "Resultados \n\nPor HC: Megaloblastica por Acido Folico\n\n"},
        {"history, iron deficiency", {0, 4, 0, false, true, false}, "Resultados \n\nPor HC: Ferropenica\n\n"},
        {"history, normal", {0, 0, 0, false, true, false}, "Resultados \n\nPor HC: Normal\n\n"},
        {"laboratory, megaloblastic without B12",
         {0, 0, 2, false, false, true},
         "Resultados \n\nPor EL: Megaloblastica\n\n"},
        {"laboratory, iron deficiency", {0, 0, 4, false, false, true}, "Resultados \n\nPor EL: Ferropenica\n\n"},
        {"agreeing sources are still listed",
         {4, 4, 4, true, true, true},
         "Resultados \n\nPor Imagen: Ferropenica\n\nPor HC: Ferropenica\n\nPor EL: Ferropenica\n\n"},
        {"history and laboratory only",
         {2, 5, 2, false, true, true},
         "Resultados \n\nPor HC: Otra anemia\n\nPor EL: Megaloblastica\n\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FinalPrediagnosisByHand(row.in), row.expected);
        EXPECT_EQ(FinalPrediagnosisText(row.in, false), row.expected);
    }
}

// A patient without an image analysis: the image says so, never "Normal",
// and only the history and the laboratory can agree (H from L to L + 2).
TEST(FinalPrediagnosis, WithoutAnImageAnalysisTheOtherTwoDecide)
{
    struct Row {
        const char* name;
        int history, lab;
        std::string inWizard;  // after "Resultados \n\n"
    };
    // When history and laboratory agree, the word comes first and the note on the image follows
    // after a blank line. For {5, 4} the codes agree, since 5 lies within 4 to 6, but 5 has no
    // word, so the note stands alone without a leading blank line.
    const Row rows[] = {
        {"history equal to laboratory", 4, 4, "Ferropenica\n\nSin análisis de imagen"},
        {"history at laboratory + 2", 2, 0, "Megaloblastica por falta de Vitamina B12\n\nSin análisis de imagen"},
        {"history just over laboratory + 2", 3, 0,
         "Por Imagenes: Sin análisis de imagen\n\nPor HC: Megaloblastica por Acido Folico\n\nPor EL: Normal\n\n"},
        {"history just under the laboratory", 1, 2,
         "Por Imagenes: Sin análisis de imagen\n\nPor HC: Otra Enfermedad\n\nPor EL: Megaloblastica B12\n\n"},
        {"an undetermined anaemia has no word", 5, 4, "Sin análisis de imagen"},
        {"both normal", 0, 0, "Normal\n\nSin análisis de imagen"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool boxes : {false, true}) {
            // The empty optional is what marks the missing analysis; a 0 here would be read as a
            // normal image and could agree with a normal laboratory.
            const FinalInputs in{std::nullopt, row.history, row.lab, boxes, boxes, boxes};
            EXPECT_EQ(FinalPrediagnosisText(in, true), "Resultados \n\n" + row.inWizard);
        }
    }
    struct HandRow {
        const char* name;
        FinalInputs in;
        std::string expected;
    };
    // By hand the note takes the place of the image's word, so it depends on the image box like
    // any other image line and disappears when that box is not ticked.
    const HandRow byHand[] = {
        {"all three",
         {std::nullopt, 1, 0, true, true, true},
         "Resultados \n\nPor Imagen: Sin análisis de imagen\n\nPor HC: Otra Enfermedad\n\nPor EL: Normal\n\n"},
        {"image only",
         {std::nullopt, 4, 4, true, false, false},
         "Resultados \n\nPor Imagen: Sin análisis de imagen\n\n"},
        {"image unticked",
         {std::nullopt, 4, 4, false, true, true},
         "Resultados \n\nPor HC: Ferropenica\n\nPor EL: Ferropenica\n\n"},
    };
    for (const HandRow& row : byHand) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FinalPrediagnosisText(row.in, false), row.expected);
    }
    EXPECT_EQ(WizardImageLine(std::nullopt), "Por Imagenes: Sin análisis de imagen\n\n");
}

TEST(FinalPrediagnosis, TheWizardsLinesHaveTheirOwnWording)
{
    // The wizard's lines and the manual ones cannot share one table of words: laboratory code 2 is
    // "Megaloblastica B12" here and plain "Megaloblastica" by hand.
    EXPECT_EQ(WizardImageLine(1), "Por Imagenes: Otra Enfermedad\n\n");
    EXPECT_EQ(WizardLabLine(2), "Por EL: Megaloblastica B12\n\n");
    // "Otra anemia" exists only by hand.
    EXPECT_EQ(WizardHistoryLine(5), "");
}

// An iron-deficient history: four general signs, bleeding and koilonychia.
SymptomChecks IronHistory()
{
    // The history verdict of these signs is 4, which the row with all boxes ticked shows as "Por
    // HC: Ferropenica".
    return Ticked(
        {"PadePalidoChk", "PadePalpitaChk", "PadeFatigaChk", "PadePerdmemChk", "PadeceHEnciasChk", "PadeceCoiloChk"});
}

TEST(BtnPredFinalText, RunsAllThreeSourcesWhateverTheBoxes)
{
    struct Row {
        const char* name;
        FinalBoxes boxes;
        bool wizardMode;
        std::string expected;
    };
    // The image code passed is 0 and the filled-in sheet also scores 0, so in the wizard rule 1
    // answers "Normal" although the history points to iron deficiency.
    const Row rows[] = {
        {"by hand, no box", {}, false, "Resultados \n\n"},
        {"by hand, all boxes",
         {true, true, true},
         false,
         "Resultados \n\nPor Imagen: Normal\n\nPor HC: Ferropenica\n\nPor EL: Normal\n\n"},
        {"in the wizard image and laboratory agree", {}, true, "Resultados \n\nNormal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh sheet, because the call writes the missing values into it and a
        // reused sheet would no longer show that this row filled them.
        ReferenceTable table = BuildReferenceTable();
        LabSheet sheet;
        EXPECT_EQ(BtnPredFinalText(0, IronHistory(), table, AgeEntry{}, sheet, ".", row.boxes, row.wizardMode),
                  row.expected);
        // The laboratory values are filled in even when nothing shows them.
        EXPECT_EQ(sheet.texts[0], "15.5");
        EXPECT_EQ(sheet.texts[9], "1.65");
    }
}

TEST(BtnPredFinalText, ABadLaboratoryValueEndsIt)
{
    ReferenceTable table = BuildReferenceTable();
    LabSheet sheet;
    // The error of the laboratory step reaches the caller as an exception, so no text is returned
    // for the image and the history either.
    sheet.texts[0] = "abc";
    EXPECT_THROW(BtnPredFinalText(0, {}, table, AgeEntry{}, sheet, ".", {true, true, true}, false), Error);
}

}  // namespace
}  // namespace valto
