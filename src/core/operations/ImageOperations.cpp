/*
 * Offers the image commands as rows of one constant table, finds a row by its action name, and
 * runs its routine on pictures. A run starts from working copies or from a single picture, and
 * each way in ends in RunRoutine, which prepares the histogram and the progress bar before it
 * calls the row's function. The row's flags decide what is copied, left unfilled or reused, so a
 * flag that disagrees with its routine gives wrong pixels rather than an error. Parameters and the
 * histogram pointer travel in the caller's effectsdata record, while the progress bar and the
 * structuring element come from the OperationContext.
 */
#include "operations/ImageOperations.h"

#include "filters/ArithmeticMean.h"
#include "filters/ConvolutionMasks.h"
#include "filters/DirectionalSmoothing.h"
#include "filters/OrderStatistics.h"
#include "histogram/Equalisations.h"
#include "histogram/Histogram.h"
#include "imaging/Noise.h"
#include "imaging/PointEffects.h"
#include "morphology/MorphologyCommands.h"

#include <algorithm>

namespace valto {
namespace {

// The table of image commands. Each family keeps its rows together, in the
// order of its menu. Point effects, noise, equalisations and morphology work
// on ResultCopy alone; the filters read SourceCopy and write every pixel.
const std::vector<ImageOperation>& Table()
{
    // One row a command, laid out as a table.
    // clang-format off
    static const std::vector<ImageOperation> table = {
        // --- Efectos ---
        {.action = "EfectosGrises", .menuItem = "fxGray", .category = "Efectos",
         .menu = "MenuEfectosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "Escala de &Grises",
         .itemCaption = {}, .hint = "Pasa la imagen a colores a su equivalente en escala de grises", .itemHint = {},
         .status = "Pasando la imagen a escala de grises", .params = {}, .run = GreyScale, .readsSource = false},
        // The label reads -225 although the limit is -255, as the dialog always showed it.
        {.action = "EfectosBrillo", .menuItem = "fxBrillo", .category = "Efectos",
         .menu = "MenuEfectosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Brillo",
         .itemCaption = {}, .hint = "Cambia el brillo de la imagen", .itemHint = {},
         .status = "Modificando el brillo de la imagen",
         .params = {{.dialogCaption = "Brillo de la imagen", .label = "Brillo: (-225 a 255)", .lower = -255,
                     .upper = 255, .initial = 0, .initialText = "0", .whole = true, .stepsPerUnit = 1,
                     .field = Field::IntParam1}},
         .run = Brightness, .readsSource = false},
        {.action = "EfectosContraste", .menuItem = "fxContraste", .category = "Efectos",
         .menu = "MenuEfectosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Contraste",
         .itemCaption = {}, .hint = "Modifica el contraste", .itemHint = {},
         .status = "Modificando el contraste de la imagen",
         .params = {{.dialogCaption = "Contraste de la imagen", .label = "Contraste: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 1.0, .initialText = "1.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam1}},
         .run = Contrast, .readsSource = false},
        {.action = "EfectosNegativo", .menuItem = "fxNegativo", .category = "Efectos",
         .menu = "MenuEfectosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Negativo",
         .itemCaption = {}, .hint = "Negativo de la imagen", .itemHint = {},
         .status = "Aplicando el negativo a la imagen", .params = {}, .run = Negative, .readsSource = false},
        {.action = "EfectosEscalon", .menuItem = "fxEscalon", .category = "Efectos",
         .menu = "MenuEfectosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Escalon",
         .itemCaption = {}, .hint = "Escalona la imagen", .itemHint = {}, .status = "Aplicando el escalon a la imagen",
         .params = {}, .run = StepLevels, .readsSource = false},
        {.action = "EfectosParabPos", .menuItem = "fxParabolapositiva", .category = "Efectos",
         .menu = "MenuEfectosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Parabola positiva", .itemCaption = {}, .hint = "Parábola positiva", .itemHint = {},
         .status = "Aplicando la parabola positiva a la imagen", .params = {}, .run = PositiveParabola, .readsSource = false},
        {.action = "EfectosParabNeg", .menuItem = "fxParabolanegativa", .category = "Efectos",
         .menu = "MenuEfectosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "Pa&rabola negativa", .itemCaption = {}, .hint = "Parábola negativa", .itemHint = {},
         .status = "Aplicando la parabola negativa a la imagen", .params = {}, .run = NegativeParabola, .readsSource = false},
        // One dialog asks the three chimney values, set up again before each.
        {.action = "EfectosChimenea", .menuItem = "fxChimenea", .category = "Efectos",
         .menu = "MenuEfectosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "C&himenea",
         .itemCaption = {}, .hint = "Función chimenea", .itemHint = {}, .status = "Aplicando la chimenea a la imagen",
         .params = {{.dialogCaption = "Altura de la chimenea", .label = "Altura: (0 a 255)", .lower = 0, .upper = 255,
                     .initial = 255, .initialText = "255", .whole = true, .stepsPerUnit = 1, .field = Field::IntParam1},
                    {.dialogCaption = "Limite inferior de la chimenea", .label = "Límite inferior: (0 a 255)",
                     .lower = 0, .upper = 255, .initial = 0, .initialText = "0", .whole = true, .stepsPerUnit = 1,
                     .field = Field::IntParam2},
                    {.dialogCaption = "Lìmite superiror de la chimenea", .label = "Límite superior: (0 a 255)",
                     .lower = 0, .upper = 255, .initial = 255, .initialText = "255", .whole = true, .stepsPerUnit = 1,
                     .field = Field::IntParam3}},
         .run = Chimney, .readsSource = false},
        // --- Ruidos ---
        {.action = "RuidosGamma", .menuItem = "nsGamma", .category = "Ruidos",
         .menu = "MenuRuidosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Gamma", .itemCaption = {},
         .hint = "Ruido gamma", .itemHint = {}, .status = "Ruido Gamma. Esta operación puede tardar unos minutos...",
         .params = {{.dialogCaption = "Varianza del ruido gamma", .label = "Varianza: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam1},
                    {.dialogCaption = "Alfa del ruido gamma", .label = "Alfa: (1 a 255)", .lower = 1, .upper = 255,
                     .initial = 1, .initialText = "1", .whole = true, .stepsPerUnit = 1, .field = Field::IntParam1}},
         .run = GammaNoise, .readsSource = false},
        {.action = "RuidosGauss", .menuItem = "nsGaussiano", .category = "Ruidos",
         .menu = "MenuRuidosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "Gau&ssiano",
         .itemCaption = {}, .hint = "Ruido Gaussiano", .itemHint = {},
         .status = "Ruido Gaussiano. Esta operación puede tardar unos minutos...",
         .params = {{.dialogCaption = "Varianza del ruido gaussiano", .label = "Varianza: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam1},
                    {.dialogCaption = "Media del ruido gaussiano", .label = "Media: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam2},
                    {.dialogCaption = "Alfa del ruido gaussiano", .label = "Alfa: (1 a 255)", .lower = 1, .upper = 255,
                     .initial = 1, .initialText = "1", .whole = true, .stepsPerUnit = 1, .field = Field::IntParam1}},
         .run = GaussianNoise, .readsSource = false},
        {.action = "RuidosExpNeg", .menuItem = "nsExponencialnegativo", .category = "Ruidos",
         .menu = "MenuRuidosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "E&xponencial negativo", .itemCaption = {}, .hint = "Ruido exponencial negativo", .itemHint = {},
         .status = "Ruido Exponencial Negativo. Esta operación puede tardar unos minutos...",
         .params = {{.dialogCaption = "Varianza del ruido exponencial negativo", .label = "Varianza: (0.0 a 255.0)",
                     .lower = 0.0, .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false,
                     .stepsPerUnit = 100, .field = Field::RealParam1},
                    {.dialogCaption = "Media del ruido exponencial negativo", .label = "Media: (0.0 a 255.0)",
                     .lower = 0.0, .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false,
                     .stepsPerUnit = 100, .field = Field::RealParam2},
                    {.dialogCaption = "Alfa del ruido exponencial negativo", .label = "Alfa: (1 a 255)", .lower = 1,
                     .upper = 255, .initial = 1, .initialText = "1", .whole = true, .stepsPerUnit = 1,
                     .field = Field::IntParam1}},
         .run = NegativeExponentialNoise, .readsSource = false},
        {.action = "RuidosRayleigh", .menuItem = "nsRayleigh", .category = "Ruidos",
         .menu = "MenuRuidosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Rayleigh",
         .itemCaption = {}, .hint = "Ruido Rayleigh", .itemHint = {},
         .status = "Ruido Rayleigh. Esta operación puede tardar unos minutos...",
         .params = {{.dialogCaption = "Varianza del ruido Rayleigh", .label = "Varianza: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam1},
                    {.dialogCaption = "Alfa del ruido Rayleigh", .label = "Alfa: (1 a 255)", .lower = 1, .upper = 255,
                     .initial = 1, .initialText = "1", .whole = true, .stepsPerUnit = 1, .field = Field::IntParam1}},
         .run = RayleighNoise, .readsSource = false},
        // The menu item shows "&Sal y Pimienta"; the action's own caption is "C&hepina".
        {.action = "RuidosChepina", .menuItem = "nsSalyPimienta", .category = "Ruidos",
         .menu = "MenuRuidosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "C&hepina",
         .itemCaption = "&Sal y Pimienta", .hint = "Ruido Sal y Pimienta", .itemHint = {},
         .status = "Ruido Sal y Pimienta. Esta operación puede tardar unos minutos...",
         .params = {{.dialogCaption = "Alfa del ruido Sal y Pimienta", .label = "Alfa: (1 a 255)", .lower = 1,
                     .upper = 255, .initial = 1, .initialText = "1", .whole = true, .stepsPerUnit = 1,
                     .field = Field::IntParam1},
                    {.dialogCaption = "Probabilidad del ruido Sal y Pimienta", .label = "Probabilidad: (0.0 a 1.0)",
                     .lower = 0.0, .upper = 1.0, .initial = 0.0, .initialText = "0.0", .whole = false,
                     .stepsPerUnit = 1000, .field = Field::RealParam1}},
         .run = SaltAndPepperNoise, .readsSource = false},
        {.action = "RuidosUniforme", .menuItem = "nsUniforme", .category = "Ruidos",
         .menu = "MenuRuidosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Uniforme",
         .itemCaption = {}, .hint = "Ruido uniforme", .itemHint = {},
         .status = "Ruido Uniforme. Esta operación puede tardar unos minutos...",
         .params = {{.dialogCaption = "Varianza del ruido uniforme", .label = "Varianza: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam1},
                    {.dialogCaption = "Media del ruido uniforme", .label = "Media: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam2},
                    {.dialogCaption = "Alfa del ruido uniforme", .label = "Alfa: (1 a 255)", .lower = 1, .upper = 255,
                     .initial = 1, .initialText = "1", .whole = true, .stepsPerUnit = 1, .field = Field::IntParam1}},
         .run = UniformNoise, .readsSource = false},
        {.action = "RuidosCoherente", .menuItem = "nsCoherente", .category = "Ruidos",
         .menu = "MenuRuidosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "C&oherente",
         .itemCaption = {}, .hint = "Ruido coherente", .itemHint = {},
         .status = "Ruido Coherente. Esta operación puede tardar unos minutos...",
         .params = {{.dialogCaption = "Amplitud del ruido coherente", .label = "Amplitud: (0 a 255)", .lower = 0,
                     .upper = 255, .initial = 0, .initialText = "0", .whole = true, .stepsPerUnit = 1,
                     .field = Field::IntParam1},
                    {.dialogCaption = "Fx del ruido coherente", .label = "Fx: (0.0 a 3.14)", .lower = 0.0,
                     .upper = 3.14, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam1},
                    {.dialogCaption = "Fy del ruido coherente", .label = "Fy: (0.0 a 3.14)", .lower = 0.0,
                     .upper = 3.14, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 100,
                     .field = Field::RealParam2},
                    {.dialogCaption = "Alfa del ruido coherente", .label = "Alfa: (1 a 255)", .lower = 1, .upper = 255,
                     .initial = 1, .initialText = "1", .whole = true, .stepsPerUnit = 1, .field = Field::IntParam2}},
         .run = CoherentNoise, .readsSource = false},
        // --- Igualaciones ---
        // Each reads the source's histogram, which the frame refreshes in the window's cache.
        {.action = "IgualasHistograma", .menuItem = "Histograma1", .category = "Igualaciones",
         .menu = "MenuIgualasOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Histograma",
         .itemCaption = {}, .hint = "Igualación del histograma de la imagen", .itemHint = {},
         .status = "Igualacion del histograma de la imagen", .params = {}, .run = EqualiseHistogram,
         .needsHistogram = true, .readsSource = false},
        {.action = "IgualasExponencial", .menuItem = "Exponencial1", .category = "Igualaciones",
         .menu = "MenuIgualasOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Exponencial", .itemCaption = {}, .hint = "Igualación exponencial del histograma", .itemHint = {},
         .status = "Igualacion exponencial del histograma de la imagen",
         .params = {{.dialogCaption = "Alfa de la igualacion exponencial", .label = "Alfa: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 10,
                     .field = Field::RealParam1}},
         .run = ExponentialEqualisation, .needsHistogram = true, .readsSource = false},
        {.action = "IgualasRayleigh", .menuItem = "Rayleigh1", .category = "Igualaciones",
         .menu = "MenuIgualasOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Rayleigh",
         .itemCaption = {}, .hint = "Igualación Rayleigh de la imagen", .itemHint = {},
         .status = "Igualacion Rayleigh del histograma de la imagen",
         .params = {{.dialogCaption = "Alfa de la igualacion Rayleigh", .label = "Alfa: (0.0 a 255.0)", .lower = 0.0,
                     .upper = 255.0, .initial = 0.0, .initialText = "0.0", .whole = false, .stepsPerUnit = 10,
                     .field = Field::RealParam1}},
         .run = RayleighEqualisation, .needsHistogram = true, .readsSource = false},
        {.action = "IgualasCubica", .menuItem = "Cubica1", .category = "Igualaciones",
         .menu = "MenuIgualasOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Cubica",
         .itemCaption = {}, .hint = "Igualación cúbica de la imagen", .itemHint = {},
         .status = "Igualacion cubica del histograma de la imagen", .params = {}, .run = CubicEqualisation,
         .needsHistogram = true, .readsSource = false},
        {.action = "IgualasLogaritmo", .menuItem = "Logaritmica1", .category = "Igualaciones",
         .menu = "MenuIgualasOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Logaritmica", .itemCaption = {}, .hint = "Igualación logarítmica de la imagen", .itemHint = {},
         .status = "Igualacion logaritmica del histograma de la imagen", .params = {}, .run = LogarithmicEqualisation,
         .needsHistogram = true, .readsSource = false},
        // --- Filtros ---
        {.action = "FiltrosPasabajas", .menuItem = "fltPasabajas", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "Pasa &Bajas",
         .itemCaption = {}, .hint = "Filtro pasa bajas sobre la imagen", .itemHint = {},
         .status = "Filtro Pasa Bajas. Esta operación puede tardar unos minutos...", .params = {},
         .run = LowPassFilter, .readsResult = false},
        {.action = "FiltrosPasaaltas", .menuItem = "fltPasaaltas", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "Pasa &Altas",
         .itemCaption = {}, .hint = "Filtro pasa altas de la imagen", .itemHint = {},
         .status = "Filtro Pasa Altas. Esta operación puede tardar unos minutos...", .params = {},
         .run = HighPassFilter, .readsResult = false},
        {.action = "FiltrosGaussiana", .menuItem = "fltGaussiana", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "Máscara &Gaussiana", .itemCaption = {}, .hint = "Filtro con máscara gaussiana", .itemHint = {},
         .status = "Filtro de Máscara Gaussiana. Esta operación puede tardar unos minutos...", .params = {},
         .run = GaussianFilter, .readsResult = false},
        {.action = "FiltrosSuave", .menuItem = "fltSuave", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Suavizado Direccional",
         .itemCaption = {}, .hint = "Filtro suave", .itemHint = {},
         .status = "Filtro de Suavizado Direccional. Esta operación puede tardar unos minutos...", .params = {},
         .run = DirectionalFilter, .readsResult = false},
        {.action = "FiltrosMediana", .menuItem = "fltMediana", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Mediana",
         .itemCaption = {}, .hint = "Filtro de la mediana", .itemHint = {},
         .status = "Filtro de la Mediana. Esta operación puede tardar unos minutos...", .params = {},
         .run = MedianFilter, .readsResult = false, .resultMayBeSource = true},
        {.action = "FiltrosOutlier", .menuItem = "fltOutlier", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = {}, .separatorBefore = {},
         .caption = "&Outlier",
         .itemCaption = {}, .hint = "Filtro Outlier", .itemHint = {},
         .status = "Filtro Outlier. Esta operación puede tardar unos minutos...",
         .params = {{.dialogCaption = "Valor del ruido", .label = "Ruido: (0 a 255)", .lower = 0, .upper = 255,
                     .initial = 0, .initialText = "0", .whole = true, .stepsPerUnit = 1, .field = Field::IntParam1}},
         .run = OutlierFilter, .readsResult = false},
        {.action = "FiltrosPMedio", .menuItem = "fltPMedio", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosPunto", .separatorBefore = {},
         .caption = "&Punto Medio",
         .itemCaption = {}, .hint = "Filtro del punto medio", .itemHint = {},
         .status = "Filtro del Punto Medio. Esta operación puede tardar unos minutos...", .params = {},
         .run = MidPointFilter, .readsResult = false, .resultMayBeSource = true},
        {.action = "FiltrosPMaximo", .menuItem = "fltPMax", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosPunto", .separatorBefore = {},
         .caption = "Punto Ma&ximo",
         .itemCaption = {}, .hint = "Filtro del punto máximo", .itemHint = {},
         .status = "Filtro del Punto Máximo. Esta operación puede tardar unos minutos...", .params = {},
         .run = MaximumFilter, .readsResult = false, .resultMayBeSource = true},
        {.action = "FiltrosPMinimo", .menuItem = "fltPMin", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosPunto", .separatorBefore = {},
         .caption = "Punto M&inimo",
         .itemCaption = {}, .hint = "Filtro del punto mínimo", .itemHint = {},
         .status = "Filtro del Punto Mínimo. Esta operación puede tardar unos minutos...", .params = {},
         .run = MinimumFilter, .readsResult = false, .resultMayBeSource = true},
        // The misspelt "aritméica" hints and the unaccented captions are the menu's own.
        {.action = "FiltrosAritm1", .menuItem = "fltAritm1", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosMArit", .separatorBefore = {},
         .caption = "Aritmetica &1",
         .itemCaption = {}, .hint = "Filtro de la media aritméica 1", .itemHint = {},
         .status = "Filtro de la Media Aritmética 1. Esta operación puede tardar unos minutos...", .params = {},
         .run = ArithmeticMean1, .readsResult = false},
        {.action = "FiltrosAritm2", .menuItem = "fltAritm2", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosMArit", .separatorBefore = {},
         .caption = "Aritmética &2",
         .itemCaption = "Aritmetica &2", .hint = "Filtro de la media aritmética 2",
         .itemHint = "Filtro de la media aritméica 2",
         .status = "Filtro de la Media Aritmética 2. Esta operación puede tardar unos minutos...", .params = {},
         .run = ArithmeticMean2, .readsResult = false},
        {.action = "FiltrosAritm3", .menuItem = "fltAritm3", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosMArit", .separatorBefore = {},
         .caption = "Aritmética &3",
         .itemCaption = {}, .hint = "Filtro de la media aritmética 3", .itemHint = {},
         .status = "Filtro de la Media Aritmética 3. Esta operación puede tardar unos minutos...", .params = {},
         .run = ArithmeticMean3, .readsResult = false},
        {.action = "FiltrosAritm4", .menuItem = "fltAritm4", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosMArit", .separatorBefore = {},
         .caption = "Aritmética &4",
         .itemCaption = {}, .hint = {}, .itemHint = {},
         .status = "Filtro de la Media Aritmética 4. Esta operación puede tardar unos minutos...", .params = {},
         .run = ArithmeticMean4, .readsResult = false},
        {.action = "FiltrosAritm5", .menuItem = "fltAritm5", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosMArit", .separatorBefore = {},
         .caption = "Aritmética &5",
         .itemCaption = {}, .hint = "Filtro de la media aritmética 5", .itemHint = {},
         .status = "Filtro de la Media Aritmética 5. Esta operación puede tardar unos minutos...", .params = {},
         .run = ArithmeticMean5, .readsResult = false},
        {.action = "FiltrosAritm6", .menuItem = "fltAritm6", .category = "Filtros",
         .menu = "MenuFiltrosOpciones", .submenu = "MenuFiltrosMArit", .separatorBefore = {},
         .caption = "Aritmética &6",
         .itemCaption = {}, .hint = "Filtro de la media aritmética 6", .itemHint = {},
         .status = "Filtro de la Media Aritmética 6. Esta operación puede tardar unos minutos...", .params = {},
         .run = ArithmeticMean6, .readsResult = false},
        // --- Morfologia ---
        // Each runs on a new window with the element of the context; "Erosion"
        // and "Erosion Final" sit in the sub-submenu "Erosión", and a separator
        // comes before "Apertura". They follow the editor's item "Crear
        // Elemento Estructura" and its separator.
        {.action = "MorfologiaErosion", .menuItem = "Erosion1", .category = "Morfología",
         .menu = "MenuMorfologia", .submenu = "Erosin1", .separatorBefore = {},
         .caption = "Erosion",
         .itemCaption = {}, .hint = {}, .itemHint = {}, .status = "Aplicando Erosión", .params = {},
         .run = ErosionCommand, .needsElement = true, .readsSource = false},
        {.action = "MorfologiaErosionFinal", .menuItem = "ErosionFinal1", .category = "Morfología",
         .menu = "MenuMorfologia", .submenu = "Erosin1", .separatorBefore = {},
         .caption = "Erosion Final", .itemCaption = {}, .hint = {}, .itemHint = {},
         .status = "Aplicando Erosión Final", .params = {}, .run = UltimateErosionCommand, .needsElement = true, .readsSource = false},
        {.action = "MorfologiaDilatacion", .menuItem = "Dilatacion1", .category = "Morfología",
         .menu = "MenuMorfologia", .submenu = {}, .separatorBefore = {},
         .caption = "Dilatacion", .itemCaption = {}, .hint = {}, .itemHint = {}, .status = "Aplicando Dilatación",
         .params = {}, .run = DilationCommand, .needsElement = true, .readsSource = false},
        {.action = "MorfologiaApertura", .menuItem = "Apertura1", .category = "Morfología",
         .menu = "MenuMorfologia", .submenu = {}, .separatorBefore = "N2Morfologia",
         .caption = "Apertura",
         .itemCaption = {}, .hint = {}, .itemHint = {}, .status = "Aplicando Apertura", .params = {},
         .run = OpeningCommand, .needsElement = true, .readsSource = false},
        {.action = "MorfologiaCerradura", .menuItem = "Cerradura1", .category = "Morfología",
         .menu = "MenuMorfologia", .submenu = {}, .separatorBefore = {},
         .caption = "Cerradura",
         .itemCaption = {}, .hint = {}, .itemHint = {}, .status = "Aplicando Cerradura", .params = {},
         .run = ClosingCommand, .needsElement = true, .readsSource = false},
    };
    // clang-format on
    return table;
}

}  // namespace

// The span looks into the function-local static vector of Table(), which is built on the first
// call and not changed afterwards. The view, and pointers to its rows, therefore stay valid until
// static objects are destroyed at program exit. Rows come out in table order: Efectos, Ruidos,
// Igualaciones, Filtros, Morfología.
std::span<const ImageOperation> ImageOperations()
{
    return Table();
}

// Looks a row up by its action name, and by that field alone: "FiltrosMediana" finds the median
// row, while its menu item name "fltMediana" finds nothing. The comparison is exact, including
// case. The caller must test for null before running the row, and does not own what it gets.
const ImageOperation* FindImageOperation(std::string_view action)
{
    // Bound by reference on purpose: a copy of the vector would die on return and leave the
    // returned pointer dangling.
    const auto& table = Table();
    // A linear scan that stops at the first match, so a second row with the same action name could
    // not be reached through this function. Action names have to stay unique when rows are added.
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const ImageOperation& op) { return op.action == action; });
    // The end iterator must not be dereferenced, so an unknown name, the empty one included,
    // becomes a null pointer here. Otherwise &*it turns the iterator into the address of the row
    // inside the static table.
    return it == table.end() ? nullptr : &*it;
}

// Fills both copies with the source pixels without asking which operation will run, so the pair
// suits a row with any combination of flags. The overload that takes the operation avoids the copy
// its row does not need.
WorkingCopies MakeWorkingCopies(const Picture& source)
{
    // The result starts as the source because routines that work in place, such as the morphology
    // commands, take their input from it. The source member starts empty and is filled by the next
    // statement.
    WorkingCopies copies{.result = source, .source = {}};
    copies.source = source;
    return copies;
}

// Prepares only what the row declares it reads. Each row of the table switches off either
// readsSource or readsResult, so one pixel copy is made instead of two. A point effect gets a
// filled result and an empty source; a filter gets a filled source and a result with unset pixels.
// The pair should be run with the same operation it was made for, since another one might read the
// part left empty or unset.
WorkingCopies MakeWorkingCopies(const ImageOperation& op, const Picture& source)
{
    // Both pictures start empty. The source stays so when the row does not read it, and
    // RunOperation later takes that emptiness as the sign that the result holds the input.
    WorkingCopies copies;
    // When the routine does not read the result, only its size is set up and its pixels have no
    // defined value. A row may set readsResult to false only if its routine writes every pixel,
    // borders included, because a skipped one would show whatever the memory held. The size is
    // needed in both cases: RunRoutine takes the progress maximum from the result's height.
    copies.result = op.readsResult ? source : Picture::Uninitialised(source.Width(), source.Height());
    if (op.readsSource)
        copies.source = source;
    // With readsSource false, copies.source is still empty at this point; the routine then
    // receives an empty picture as its source and must not look at it.
    return copies;
}

namespace {

// Runs the routine of `op` reading `source` and writing `result`; the
// histogram, when the row reads one, is that of `pictureOfSource`.
void RunRoutine(const ImageOperation& op, const Picture& source, const Picture& pictureOfSource, Picture& result,
                effectsdata& data, OperationContext& ctx, HistogramResult* histogramCache)
{
    // Declared at function level and not inside the branch below, because data.HistogramRef may
    // point into it until the routine has returned. It stays unused when the caller supplies a
    // cache or a histogram, or when the row needs none.
    HistogramResult local;
    // Taken before the branch can overwrite the pointer. Null means that the caller brought no
    // histogram of its own.
    const GreyHistogram* given = data.HistogramRef;
    // A cache is refreshed on each run that needs a histogram, even if the record already points
    // to one. Without a cache, a histogram brought by the caller is used as it is, together with
    // the LowestCount and LargestCount already in the record, so those three must belong together
    // and to this picture. Only with neither is one computed for this run alone. For
    // "IgualasCubica" with no cache and a null pointer, the local one is filled; for
    // "EfectosNegativo" the whole block is skipped.
    if (op.needsHistogram && (histogramCache || given == nullptr)) {
        // A reference, so that the result is stored in the caller's cache itself and the pointer
        // set below refers to an object that lives on after this call. With a copy, the cache
        // would stay stale and the pointer would dangle.
        HistogramResult& histogram = histogramCache ? *histogramCache : local;
        // Has to come before op.run: pictureOfSource may be the very object the routine writes to,
        // and a histogram taken later would describe changed pixels.
        histogram = ComputeHistogram(pictureOfSource);
        // When a cache is in use this pointer stays in the record after the call. The cache must
        // then outlive the record's use of it, and a later run without a cache will take it as a
        // histogram brought by the caller.
        data.HistogramRef = &histogram.histogram;
        // The two counts are set along with the pointer so that the routine sees three values from
        // the same computation. Unlike the pointer, they are not reset at the end; a later run
        // that finds the pointer null computes all three again.
        data.LowestCount = histogram.lowestCount;
        data.LargestCount = histogram.largestCount;
    }
    // The scale is one unit for each row of the result, so a picture 480 pixels high gives a
    // maximum of 480. The height is known even when the pixels are still unset.
    ctx.progress.SetMaximum(result.Height());
    // Puts the bar back to the start, since the context may have served an earlier run. Nothing
    // here moves it to the end afterwards: advancing it is left to the routine, and the morphology
    // commands do not step it at all.
    ctx.progress.SetPosition(0);
    // The run-only histogram dies with this call, so the record never keeps it.
    struct Forget {
        // A reference to the caller's record, because the destructor has to clear the pointer
        // there and not in a copy.
        effectsdata& data;
        // Holds the address of this call's own histogram, whether or not it was filled. It serves
        // only for comparison and is never dereferenced.
        const GreyHistogram* local;
        // Running this from a destructor covers both ways out of the function, the normal return
        // and an exception thrown by the routine. As the guard is declared after the local
        // histogram it is destroyed first, so the pointer is cleared while its target still
        // exists.
        ~Forget()
        {
            // The comparison limits the reset to the histogram of this call. A pointer to the
            // cache or to a histogram the caller supplied differs from the local address and is
            // kept, so the caller can go on using it.
            if (data.HistogramRef == local)
                data.HistogramRef = nullptr;
        }
    } forget{data, &local.histogram};
    // The routine gets its parameters from data and writes its output to result. Source and result
    // can be the same object here, but only for rows that allow it; for rows that do not read the
    // source, it can be an empty picture.
    op.run(source, result, data, ctx);
}

}  // namespace

// Runs on copies prepared beforehand and leaves the output in copies.result; copies.source is
// passed as constant. When the source copy is empty, the result doubles as the input, so running
// the same pair a second time works on, and measures, the pixels the first run left. A null
// histogramCache means the histogram is either the one in data or one that lasts for this run
// only.
void RunOperation(const ImageOperation& op, WorkingCopies& copies, effectsdata& data, OperationContext& ctx,
                  HistogramResult* histogramCache)
{
    // Without a SourceCopy, ResultCopy still holds the source when the histogram is taken.
    const bool haveSource = !copies.source.Empty() || copies.result.Empty();
    // The routine is given copies.source even if it is empty, while the histogram may come from
    // the other copy. After preparation for "IgualasHistograma" the source is empty and the result
    // is filled, so haveSource is false and the result is measured. With a filled source that one
    // is measured, and if both are empty the choice falls on the empty source.
    RunRoutine(op, copies.source, haveSource ? copies.source : copies.result, copies.result, data, ctx, histogramCache);
}

// Leaves the caller's picture untouched and returns a new one, so an exception in the routine
// costs only the unfinished result. No cache is passed on, so a histogram is computed for the run
// unless data already points to one.
Picture RunOperation(const ImageOperation& op, const Picture& source, effectsdata& data, OperationContext& ctx)
{
    // Follows the same rule as the working copies: pixels are copied only for a routine that reads
    // its result, and the others get a picture of the right size with unset content.
    Picture result = op.readsResult ? source : Picture::Uninitialised(source.Width(), source.Height());
    // The source serves both as the routine's input and as the picture to measure. Passing it
    // costs nothing for a row that does not read it, because it goes by reference, so readsSource
    // need not be checked here.
    RunRoutine(op, source, source, result, data, ctx, nullptr);
    return result;
}

// For a caller that no longer needs its picture: where the row permits, the routine works in the
// source's own storage and no second picture is made. Treat the argument as given up in any case,
// although the branch that falls back to copying does not move from it.
Picture RunOperation(const ImageOperation& op, Picture&& source, effectsdata& data, OperationContext& ctx)
{
    // Two pictures are needed when the routine reads the source and may not overwrite it.
    // "FiltrosPasabajas" does not set resultMayBeSource, so it goes to the copying overload.
    // "FiltrosMediana" sets it and has readsResult false, so it passes, as does "EfectosGrises",
    // which does not read the source. A row that reads both pictures is copied even with
    // resultMayBeSource set. The cast names the overload explicitly and nothing is moved.
    if (op.readsSource && !(op.resultMayBeSource && !op.readsResult))
        return RunOperation(op, static_cast<const Picture&>(source), data, ctx);
    // The histogram is taken from the pixels before the routine changes them.
    Picture result = std::move(source);
    // Past the test above, readsSource can be true only together with resultMayBeSource and
    // without readsResult. In the table these are the median, midpoint, maximum and minimum
    // filters. Their routines receive one object as source and result, so the flag may be set only
    // for a routine that keeps for itself the old pixels it still needs after writing over them.
    if (op.readsSource) {
        // A filter that may write over its own source: one picture, not two.
        RunRoutine(op, result, result, result, data, ctx, nullptr);
        return result;
    }
    // Stands in for the source of a routine that works on the result alone. Handing over an empty
    // picture instead of the result keeps to what such a routine gets from working copies made for
    // its row.
    const Picture none;
    // The result is passed twice, first as the picture to measure and then as the one to change.
    // RunRoutine finishes the histogram before it calls the routine, so an equalisation such as
    // "IgualasLogaritmo" sees the counts of the original pixels while it overwrites them.
    RunRoutine(op, none, result, result, data, ctx, nullptr);
    return result;
}

}  // namespace valto
