/*
 * Turns structuring elements into their byte form and back, and finds the predesigned ones on
 * disk. Reading from a path, decoding bytes in memory and loading a predesigned element all end in
 * the same private decoder, which checks the header before it touches a cell and throws on the
 * first fault. The predesigned lookup walks a list of folders, by default the start-up folder and
 * then the installed one; both paths are worked out once and kept for the life of the process.
 */
#include "morphology/ElementFile.h"

#include "frame/Error.h"
#include "frame/InputFile.h"
#include "imaging/BitmapFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace valto {
namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& reason)
{
    throw Error(name + ": " + reason);
}

std::string Name(int which, int magnification)
{
    const char* suffix = magnification == 1260 ? "X1260" : (magnification == 2000 ? "X2000" : "X800");
    return "EE" + std::to_string(which) + "_" + suffix + ".ee";
}

// Captured before main runs, so that nothing the program does later changes it.
[[maybe_unused]] const std::string& startupFolderAtLoad = StartupFolder();

// `size` is the length of the whole file, of which `bytes` holds the start
// (all of it when the file is no longer than the largest element).
StructuringElement Decode(std::span<const std::uint8_t> bytes, std::uint64_t size, const std::string& name)
{
    // The size checks come first because the four header bytes may be indexed only once they are
    // known to exist.
    if (size == 0)
        Fail(name, "empty file, not a structuring element");
    if (size < 4)
        Fail(name, "truncated header, " + std::to_string(size) + " of 4 bytes");
    const int width = bytes[0];
    const int height = bytes[1];
    const int originX = bytes[2];
    const int originY = bytes[3];
    if (width < 1 || width > StructuringElement::Capacity)
        Fail(name, "width " + std::to_string(width) + " is outside 1..30");
    if (height < 1 || height > StructuringElement::Capacity)
        Fail(name, "height " + std::to_string(height) + " is outside 1..30");
    // The origin bytes are unsigned, so only the upper bounds need a test. In a 3 x 3 element, 2
    // is the last valid origin column and 3 is refused.
    if (originX >= width || originY >= height)
        Fail(name, "origin (" + std::to_string(originX) + ", " + std::to_string(originY) + ") is outside the " +
                       std::to_string(width) + " x " + std::to_string(height) + " element");
    // At most 4 + 30 x 30 = 904, since both sides have passed their range check; a 3 x 3 element
    // gives 13.
    const std::size_t expected = 4 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (size < expected)
        Fail(name, "truncated, " + std::to_string(size) + " of the " + std::to_string(expected) + " bytes of a " +
                       std::to_string(width) + " x " + std::to_string(height) + " element");
    // Past this check `size` equals `expected`, so `bytes` holds the whole file and the loop below
    // cannot index beyond it.
    if (size > expected)
        Fail(name, std::to_string(size) + " bytes, but a " + std::to_string(width) + " x " + std::to_string(height) +
                       " element takes " + std::to_string(expected));
    StructuringElement element(width, height, originX, originY);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            element.SetCell(
                c, r,
                bytes[4 + static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)]);
    return element;
}

}  // namespace

StructuringElement DecodeElement(std::span<const std::uint8_t> bytes, const std::string& name)
{
    return Decode(bytes, bytes.size(), name);
}

std::vector<std::uint8_t> EncodeElement(const StructuringElement& element)
{
    // The order width, height, origin column, origin row must match the indexes Decode reads.
    std::vector<std::uint8_t> bytes = {
        static_cast<std::uint8_t>(element.Width()), static_cast<std::uint8_t>(element.Height()),
        static_cast<std::uint8_t>(element.OriginX()), static_cast<std::uint8_t>(element.OriginY())};
    for (int r = 0; r < element.Height(); ++r)
        for (int c = 0; c < element.Width(); ++c)
            bytes.push_back(element.Cell(c, r));
    return bytes;
}

