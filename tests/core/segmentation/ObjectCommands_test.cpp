/*
 * Pins down what the user sees of the object commands: report texts, window captions, the
 * class-value question and the order in which a recognition command works through the grey
 * classes. The reports are built from plain numbers, so they need no picture. The per-class run
 * uses a row of five pixels, with StatusLog recording the status texts and a callback collecting
 * the results, and both sequences must follow the same class order. Labels start at 0, while
 * object numbers in the texts start at 1.
 */
#include "segmentation/ObjectCommands.h"

#include "core/TestPictures.h"
#include "segmentation/LabelCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

TEST(ObjectReports, Texts)
{
    struct Row {
        const char* name;
        ObjectReport report;
        const char* title;
        const char* text;
    };
    // The first argument of ObjectCountReport is the last label, not a count: labels 0 to 2 make 3
    // objects. Ratios are printed with five significant digits, so 0.123456 becomes 0.12346 and
    // 1.0 a bare 1. A size of -1 is printed as it stands.
    const Row rows[] = {
        {"object count", *ObjectCountReport(2, 40), "Etiquetado recursivo",
         "El numero de objetos de escala de gris 40 es: 3"},
        {"circular", ShapeReport(1), "Detección de formas", "El objeto es circular"},
        {"elliptic", ShapeReport(2), "Detección de formas", "El objeto es eliptico"},
        {"corcholata", ShapeReport(3), "Detección de formas", "El objeto es de forma de 'corcholata'"},
        {"invalid", ShapeReport(-1), "Detección de formas", "El objeto no puede ser procesado"},
        {"size", SizeReport(120), "Detección del tamaño", "El objeto tiene 120 pixeles de área."},
        {"size after an invalid picture", SizeReport(-1), "Detección del tamaño",
         "El objeto tiene -1 pixeles de área."},
        {"hole ratio", HoleRatioReport(0.123456f), "Detección de la tasa eritrocito/hemoglobina",
         "La tasa nucleos-celula es de 0.12346"},
        {"hole ratio of a ring", HoleRatioReport(9.0f / 81.0f), "Detección de la tasa eritrocito/hemoglobina",
         "La tasa nucleos-celula es de 0.11111"},
        {"no outer area", HoleRatioReport(1.0f), "Detección de la tasa eritrocito/hemoglobina",
         "La tasa nucleos-celula es de 1"},
        {"trailing zeros dropped", HoleRatioReport(0.25f), "Detección de la tasa eritrocito/hemoglobina",
         "La tasa nucleos-celula es de 0.25"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.report.title, row.title);
        EXPECT_EQ(row.report.text, row.text);
    }
    // A last label of -1 stands for zero objects and gives no report, whereas 0 is already one
    // object.
    EXPECT_FALSE(ObjectCountReport(-1, 40));
    EXPECT_EQ(ObjectCountReport(0, 255)->text, "El numero de objetos de escala de gris 255 es: 1");
}

TEST(ObjectWindowCaption, SourceCaptionAndObjectNumber)
{
    EXPECT_EQ(ObjectWindowCaption("Untitled3.bmp", 0), "Untitled3.bmp objeto 1");
    EXPECT_EQ(ObjectWindowCaption("Untitled3.bmp", 2), "Untitled3.bmp objeto 3");
}

class StatusLog : public Progress {
public:
    void SetStatus(const std::string& text) override { log.push_back(text); }
    std::vector<std::string> log;
};

TEST(ApplyToEveryClass, OneResultPerClassInAscendingOrder)
{
    const Picture thresholded = GreyRow({200, 40, 200, 120, 40});
    StatusLog status;
    SilentSink sink;
    OperationContext ctx{status, sink, RandomState{}};
    for (const RecognitionCommand& command : RecognitionCommands()) {
        SCOPED_TRACE(std::string(command.action));
        // One log serves all the commands, so without this a command's lines would follow those of
        // the one before.
        status.log.clear();
        std::vector<ClassPicture> opened;
        // The classes go in as 200, 40, 120, which is also their order of appearance in the row,
        // so only real sorting gives 40, 120, 200.
        ApplyToEveryClass(command, thresholded, {200, 40, 120}, ctx,
                          [&](ClassPicture&& result) { opened.push_back(std::move(result)); });
        ASSERT_EQ(opened.size(), 3u);
        const std::string prefix(command.status);
        EXPECT_EQ(status.log, (std::vector<std::string>{prefix + "40", prefix + "120", prefix + "200"}));
        EXPECT_EQ(opened[0].classValue, 40);
        EXPECT_EQ(opened[1].classValue, 120);
        EXPECT_EQ(opened[2].classValue, 200);
        // Binarizing hands out no labels: lastLabel is -1 and the class's pixels turn black.
        // Otherwise pixels take their label's colour, here label 0 for pixel 1 and label 1 for
        // pixel 4.
        const bool binarised = command.routine == ClassRoutine::Binarize;
        // Class 40: pixels 1 and 4, two objects.
        EXPECT_EQ(opened[0].lastLabel, binarised ? -1 : 1);
        EXPECT_EQ(opened[1].lastLabel, binarised ? -1 : 0);
        EXPECT_EQ(opened[0].picture.Colour(1, 0), binarised ? MakeColour(0, 0, 0) : EncodeLabel(0).Colour());
        EXPECT_EQ(opened[0].picture.Colour(4, 0), binarised ? MakeColour(0, 0, 0) : EncodeLabel(1).Colour());
    }
    EXPECT_EQ(RecognitionCommands()[1].status, "Etiquetando objetos del tipo ");
}

TEST(ClassValueQuestion, ZeroTo255WholeNumbers)
{
    const ParameterSpec question = ClassValueQuestion("Valor de escala de gris a etiquetar");
    EXPECT_EQ(question.dialogCaption, "Valor de escala de gris a etiquetar");
    EXPECT_EQ(question.label, "valor: (0 a 255)");
    // "OK" with 0 gives -1, which means the value 0; "Cancel" gives -2.
    EXPECT_EQ(OkResult(question, "0", 0), -1);
    EXPECT_EQ(DecodeResult(question, -1), 0.0f);
    EXPECT_FALSE(DecodeResult(question, CancelResult(question)));
    EXPECT_EQ(OkResult(question, "254", 0), 254);
}

}  // namespace
}  // namespace valto
