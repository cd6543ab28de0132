/*
 * Supplies the tables, dialog question and result texts for commands that isolate objects of one
 * grey class, and runs a chosen routine over a list of classes. A command row carries its
 * ClassRoutine, which ApplyToEveryClass hands to ApplyClassRoutine for each class value. The last
 * label that comes back feeds ObjectCountReport, where -1 means there is no count to show. Labels
 * count from 0 internally, while the texts shown to the user count from 1.
 */
#include "segmentation/ObjectCommands.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace valto {

std::span<const HistogramClassCommand> HistogramClassCommands()
{
    // Static storage keeps the returned span valid after the call; the same holds for the other
    // two command tables.
    static const std::array<HistogramClassCommand, 3> commands = {{
        {"HistoEtiq", "&Etiquetado", "Valor de escala de gris a etiquetar", ClassRoutine::Label},
        {"HistoBinar", "&Binarizacion", "Valor de escala de gris a binarizar", ClassRoutine::Binarize},
        {"HistoContorn", "&Contornos", "Valor de escala de gris a contornear", ClassRoutine::Contour},
    }};
    return commands;
}

// The range appears both in the label text and in lower and upper, and the start value in both
// initial and initialText, so change each pair together.
ParameterSpec ClassValueQuestion(std::string_view dialogCaption)
{
    return {.dialogCaption = std::string(dialogCaption),
            .label = "valor: (0 a 255)",
            .lower = 0,
            .upper = 255,
            .initial = 0,
            .initialText = "0",
            .whole = true,
            .stepsPerUnit = 1,
            .field = Field::None};
}

std::span<const RecognitionCommand> RecognitionCommands()
{
    static const std::array<RecognitionCommand, 3> commands = {{
        {"OpcionesBinariza", "&Binarizacion por reconocimiento", "&Binarizacion de los objetos",
         "Binarizado de los objetos de la imagen por reconocimiento de formas", "Binarizando objetos del tipo ",
         ClassRoutine::Binarize},
        {"OpcionesEtiqueta", "&Etiquetado por reconocimiento", "&Etiquetado de los objetos",
         "Etiquetado de los objetos de la imagen por reconocimiento de formas", "Etiquetando objetos del tipo ",
         ClassRoutine::Label},
        {"OpcionesContornos", "&Contornos por reconocimiento", "&Contornos de los objetos",
         "Detecta los contornos de los objetos de la imagen", "Detectando contornos de los objetos del tipo ",
         ClassRoutine::Contour},
    }};
    return commands;
}

// Takes classValues by value so that sorting leaves the caller's list alone. An empty list opens
// nothing, and a repeated value is processed again.
void ApplyToEveryClass(const RecognitionCommand& command, const Picture& thresholded, std::vector<int> classValues,
                       OperationContext& ctx, const std::function<void(ClassPicture&&)>& open)
{
    // Results open in ascending grey order: 200, 7, 90 gives 7, 90, 200.
    std::sort(classValues.begin(), classValues.end());
    for (const int c : classValues) {
        std::string status(command.status);
        status += std::to_string(c);
        ctx.progress.SetStatus(status);
        // A fresh result per class keeps thresholded unchanged, so each class is computed from the
        // same input.
        ClassPicture result;
        result.classValue = c;
        result.lastLabel = ApplyClassRoutine(command.routine, c, result.picture, thresholded, ctx);
        // Runs even when lastLabel is -1, so a class without objects still reaches open, which is
        // handed the picture by move.
        open(std::move(result));
    }
}

std::span<const ObjectWindowCommand> ObjectWindowCommands()
{
    static const std::array<ObjectWindowCommand, 5> commands = {{
        {"NumObjetos", "Num. &Objetos", "Ctrl+N", "Dice cuantos objetos tiene la imagen (si ya fue segmentada)"},
        {"VerObjetos", "&Ver objetos", "Ctrl+V", "Ver los objetos identificados de forma aislada"},
        {"DetectForma", "&Detecta la forma", "Ctrl+F", "Reconoce la forma del objeto"},
        {"DetectTama", "Detecta el &tamaño", "Ctrl+T", "Determina el tamaño del objeto"},
        {"DetectCelHolRate", "Tasa &celula/nucleo", "Ctrl+R",
         "Determina la tasa entre el tamaño de la celula y el de los huecos o nucleos de la misma"},
    }};
    return commands;
}

std::optional<ObjectReport> ObjectCountReport(int lastLabel, int classValue)
{
    // Binarisation also yields -1, so its pictures get no count report.
    if (lastLabel == -1)
        return std::nullopt;
    std::string text = "El numero de objetos de escala de gris ";
    text += std::to_string(classValue);
    text += " es: ";
    // The last label is one less than the count: label 1 means objects 0 and 1, reported as 2.
    text += std::to_string(lastLabel + 1);
    return ObjectReport{"Etiquetado recursivo", text, MessageIcon::None};
}

ObjectReport ShapeReport(int shapeCode)
{
    // Stays in place for any code other than 1, 2 or 3.
    const char* text = "El objeto no puede ser procesado";
    switch (shapeCode) {
    case 1: text = "El objeto es circular"; break;
    case 2: text = "El objeto es eliptico"; break;
    case 3: text = "El objeto es de forma de 'corcholata'"; break;
    default: break;
    }
    return {"Detección de formas", text, MessageIcon::None};
}

ObjectReport SizeReport(std::int32_t area)
{
    std::string text = "El objeto tiene ";
    text += std::to_string(area);
    text += " pixeles de área.";
    return {"Detección del tamaño", text, MessageIcon::None};
}

std::string FormatHoleRatio(float ratio)
{
    // General notation with five significant digits, independent of the locale.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, ratio, std::chars_format::general, 5);
    // to_chars writes no terminating null, so end bounds the string. 0.5 gives "0.5" without
    // padding zeros; a failed conversion gives an empty string.
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

ObjectReport HoleRatioReport(float ratio)
{
    std::string text = "La tasa nucleos-celula es de ";
    text += FormatHoleRatio(ratio);
    return {"Detección de la tasa eritrocito/hemoglobina", text, MessageIcon::None};
}

std::string ObjectWindowCaption(std::string_view caption, std::int32_t label)
{
    std::string text(caption);
    text += " objeto ";
    // Widening before adding 1 avoids signed overflow at the largest 32-bit label, 2147483647,
    // which is shown as 2147483648.
    text += std::to_string(static_cast<std::int64_t>(label) + 1);
    return text;
}

}  // namespace valto
