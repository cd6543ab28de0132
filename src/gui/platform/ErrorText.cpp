/*
 * Translates the core's finished English error texts for display, by finding the known line each
 * was made from. The line table is turned once into regular expressions, kept in table order; an
 * incoming text is tried against them until one matches, and its captured pieces become the
 * arguments. The line itself and the pieces after the first go through Qt's translation, and the
 * pieces are then put into the translated line. A text that no line matches comes back
 * untranslated. The two tables can also be read by index, as one list.
 */
#include "platform/ErrorText.h"

#include "platform/CoreText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <iterator>
#include <vector>

namespace valto {
namespace {

// Must stay equal to the context written in the QT_TRANSLATE_NOOP entries, as Qt looks a text up
// by context and source together; with another value the lookups would find nothing and return the
// English. The entries repeat it as a literal because lupdate reads the source text and cannot
// follow a constant.
constexpr const char* Context = "valto::ErrorText";

// Whole lines of the core's errors; %1 is the file or input they name.
const char* const Lines[] = {
    // Any input file.
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: no such file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot be read: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: is %2, not %3"),
    // Bitmap files.
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: not a bitmap file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated bitmap header"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: unknown bitmap header of %2 bytes"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: bitmap with more than one plane"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: bitmap of %2 x %3 pixels"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: picture too large, %2 x %3 pixels (at most %4)"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: unsupported bitmap depth of %2 bits"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: run-length encoding of 8 bits in a %2-bit bitmap"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: run-length encoding of 4 bits in a %2-bit bitmap"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: bit-field masks in a %2-bit bitmap"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: unsupported bitmap compression %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: run-length encoded bitmap stored top-down"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated bitmap palette"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated bitmap, %2 of %3 rows"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: not enough memory for a picture of %2 x %3 pixels"),
    // PNG, JPEG and TIFF files; the specific lines before the general ones.
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated PNG file, no IEND chunk"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated PNG file, in a chunk header"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: broken PNG file, a chunk type that is not four letters"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: broken PNG file, chunk %2 of %3 bytes"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated PNG file, chunk %2 ends after the file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: broken PNG file, bad checksum in chunk %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated JPEG file, no end-of-image marker"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: broken JPEG file, no marker at byte %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: broken JPEG file, a misplaced marker at byte %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: broken JPEG file, a segment of %2 bytes"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated TIFF file, in its header"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated TIFF file, its first directory lies after the file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated TIFF file, its first directory ends after the file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated TIFF file, the values of tag %2 lie after the file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated TIFF file, strip %2 of %3 ends after the file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the %2 reader is not installed"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: empty %2 file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: not a %2 file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: broken %2"),
    // Writing files.
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot be written: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot be written, the disk may be full"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "cannot save a picture that has no file name"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "cannot save a structuring element that has no file name"),
    // Structuring-element files.
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: empty file, not a structuring element"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated header, %2 of 4 bytes"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: width %2 is outside 1..30"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: height %2 is outside 1..30"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: origin (%2, %3) is outside the %4 x %5 element"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: truncated, %2 of the %3 bytes of a %4 x %5 element"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: %2 bytes, but a %3 x %4 element takes %5"),
    // A structuring element made in the editor.
    QT_TRANSLATE_NOOP("valto::ErrorText", "structuring element: width %1 is outside 1..30"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "structuring element: height %1 is outside 1..30"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "structuring element: origin (%1, %2) is outside the %3 x %4 element"),
    // Objects.
    QT_TRANSLATE_NOOP("valto::ErrorText", "picture of %1 x %2 pixels: too large to label"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "picture of %1 x %2 pixels: too large to trace"),
    // The patient database.
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: a folder, not a database file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: a link to nothing"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the name is not UTF-8, which the database driver cannot open"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot create the database: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot open the database: %2"),
    // Before the line it is a case of: the first line that matches is taken.
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: not a patient database (it holds the %2 \"%3\", which VALTO does not make)"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: not a patient database (%2)"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot read the table General1: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the search failed: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: a record with the ID \"%2\" is already in the table; nothing was added"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot create the data folder"),
    // The same refusal as the form shows it, without the database's place.
    QT_TRANSLATE_NOOP("valto::ErrorText", "a record with the ID \"%1\" is already in the table; nothing was added"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: %2: a text of %3 characters, the field holds %4; nothing was added"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: Qt's SQLite driver is not available (%2)"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the write-ahead log cannot be used here (journal mode %2)"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot prepare the statements: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot read the database: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot turn on the write-ahead log: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot turn on full synchronisation: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot create the table General1: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot start a transaction: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot commit: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the record \"%2\" cannot be added: %3"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the record \"%2\" cannot be deleted: %3"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the database is damaged: the record \"%2\" holds %3 in its field %4, not 0 or 1"),
    QT_TRANSLATE_NOOP("valto::ErrorText",
                      "%1: the database is damaged: the record \"%2\" holds %3 in its field %4, beyond 32 bits"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the database is damaged: the record \"%2\" holds %3 in its field %4"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the database is damaged: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: a record needs an ID; nothing was added"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: not a field of the table General1"),
    // The patient database on a server.
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot create the table Analyses: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: cannot read the table Analyses: %2"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the analysis of \"%2\" cannot be added: %3"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: the review of \"%2\" cannot be kept: %3"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: Qt's PostgreSQL driver is not available (package libqt6sql6-psql)"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "%1: a value of the wrong kind for this field"),
    // The image analysis; one line in two literals.
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
    QT_TRANSLATE_NOOP("valto::ErrorText",
                      "magnification %1 is not a microscope magnification: the analysis scales cell areas by it, so it "
                      "must be 1 or more (an object window has none; open the image with its scale)"),
    // The guard's last resort.
    QT_TRANSLATE_NOOP("valto::ErrorText", "unknown error"),
};

// Texts that fill a placeholder of a line: kinds of file, and the system's
// reasons as the C library words them.
const char* const Parts[] = {
    QT_TRANSLATE_NOOP("valto::ErrorText", "a folder"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a named pipe"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a device"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a socket"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a special file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a bitmap file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a structuring element file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a file a picture can replace"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "the file is read-only"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "it has no table General1"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "not an SQLite database file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a PNG file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a JPEG file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a TIFF file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "PNG file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "JPEG file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "TIFF file"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "database disk image is malformed"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a record without an ID"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a text"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a fraction"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "bytes"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a number"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "a database file"),
    // What SQLite's schema holds.
    QT_TRANSLATE_NOOP("valto::ErrorText", "table"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "view"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "trigger"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "index"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "Permission denied"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "No such file or directory"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "Not a directory"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "Is a directory"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "Read-only file system"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "No space left on device"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "Disk quota exceeded"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "Too many levels of symbolic links"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "File name too long"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "Input/output error"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "File exists"),
    QT_TRANSLATE_NOOP("valto::ErrorText", "Operation not permitted"),
};

// One entry of Lines with the expression that recognises the texts made from it. ErrorText matches
// with the expression and then translates the source.
struct Pattern {
    // The literal from Lines itself, so it stays valid for the whole run and nothing frees it. It
    // is the key of the translation and must keep its placeholders.
    const char* source;
    // Has one capture group for each placeholder, in the order they stand in the line; a line
    // without placeholders has none.
    QRegularExpression match;
};

// The line patterns as anchored expressions, a placeholder matching any text.
const std::vector<Pattern>& Patterns()
{
    // Built at the first call and kept, so later errors pay only for the matching. Initialisation
    // of a local static is thread-safe in C++. The order of Lines is preserved, and ErrorText
    // depends on it.
    static const std::vector<Pattern> patterns = [] {
        // Accepts the same placeholders as Substitute, one digit from 1 to 9, so a line can hold
        // at most nine different ones.
        static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
        std::vector<Pattern> made;
        for (const char* line : Lines) {
            const QString source = QString::fromUtf8(line);
            // Anchored at both ends, since the whole text has to fit: a line's words found
            // somewhere inside a longer message are not enough.
            QString expression = QStringLiteral("^");
            // The end of the last placeholder handled, where the next piece of fixed text begins.
            qsizetype at = 0;
            // For "%1: is %2, not %3" the placeholders start at 0, 7 and 15, and the fixed pieces
            // between them are ": is " and ", not ". The piece before the first one is empty and
            // adds nothing.
            for (auto it = placeholder.globalMatch(source); it.hasNext();) {
                const QRegularExpressionMatch found = it.next();
                // Fixed text is escaped because the lines hold characters with a meaning in
                // expressions: the dots of "1..30" must match dots only, and the brackets of "(%2,
                // %3)" must not open a group, which would shift the numbers of the captures.
                expression += QRegularExpression::escape(source.mid(at, found.capturedStart() - at));
                // The digit is not looked at: group 1 is the first placeholder from the left. A
                // line in the table must therefore number its placeholders from left to right,
                // though its translation may put them in another order. At least one character is
                // needed, so ": no such file" with an empty name matches no line through this
                // group.
                expression += QStringLiteral("(.+)");
                at = found.capturedEnd();
            }
            // Adds what follows the last placeholder. In a line without any, such as "unknown
            // error", the position is still 0 and this is the whole line.
            expression += QRegularExpression::escape(source.mid(at)) + QStringLiteral("$");
            // The option lets a placeholder run over line breaks, so a reason of several lines,
            // such as one from a database driver, is still captured whole.
            made.push_back({line, QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption)});
        }
        return made;
    }();
    return patterns;
}

// Puts each argument in the place of its %N in one pass, so that a file
// name holding "%2" stays as it is.
QString Substitute(const QString& translated, const QStringList& arguments)
{
    // Arguments are appended to the result and never scanned again. With "%1: cannot be read: %2"
    // and a file named "a%2.bmp", replacing one number after the other would put the reason into
    // the name as well.
    QString result;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        const QChar c = translated[i];
        // The length is tested before the next character is read, so a "%" at the very end is
        // copied as it is. So is "%0", while "%10" is read as "%1" followed by a 0.
        if (c == QLatin1Char('%') && i + 1 < translated.size() && translated[i + 1] >= QLatin1Char('1') &&
            translated[i + 1] <= QLatin1Char('9')) {
            // Placeholders count from 1 and the list from 0, so "%3" takes arguments[2].
            const qsizetype n = translated[i + 1].digitValue() - 1;
            // A number beyond the list leaves the placeholder visible in the text instead of
            // reading past the end.
            if (n < arguments.size()) {
                result += arguments[n];
                // Skips the digit; the loop's own step then passes the percent sign's place.
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

}  // namespace

// For "x: is a folder, not a bitmap file" the line "%1: is %2, not %3" matches and gives "x", "a
// folder" and "a bitmap file". The last two are entries of Parts and are translated on their own,
// then all three go into the translated line.
QString ErrorText(std::string_view text)
{
    // Also the result when nothing matches, so it is kept unchanged through the loop.
    QString line = ToQString(text);
    for (const Pattern& pattern : Patterns()) {
        // The first match wins, so a specific line has to stand before a general one. "x.png:
        // broken PNG file, bad checksum in chunk IDAT" also fits "%1: broken %2", but there the
        // second piece would be a long text that Parts does not hold, and it would stay English.
        const QRegularExpressionMatch found = pattern.match.match(line);
        if (!found.hasMatch())
            continue;
        // Argument 0 stands for %1. For a line without placeholders the first capture is empty,
        // and the one empty argument is never used.
        QStringList arguments;
        // %1 is the name or a number, never a text of the table.
        arguments << found.captured(1);
        // lastCapturedIndex() is the number of the last group, hence the "<=". A piece without a
        // translation, such as the number 31, comes back from translate() as it was. The temporary
        // UTF-8 bytes live until the end of the statement, long enough for the call.
        for (int i = 2; i <= found.lastCapturedIndex(); ++i)
            arguments << QCoreApplication::translate(Context, found.captured(i).toUtf8().constData());
        // The line is translated with its placeholders still in it, because the translation is
        // stored under that form; the arguments go in afterwards.
        return Substitute(QCoreApplication::translate(Context, pattern.source), arguments);
    }
    // An unknown text is shown in the core's own words, so a new error that is not yet in Lines
    // still reaches the user in full.
    return line;
}

// Counts both tables together and so gives the upper limit for the index of ErrorPattern; new
// entries in either table are counted without a change here.
int ErrorPatternCount()
{
    return static_cast<int>(std::size(Lines) + std::size(Parts));
}

// Numbers the lines first and the parts after them: the first index past the lines gives "a
// folder", the first entry of Parts. The caller must keep the index from 0 to ErrorPatternCount()
// - 1, as it is used without a test. The pointer returned is to a literal and must not be freed.
const char* ErrorPattern(int index)
{
    const auto lines = static_cast<int>(std::size(Lines));
    return index < lines ? Lines[index] : Parts[index - lines];
}

}  // namespace valto
