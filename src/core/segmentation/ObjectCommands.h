#pragma once

#include "frame/MessageSink.h"
#include "frame/OperationContext.h"
#include "frame/ParameterSpec.h"
#include "imaging/Picture.h"
#include "segmentation/ObjectClasses.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace valto {

// The segmentation commands as the windows offer them: their captions,
// hints and status texts, and the texts of the boxes that report a measure.

// "&Etiquetado", "&Binarizacion" and "&Contornos" of the histogram
// window's popup, each asking for one grey value.
struct HistogramClassCommand {
    std::string_view action;
    std::string_view caption;
    std::string_view dialogCaption;
    ClassRoutine routine;
};
std::span<const HistogramClassCommand> HistogramClassCommands();

// The grey-value question of those commands: label "valor: (0 a 255)",
// 0 to 255, start text "0", whole numbers, one step per unit.
ParameterSpec ClassValueQuestion(std::string_view dialogCaption);

// The main window's commands by recognition (category "Opciones"), whose
// menu items carry captions of their own.
struct RecognitionCommand {
    std::string_view action;
    std::string_view caption;
    std::string_view itemCaption;
    std::string_view hint;
    std::string_view status;  // followed by the class value while that class is computed
    ClassRoutine routine;
};
std::span<const RecognitionCommand> RecognitionCommands();

// The status text of the median that the commands by recognition run first.
inline constexpr std::string_view RecognitionMedianStatus =
    "Filtro de la Mediana. Esta operación puede tardar unos minutos...";

// One result of a command by recognition: the picture of one grey class
// and what its window keeps.
struct ClassPicture {
    int classValue = 0;
    Picture picture;
    int lastLabel = -1;  // -1 for binarisation
};

// The per-class step of a command by recognition on the thresholded
// picture: for each class value in ascending order the status becomes the
// command's status text followed by the value, the routine runs and `open`
// receives the result at once (so that windows appear one by one).
// Class values 40, 200 of OpcionesEtiqueta show "Etiquetando objetos del
// tipo 40", then "Etiquetando objetos del tipo 200".
void ApplyToEveryClass(const RecognitionCommand& command, const Picture& thresholded, std::vector<int> classValues,
                       OperationContext& ctx, const std::function<void(ClassPicture&&)>& open);

// The image window's popup commands that count and measure objects, in
// menu order after "&Histograma".
struct ObjectWindowCommand {
    std::string_view action;
    std::string_view caption;
    std::string_view shortcut;
    std::string_view hint;
};
std::span<const ObjectWindowCommand> ObjectWindowCommands();

// A message box that shows an answer: title, text and icon, OK button.
struct ObjectReport {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
};

// "Num. &Objetos": nothing for a picture never labelled (lastLabel -1);
// otherwise "El numero de objetos de escala de gris 40 es: 3" for class 40
// and last label 2, title "Etiquetado recursivo" (shown system-modal).
std::optional<ObjectReport> ObjectCountReport(int lastLabel, int classValue);

// "&Detecta la forma": "El objeto es circular", "El objeto es eliptico",
// "El objeto es de forma de 'corcholata'" or, for any other code,
// "El objeto no puede ser procesado"; title "Detección de formas".
ObjectReport ShapeReport(int shapeCode);

// "Detecta el &tamaño": "El objeto tiene 120 pixeles de área."; title
// "Detección del tamaño". -1 after an invalid picture.
ObjectReport SizeReport(std::int32_t area);

// "Tasa &celula/nucleo": "La tasa nucleos-celula es de 0.12346" (at most
// five significant digits, trailing zeros dropped, exponent form only for
// very small or large values); title "Detección de la tasa eritrocito/hemoglobina".
ObjectReport HoleRatioReport(float ratio);

// The ratio as the hole-ratio box writes it: 0.123456 gives "0.12346",
// 0.25 gives "0.25", 1 gives "1".
std::string FormatHoleRatio(float ratio);

// The caption of the window of object `label` shown by "&Ver objetos":
// "Untitled3.bmp objeto 1" for label 0 of "Untitled3.bmp"; also its hint.
std::string ObjectWindowCaption(std::string_view caption, std::int32_t label);

}  // namespace valto
