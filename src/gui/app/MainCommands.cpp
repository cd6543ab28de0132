/*
 * Declares the main window's menus, submenus, actions and tool bar as one constant table and hands
 * it out in two ways: whole, or as the names belonging to one switching group. A row carries its
 * texts, its starting state, the groups that later enable or show it, and a plain function pointer
 * to run. Commands that are methods of the window reach that pointer type through a small template
 * adapter, while the other subsystems supply free functions that take the window. Rows refer to
 * each other by name, so renaming one means changing each `menu` or `action` field that repeats
 * the name.
 */
#include "app/MainCommands.h"

#include "analysis/AnalysisCommands.h"
#include "app/Main.h"
#include "histogram/HistogramCommands.h"
#include "history/HistoryCommands.h"
#include "morphology/MorphologyMenuCommands.h"
#include "prediagnosis/PrediagnosisCommands.h"
#include "segmentation/RecognitionCommands.h"

#include <algorithm>

namespace valto {
namespace {

using enum CommandItem;
using enum CommandGroup;

// The shell's own commands are members of the main window.
template <void (TVALTOMain::*Command)()>
void Member(TVALTOMain& main)
{
    (main.*Command)();
}

// One row an item, laid out as a table.
// clang-format off
const MainCommand Table[] = {
    // --- "&Archivo" ---
    {.item = Menu, .name = "MenuArchivo", .caption = "&Archivo"},
    {.name = "ArchivoAbririmagen", .menu = "MenuArchivo", .category = "Archivo", .caption = "&Abrir imagen...",
     .hint = "Abrir una imagen", .shortcut = "Ctrl+A", .icon = QStyle::SP_DialogOpenButton,
     .run = Member<&TVALTOMain::ArchivoAbririmagenExecute>},
    {.name = "ArchivoGuardarimagen", .menu = "MenuArchivo", .category = "Archivo", .caption = "&Guardar imagen",
     .hint = "Guardar imagen", .shortcut = "Ctrl+G", .startEnabled = false, .enabledWith = ImageCommands,
     .icon = QStyle::SP_DialogSaveButton, .run = Member<&TVALTOMain::ArchivoGuardarimagenExecute>},
    {.name = "ArchivoGuardarimagencomo", .menu = "MenuArchivo", .category = "Archivo",
     .caption = "G&uardar imagen como...", .hint = "Guardar imagen como...", .startEnabled = false,
     .enabledWith = ImageCommands, .run = Member<&TVALTOMain::ArchivoGuardarimagencomoExecute>},
    {.name = "ArchivoCerrarimagen", .menu = "MenuArchivo", .category = "Archivo", .caption = "&Cerrar imagen",
     .hint = "Cerrar la imagen", .shortcut = "Ctrl+F4", .startEnabled = false, .enabledWith = ImageCommands,
     .icon = QStyle::SP_DialogDiscardButton, .run = Member<&TVALTOMain::ArchivoCerrarimagenExecute>},
    {.item = Separator, .name = "N1Archivo", .menu = "MenuArchivo"},
    // The item shows what the switch will do; the action's own caption is "Opciones Avanzadas".
    {.name = "PWOptions", .menu = "MenuArchivo", .category = "Archivo", .caption = "Activar Opciones Avanzadas",
     .actionCaption = "Opciones Avanzadas", .run = Member<&TVALTOMain::PWOptionsExecute>},
    {.item = Separator, .name = "N4", .menu = "MenuArchivo"},
    {.name = "ArchivoSalir", .menu = "MenuArchivo", .category = "Archivo", .caption = "&Salir", .hint = "Salir",
     .shortcut = "Ctrl+S", .icon = QStyle::SP_DialogCloseButton, .run = Member<&TVALTOMain::ArchivoSalirExecute>},

    // --- "&Opciones" ---
    {.item = Menu, .name = "MenuOpciones", .caption = "&Opciones"},
    {.name = "OpcionesHistorial", .menu = "MenuOpciones", .category = "Opciones", .caption = "&Historial Clinico",
     .hint = "Historial clìnico", .shortcut = "Ctrl+H", .icon = QStyle::SP_FileDialogContentsView,
     .run = OpcionesHistorialExecute},
    {.name = "OpcionesBaseDatos", .menu = "MenuOpciones", .category = "Opciones",
     .caption = "&Base de datos de pacientes...",
     .hint = "Guarda los historiales en un archivo de este equipo o en el servidor de la clínica",
     .run = OpcionesBaseDatosExecute},
    // Ctrl+F4 is also declared here and for "Cerrar His&tograma"; it reaches
    // "&Cerrar imagen", the one command of the three a user closes most.
    {.name = "OpcionesPredPasoaPaso", .menu = "MenuOpciones", .category = "Opciones",
     .caption = "Prediagnostico Paso a Paso", .hint = "Cierra el historial", .icon = QStyle::SP_MediaPlay,
     .run = PrediagnosticoClick},
    {.item = Separator, .name = "N3Opciones", .menu = "MenuOpciones"},
    {.item = Menu, .name = "OpcionesHistogram", .menu = "MenuOpciones", .caption = "Histo&grama",
     .startEnabled = false, .startVisible = false, .enabledWith = ImageCommands, .shownWith = AdvancedMenus},
    {.name = "OpcionesHistograma", .menu = "OpcionesHistogram", .category = "Histograma",
     .caption = "&Ver histograma", .hint = "Muestra el histograma de la imagen", .shortcut = "Ctrl+M",
     .startVisible = false, .shownWith = AdvancedMenus, .icon = QStyle::SP_FileDialogDetailedView,
     .run = OpcionesHistogramaExecute},
    {.name = "OpcionesCierraHisto", .menu = "OpcionesHistogram", .category = "Histograma",
     .caption = "Cerrar His&tograma", .hint = "Cierra el histograma", .startVisible = false,
     .shownWith = AdvancedMenus, .icon = QStyle::SP_DialogNoButton, .run = OpcionesCierraHistoExecute},
    {.name = "OpcionesFltHisto", .menu = "OpcionesHistogram", .category = "Histograma",
     .caption = "Filtra el Histograma &1", .hint = "Filtra el histograma de la imagen",
     .run = OpcionesFltHistoExecute},
    {.name = "OpcionesFltHisto2", .menu = "OpcionesHistogram", .category = "Histograma",
     .caption = "Filtra el Histograma &2", .hint = "2da implementacion para filtrar el histograma",
     .run = OpcionesFltHisto2Execute},
    {.item = Separator, .name = "N5Opciones", .menu = "MenuOpciones", .startVisible = false},
    // The image commands fill these five menus.
    {.item = Menu, .name = "MenuEfectosOpciones", .menu = "MenuOpciones", .caption = "&Efectos",
     .startEnabled = false, .startVisible = false, .enabledWith = ImageCommands, .shownWith = AdvancedMenus},
    {.item = Menu, .name = "MenuIgualasOpciones", .menu = "MenuOpciones", .caption = "&Igualaciones",
     .startEnabled = false, .startVisible = false, .enabledWith = ImageCommands, .shownWith = AdvancedMenus},
    {.item = Menu, .name = "MenuRuidosOpciones", .menu = "MenuOpciones", .caption = "&Ruidos",
     .startEnabled = false, .startVisible = false, .enabledWith = ImageCommands, .shownWith = AdvancedMenus},
    {.item = Menu, .name = "MenuFiltrosOpciones", .menu = "MenuOpciones", .caption = "&Filtros",
     .startEnabled = false, .startVisible = false, .enabledWith = ImageCommands, .shownWith = AdvancedMenus},
    {.item = ImageSubmenu, .name = "MenuFiltrosPunto", .menu = "MenuFiltrosOpciones", .caption = "&Punto",
     .hint = "Filtros de punto"},
    {.item = ImageSubmenu, .name = "MenuFiltrosMArit", .menu = "MenuFiltrosOpciones",
     .caption = "Media &Aritmética"},
    // "Morfologia" stays enabled once an image has been opened: its editor works without an image.
    {.item = Menu, .name = "MenuMorfologia", .menu = "MenuOpciones", .caption = "Morfologia",
     .startEnabled = false, .startVisible = false, .enabledWith = ImageCommandsOnce, .shownWith = AdvancedMenus},
    {.name = "MorfologiaCreaEE", .menu = "MenuMorfologia", .category = "Morfología",
     .caption = "Crear Elemento Estructura", .run = MorfologiaCreaEEExecute},
    {.item = Separator, .name = "N1Morfologia", .menu = "MenuMorfologia"},
    {.item = ImageSubmenu, .name = "Erosin1", .menu = "MenuMorfologia", .caption = "Erosión"},
    {.item = Separator, .name = "N6Opciones", .menu = "MenuOpciones", .startVisible = false},
    // A Qt menu item is its action, so these actions carry the items'
    // captions; their own captions are kept beside them.
    {.name = "OpcionesBinariza", .menu = "MenuOpciones", .category = "Opciones",
     .caption = "&Binarizacion de los objetos",
     .hint = "Binarizado de los objetos de la imagen por reconocimiento de formas",
     .actionCaption = "&Binarizacion por reconocimiento", .startVisible = false, .shownWith = AdvancedMenus,
     .run = OpcionesBinarizaExecute},
    {.name = "OpcionesEtiqueta", .menu = "MenuOpciones", .category = "Opciones",
     .caption = "&Etiquetado de los objetos",
     .hint = "Etiquetado de los objetos de la imagen por reconocimiento de formas",
     .actionCaption = "&Etiquetado por reconocimiento", .startVisible = false, .shownWith = AdvancedMenus,
     .run = OpcionesEtiquetaExecute},
    {.name = "OpcionesContornos", .menu = "MenuOpciones", .category = "Opciones",
     .caption = "&Contornos de los objetos", .hint = "Detecta los contornos de los objetos de la imagen",
     .actionCaption = "&Contornos por reconocimiento", .startVisible = false, .shownWith = AdvancedMenus,
     .run = OpcionesContornosExecute},
    {.item = Separator, .name = "N3", .menu = "MenuOpciones", .startVisible = false},
    {.name = "OpcionesNumNucleos", .menu = "MenuOpciones", .category = "Opciones", .caption = "Numero de Nucleos",
     .startVisible = false, .shownWith = AdvancedMenus, .run = OpcionesNumNucleosExecute},
    {.name = "OpcionesPatrons", .menu = "MenuOpciones", .category = "Opciones", .caption = "&Análisis de Imagen",
     .hint = "Detecta los patrones relevantes de la imagen", .run = OpcionesPatronsExecute},

    // --- "&Ventana" ---
    {.item = Menu, .name = "MenuVentana", .caption = "&Ventana"},
    {.name = "VentanaMosaico", .menu = "MenuVentana", .category = "Ventana", .caption = "&Mosaico",
     .hint = "Acomoda las ventanas en mosaico", .startEnabled = false, .enabledWith = ImageCommands,
     .run = Member<&TVALTOMain::VentanaMosaicoExecute>},
    {.name = "VentanaCascada", .menu = "MenuVentana", .category = "Ventana", .caption = "&Cascada",
     .hint = "Acomoda las ventanas en cascada", .startEnabled = false, .enabledWith = ImageCommands,
     .run = Member<&TVALTOMain::VentanaCascadaExecute>},
    {.name = "VentanaArreglaIconos", .menu = "MenuVentana", .category = "Ventana", .caption = "&Arregla iconos",
     .hint = "Arregla los iconos", .startEnabled = false, .enabledWith = ImageCommands,
     .run = Member<&TVALTOMain::VentanaArreglaIconosExecute>},

    // --- "A&yuda" ---
    {.item = Menu, .name = "MenuAyuda", .caption = "A&yuda"},
    // The user manual; F1 inside a dialog or form opens that one's page.
    {.name = "AyudaContenido", .menu = "MenuAyuda", .category = "Ayuda", .caption = "&Contenido",
     .hint = "Contenido", .shortcut = "F1", .icon = QStyle::SP_MessageBoxQuestion,
     .run = Member<&TVALTOMain::AyudaContenidoExecute>},
    {.name = "AyudaIndice", .menu = "MenuAyuda", .category = "Ayuda", .caption = "&Indice", .hint = "Indice",
     .run = Member<&TVALTOMain::AyudaIndiceExecute>},
    {.item = Separator, .name = "N2Ayuda", .menu = "MenuAyuda"},
    {.name = "AyudaAcercade", .menu = "MenuAyuda", .category = "Ayuda", .caption = "&Acerca de...",
     .hint = "Acerca de", .shortcut = "Ctrl+Alt+A", .run = Member<&TVALTOMain::AyudaAcercadeExecute>},

    // --- the tool bar, left to right ---
    // The wizard's button is bound to an action of its own, in no menu.
    {.name = "Prediagnostico", .caption = "Prediagnostico", .hint = "Prediagnostico Paso a Paso",
     .icon = QStyle::SP_MediaSeekForward, .run = PrediagnosticoClick},
    {.item = ToolButton, .name = "ToolButton1", .action = "ArchivoSalir"},
    {.item = ToolButton, .name = "ToolButton2", .action = "ArchivoAbririmagen"},
    {.item = ToolButton, .name = "ToolButton3", .action = "ArchivoGuardarimagen"},
    {.item = ToolButton, .name = "ToolButton4", .action = "ArchivoCerrarimagen"},
    {.item = ToolSeparator},
    {.item = ToolSeparator},
    {.item = ToolButton, .name = "ToolButton14", .action = "OpcionesHistograma"},
    {.item = ToolButton, .name = "ToolButton15", .action = "OpcionesCierraHisto"},
    {.item = ToolSeparator},
    {.item = ToolButton, .name = "ToolButton10", .action = "OpcionesHistorial"},
    {.item = ToolButton, .name = "Prediagnostico", .action = "Prediagnostico"},
    {.item = ToolSeparator},
    {.item = ToolButton, .name = "ToolButton12", .action = "AyudaContenido"},
};
// clang-format on

}  // namespace

// The span views the table itself, so no row is copied and it stays valid for the whole run. The
// order of the rows carries meaning: each menu stands before the rows that name it in `menu`, and
// each tool button after the action it shows, so one forward pass finds its targets already met. A
// new row has to keep to that. A name alone does not identify a row: "Prediagnostico" names both
// an action and the tool button showing it, and the tool-bar separators have an empty name, so
// `item` has to be looked at as well.
std::span<const MainCommand> MainCommands()
{
    // The array converts to a span that takes its length from the array's type, so adding or
    // removing a row needs no count to be updated. The table has internal linkage, which makes
    // this function the way for other source files to reach whole rows. They get them as const:
    // the current enabled or visible state of an item can't be written back here, and
    // `startEnabled` and `startVisible` go on describing the start only.
    return Table;
}

// The result mixes kinds of item: for ImageCommands it holds actions such as
// "ArchivoGuardarimagen" beside menus such as "OpcionesHistogram", so a caller has to look a name
// up among both. It doesn't say whether a name came from `enabledWith` or `shownWith`; the caller
// has to know that from the group. In the table, ImageCommands and ImageCommandsOnce occur only in
// `enabledWith`, and AdvancedMenus only in `shownWith`. None is the default of both fields, not a
// group to ask for: it would match each row that leaves at least one of them unset, tool-bar
// separators with empty names included.
std::vector<std::string_view> GroupMembers(CommandGroup group)
{
    // The vector owns its list but not the characters: each element views a string literal of the
    // table, so the names stay valid after the vector is gone. It starts empty and remains so for
    // a group that no row mentions, which a caller can loop over without a special case.
    std::vector<std::string_view> names;
    // The two fields are tested with "or" because a row can belong to two groups at once.
    // "OpcionesHistogram" has `enabledWith` ImageCommands and `shownWith` AdvancedMenus, so it
    // turns up in the list of either group, and opening an image and switching the advanced menus
    // can act on it separately. One row adds its name at most once per call, even if both fields
    // held the same group. For ImageCommandsOnce the loop passes over the whole table and keeps
    // just "MenuMorfologia"; that row is absent from the ImageCommands list, which is what keeps
    // it out of the group that gets disabled again.
    for (const MainCommand& row : Table)
        if (row.enabledWith == group || row.shownWith == group)
            names.push_back(row.name);
    // The names come out in table order, so for ImageCommands "ArchivoGuardarimagen" is first and
    // "VentanaArreglaIconos" last. The list is built anew by a full scan on each call and nothing
    // is cached, so a row that gains or loses a group in the table needs no second list kept in
    // step. The image commands declared in the core's own table are not among the names; only the
    // menus they fill are.
    return names;
}

}  // namespace valto
