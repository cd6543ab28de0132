#pragma once

#include <QString>

#include <string_view>

namespace valto {

// The text of a failure as the desktop shows it, in the language of the
// installed translation. The core's errors are English one-liners that
// valto-cli prints as they are ("x.bmp: truncated bitmap, 26 of 480
// rows"); each kind of line is one row of a table of English patterns here,
// whose placeholders take the file name, the numbers and the reasons. A
// line is translated as the first pattern it matches, and every placeholder
// that is itself a text of the table (a kind of file, a system's reason
// such as "Permission denied") is translated as well:
// "x.bmp: truncated bitmap, 26 of 480 rows" reads "x.bmp: mapa de bits
// incompleto, 26 de 480 filas". A line no pattern matches, or a run
// without the translation, shows as it is.
QString ErrorText(std::string_view text);

// The patterns and texts of the table, in their English source form.
int ErrorPatternCount();
const char* ErrorPattern(int index);

}  // namespace valto
