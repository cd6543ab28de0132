/*
 * Turns the program's arguments into a CommandLine value without printing or opening anything
 * itself. The list is cut at the first "--"; the part before it is searched for help and version,
 * then read again for unknown options and files, and the part after it is added as files unread.
 */
#include "app/CommandLine.h"

namespace valto {
namespace {

const char* const HelpText = "Uso: valto [OPCIÓN] [ARCHIVO...]\n"
                             "VALTO, prediagnóstico de anemias a partir de imágenes de frotis de sangre.\n"
                             "\n"
                             "Abre cada ARCHIVO de imagen (BMP, PNG, JPEG o TIFF) en una ventana propia,\n"
                             "preguntando antes el aumento del microscopio con que se tomó.\n"
                             "\n"
                             "  -h, --help     muestra esta ayuda y termina\n"
                             "  -v, --version  muestra la versión y termina\n"
                             "  --             lo que sigue son archivos, aunque empiecen por \"-\"\n"
                             "\n"
                             "Las órdenes sin ventana están en valto-cli (valto-cli --help).\n";

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    // A lone "-" has size 1 and so counts as a file name.
    const auto isOption = [](const QString& argument) {
        return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
    };
    // For "a.bmp -- -b.png" end is 1: options holds a.bmp, and -b.png goes straight to the files.
    // A "--help" after the "--" is a file too.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    const QStringList options = end < 0 ? arguments : arguments.first(end);
    // Help and version win over everything else, so that they answer even
    // beside an option the window system takes for itself ("-platform").
    for (const QString& argument : options) {
        if (argument == QStringLiteral("-h") || argument == QStringLiteral("--help"))
            return {CommandLine::Kind::Help, {}, QString::fromUtf8(HelpText)};
        if (argument == QStringLiteral("-v") || argument == QStringLiteral("--version"))
            return {CommandLine::Kind::Version, {}, QStringLiteral("valto " VALTO_VERSION "\n")};
    }
    CommandLine line;
    for (const QString& argument : options) {
        // The first unknown option ends the parse, and the files gathered so far are dropped with
        // line.
        if (isOption(argument))
            return {CommandLine::Kind::Error,
                    {},
                    QStringLiteral("valto: opción desconocida %1 (valto --help muestra las opciones)\n").arg(argument)};
        line.files << argument;
    }
    // With "--" as the last argument mid() gives an empty list, and nothing is added.
    if (end >= 0)
        line.files << arguments.mid(end + 1);
    return line;
}

}  // namespace valto
