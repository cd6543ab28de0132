#pragma once

#include "frame/MessageSink.h"
#include "morphology/StructuringElement.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace valto {

// Structuring-element files (".EE", "Elemento Estructura"): the bytes W, H,
// ox, oy, then the W x H cell values row by row (cell (c, r) at offset
// 4 + r x W + c), nothing else. The 3 x 3 all-black element centred at
// (1, 1) is the 13 bytes 3, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.

// Decodes the bytes of an element file; `name` is what error texts call it.
// An empty file, a file shorter than its header, a W or H outside 1..30, an
// origin outside the element, or a file shorter or longer than 4 + W x H
// bytes throws valto::Error with one line naming the file and the fault
// ("x.EE: width 40 is outside 1..30"). The origin cell reads as 0 whatever
// the file holds there.
StructuringElement DecodeElement(std::span<const std::uint8_t> bytes, const std::string& name);

// The 4 + W x H bytes of an element.
std::vector<std::uint8_t> EncodeElement(const StructuringElement& element);

// Reads the element file at `path`; a file that cannot be read throws as
// DecodeElement does. The caller's element is only replaced by a good one.
StructuringElement ReadElementFile(const std::string& path);

// Writes the element file at `path`, whole or not at all.
void WriteElementFile(const std::string& path, const StructuringElement& element);

// The folder that was current when the program started, where the
// predesigned element files are looked up first.
const std::string& StartupFolder();

// Where an installed program keeps the predesigned element files:
// share/valto/ee beside the bin folder the running program lies in
// (/usr/share/valto/ee for /usr/bin/valto); empty when the program's own
// path cannot be told.
const std::string& InstalledElementFolder();

// The folders the predesigned element files are looked up in, in this
// order: the start-up folder, then the installed program's folder (when
// there is one), so that a program started anywhere finds the elements it
// was installed with, and elements in the start-up folder take precedence.
std::vector<std::string> PredesignedElementFolders();

// The text of the message box of a predesigned element that cannot be
// opened (title "Error"): it ends with its colon and names no file.
inline constexpr const char* MissingElementText = "No se encontro el Elemento Estructura Prediseñado:";

// The predesigned elements of an image of the given magnification: the
// "EE1_" element dilates the nucleoli of one cell into one object, the
// "EE2_" element separates them again by ultimate erosion. 1260 and 2000
// have elements of their own; every other magnification uses those for 800.
// MergingElementName(1260) is "EE1_X1260.ee"; SeparatingElementName(1000) is "EE2_X800.ee".
std::string MergingElementName(int magnification);
std::string SeparatingElementName(int magnification);

// Loads the predesigned element file `name` from the first of `folders`
// that holds it into `element`. When no folder has a file of that name that
// can be opened, "No se encontro el Elemento Estructura Prediseñado:"
// (title "Error", no icon) goes to `messages`, the element stays as it was
// and the result is false; the caller goes on with it. A file that opens
// but is malformed throws as DecodeElement does, since a broken
// installation must not pass for a count.
bool LoadPredesignedElement(const std::string& name, StructuringElement& element, MessageSink& messages,
                            std::span<const std::string> folders);
// The same with the one folder `folder`.
bool LoadPredesignedElement(const std::string& name, StructuringElement& element, MessageSink& messages,
                            const std::string& folder);
// The same with PredesignedElementFolders().
bool LoadPredesignedElement(const std::string& name, StructuringElement& element, MessageSink& messages);

}  // namespace valto