StructuringElement ReadElementFile(const std::string& path)
{
    // Only a regular file is read: a named pipe or a device is refused at once.
    const InputFile file(path, "a structuring element file");
    // No element takes more than 4 + 30 x 30 bytes: a longer file is refused
    // by its size alone and never read whole. The size the file system gives
    // is not trusted for a short file (files of /proc say 0).
    constexpr auto largest = static_cast<std::size_t>(4 + StructuringElement::Capacity * StructuringElement::Capacity);
    // One byte more than the largest element, so that a read of 905 bytes shows the file is too
    // long.
    std::vector<std::uint8_t> bytes(largest + 1);
    const std::size_t read = file.Read(0, bytes.data(), bytes.size());
    // For an overlong file the reported size serves the error text, but never less than what was
    // read, so Decode still refuses it. Otherwise the count of bytes read is the size.
    const std::uint64_t size = read > largest ? std::max<std::uint64_t>(file.Size(), read) : read;
    // Drops the probing byte; `size` still tells Decode the full length.
    bytes.resize(std::min(read, largest));
    return Decode(bytes, size, file.Name());
}

void WriteElementFile(const std::string& path, const StructuringElement& element)
{
    if (path.empty())
        throw Error("cannot save a structuring element that has no file name");
    WriteFileAtomically(path, EncodeElement(element));
}

const std::string& StartupFolder()
{
    // A function-local static is set on the first call, so the load-time reference above works
    // whatever the order in which globals are initialised.
    static const std::string folder = [] {
        std::error_code ec;
        const std::filesystem::path current = std::filesystem::current_path(ec);
        // The fallback is relative: it means whichever folder is current when a path built on it
        // is opened.
        return ec ? std::string(".") : current.string();
    }();
    return folder;
}

std::string MergingElementName(int magnification)
{
    return Name(1, magnification);
}

std::string SeparatingElementName(int magnification)
{
    return Name(2, magnification);
}

const std::string& InstalledElementFolder()
{
    static const std::string folder = [] {
        std::error_code ec;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        // The empty string marks an unknown folder, and PredesignedElementFolders tests for it.
        if (ec || program.empty())
            return std::string();
        return (program.parent_path() / VALTO_DATA_FROM_BIN / "ee").lexically_normal().string();
    }();
    return folder;
}

std::vector<std::string> PredesignedElementFolders()
{
    std::vector<std::string> folders{StartupFolder()};
    // Keeps the same folder from being searched twice; the comparison is of text only.
    if (!InstalledElementFolder().empty() && InstalledElementFolder() != StartupFolder())
        folders.push_back(InstalledElementFolder());
    return folders;
}

bool LoadPredesignedElement(const std::string& name, StructuringElement& element, MessageSink& messages,
                            std::span<const std::string> folders)
{
    for (const std::string& folder : folders) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        std::vector<std::uint8_t> bytes;
        try {
            // A path that is not a regular file opens as no file at all.
            const InputFile file(path, "a structuring element file");
            bytes = file.ReadAll();
        } catch (const Error&) {
            // A failure to open or to read moves on to the next folder without a message.
            continue;
        }
        // Decoding stays outside the try block, so a malformed file throws to the caller instead
        // of falling through to a later folder. The assignment happens only after decoding
        // succeeds, so `element` is unchanged by a throw.
        element = DecodeElement(bytes, PrintableName(path));
        return true;
    }
    // Shown once, after the last folder has failed, and also when `folders` is empty.
    messages.Show("Error", MissingElementText, MessageIcon::None);
    return false;
}

bool LoadPredesignedElement(const std::string& name, StructuringElement& element, MessageSink& messages,
                            const std::string& folder)
{
    return LoadPredesignedElement(name, element, messages, std::span<const std::string>(&folder, 1));
}

bool LoadPredesignedElement(const std::string& name, StructuringElement& element, MessageSink& messages)
{
    // The temporary vector lives until the call returns, so the span over it stays valid
    // throughout.
    return LoadPredesignedElement(name, element, messages, PredesignedElementFolders());
}

}  // namespace valto
