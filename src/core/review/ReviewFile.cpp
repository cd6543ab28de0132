/*
 * Moves reviews between memory and JSON files and ties each one to the picture it was made for.
 * Reading checks the form of the document: types, known names, no object corrected twice. Whether
 * a number names an object, or a cell count or shape is in range, depends on the analysis and is
 * left to CheckCorrection. Reading does not compare the checksum either, so a caller has to run
 * CheckReviewFitsPicture before applying what was read.
 */
#include "review/ReviewFile.h"

#include "frame/Error.h"
#include "imaging/BitmapFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <filesystem>
#include <span>

namespace valto {
namespace {

// The format's version; a later one is refused rather than half read.
constexpr int ReviewVersion = 1;

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Text(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Being noreturn, it lets callers use a value right after testing it, as ReadReviewFile does with
// `*kind`.
[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw Error(PrintableName(path) + ": " + reason);
}

// Compares with the names SizeClassName gives, the same ones WriteReviewFile stores, so reading
// and writing stay in step. NotMeasured is left out of the list and so cannot be read from a file.
std::optional<SizeClass> SizeNamed(const QString& name)
{
    for (SizeClass size : {SizeClass::Small, SizeClass::Normal, SizeClass::Big})
        if (name == Q(SizeClassName(size)))
            return size;
    return std::nullopt;
}

// HaemoglobinClass::Empty is a real class here, not a missing value; a name that matches no class
// gives nullopt.
std::optional<HaemoglobinClass> HaemoglobinNamed(const QString& name)
{
    for (HaemoglobinClass haemoglobin : {HaemoglobinClass::Full, HaemoglobinClass::Normal, HaemoglobinClass::Empty})
        if (name == Q(HaemoglobinClassName(haemoglobin)))
            return haemoglobin;
    return std::nullopt;
}

// A whole number of a key, or `missing` when the key is absent.
int WholeOf(const std::string& path, const QJsonObject& object, const QString& key, int missing,
            const std::string& where)
{
    // An absent key comes back as undefined, whereas an explicit null is a value of another type
    // and is refused below.
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return missing;
    const double number = value.toDouble(-1e300);
    // The type is tested first, so the -1e300 that stands in for a non-number is never cast to
    // int. For 2.5 the cast gives 2, which differs, and the file is refused; 2.0 passes as 2.
    if (!value.isDouble() || number != static_cast<double>(static_cast<int>(number)))
        Fail(path, where + "\"" + Text(key) + "\" is not a whole number");
    return static_cast<int>(number);
}

}  // namespace

// Only the last suffix is dropped: "a.b.bmp" becomes "a.b.review.json". A name without a suffix
// just gets the ending added.
std::string ReviewPathFor(const std::string& picturePath)
{
    std::filesystem::path path(picturePath);
    path.replace_extension();
    return path.string() + ".review.json";
}

std::string FileSha256(const std::string& path)
{
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, "cannot be read: " + Text(file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash reads the open file to its end by itself, so the picture need not be held in memory
    // whole; false means that reading failed.
    if (!hash.addData(&file))
        Fail(path, "cannot be read: " + Text(file.errorString()));
    return hash.result().toHex().toStdString();
}

// The first problem found ends the reading with a throw, so a caller gets a complete review or
// none.
ReviewFile ReadReviewFile(const std::string& path)
{
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, "cannot be read: " + Text(file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        Fail(path, "bad JSON: " + Text(error.errorString()) + " at offset " + std::to_string(error.offset));
    // For a document that holds no object this gives an empty one, so it can be taken before the
    // isObject test.
    const QJsonObject root = document.object();
    if (!document.isObject() || !root.value(QStringLiteral("review")).isDouble())
        Fail(path, "not a cell review (no \"review\" version)");
    // The version is settled before any other key is looked at, since another version may give
    // those keys another form.
    const int version = WholeOf(path, root, QStringLiteral("review"), 0, "");
    if (version != ReviewVersion)
        Fail(path, "a cell review of version " + std::to_string(version) + ", this program reads version " +
                       std::to_string(ReviewVersion));
    ReviewFile review;
    for (const auto& [key, target] :
         {std::pair{QStringLiteral("file"), &review.file}, std::pair{QStringLiteral("sha256"), &review.sha256}}) {
        if (!root.value(key).isString())
            Fail(path, "\"" + Text(key) + "\" is not a text");
        *target = Text(root.value(key).toString());
    }
    // A missing key reads as 0 and so ends in the refusal below.
    review.magnification = WholeOf(path, root, QStringLiteral("magnification"), 0, "");
    if (review.magnification <= 0)
        Fail(path, "\"magnification\" is not a magnification of 1 or more");
    if (!root.value(QStringLiteral("corrections")).isArray())
        Fail(path, "\"corrections\" is not a list");
    const QJsonArray corrections = root.value(QStringLiteral("corrections")).toArray();
    for (qsizetype i = 0; i < corrections.size(); ++i) {
        const std::string where = "correction " + std::to_string(i + 1) + ": ";
        if (!corrections[i].isObject())
            Fail(path, where + "not an object");
        const QJsonObject entry = corrections[i].toObject();
        // A missing or non-text "object" turns into an empty string, which matches neither kind,
        // so those cases end in the same error as an unknown name.
        const auto kind = ReviewedKindNamed(Text(entry.value(QStringLiteral("object")).toString()));
        if (!kind)
            Fail(path, where + "\"object\" is neither \"cell\" nor \"nucleus\"");
        const ReviewedObject object{*kind, WholeOf(path, entry, QStringLiteral("number"), 0, where)};
        // Set would silently replace the earlier entry, so a duplicate has to be caught before it
        // is called.
        if (review.review.Find(object))
            Fail(path, where + "a second correction of " + std::string(ReviewedKindName(object.kind)) + " " +
                           std::to_string(object.number));
        CellCorrection correction;
        const QJsonValue excluded = entry.value(QStringLiteral("excluded"));
        if (!excluded.isUndefined() && !excluded.isBool())
            Fail(path, where + "\"excluded\" is not true or false");
        correction.excluded = excluded.toBool(false);
        // Only wholeness is checked at this point: a `cells` of 900 is read as it stands, and
        // CheckCorrection refuses it later.
        correction.cells = WholeOf(path, entry, QStringLiteral("cells"), 1, where);
        if (entry.contains(QStringLiteral("shape")))
            correction.shape = WholeOf(path, entry, QStringLiteral("shape"), 0, where);
        if (entry.contains(QStringLiteral("size"))) {
            correction.size = SizeNamed(entry.value(QStringLiteral("size")).toString());
            // Left empty, an unknown name would look the same as a key that was never given, and
            // the correction would be lost without notice.
            if (!correction.size)
                Fail(path, where + "\"size\" is not \"small\", \"normal\" or \"big\"");
        }
        if (entry.contains(QStringLiteral("haemoglobin"))) {
            correction.haemoglobin = HaemoglobinNamed(entry.value(QStringLiteral("haemoglobin")).toString());
            if (!correction.haemoglobin)
                Fail(path, where + "\"haemoglobin\" is not \"full\", \"normal\" or \"empty\"");
        }
        review.review.Set(object, correction);
    }
    return review;
}

// Corrections are written in the order of the map, cells before nuclei and each kind by rising
// number.
void WriteReviewFile(const std::string& path, const ReviewFile& review)
{
    QJsonArray corrections;
    for (const auto& [object, correction] : review.review.Corrections()) {
        QJsonObject entry;
        entry.insert(QStringLiteral("object"), Q(ReviewedKindName(object.kind)));
        entry.insert(QStringLiteral("number"), object.number);
        // Fields are written only where they differ from the defaults, and ReadReviewFile must
        // fill in those same defaults. Nucleus 4 standing for two cells is stored as its object,
        // its number and `cells` 2, with no "excluded" key.
        if (correction.excluded)
            entry.insert(QStringLiteral("excluded"), true);
        if (correction.cells != 1)
            entry.insert(QStringLiteral("cells"), correction.cells);
        if (correction.shape)
            entry.insert(QStringLiteral("shape"), *correction.shape);
        if (correction.size)
            entry.insert(QStringLiteral("size"), Q(SizeClassName(*correction.size)));
        if (correction.haemoglobin)
            entry.insert(QStringLiteral("haemoglobin"), Q(HaemoglobinClassName(*correction.haemoglobin)));
        corrections.append(entry);
    }
    QJsonObject root;
    root.insert(QStringLiteral("review"), ReviewVersion);
    root.insert(QStringLiteral("file"), Q(review.file));
    root.insert(QStringLiteral("sha256"), Q(review.sha256));
    root.insert(QStringLiteral("magnification"), review.magnification);
    root.insert(QStringLiteral("corrections"), corrections);
    // Kept in a named variable because the span below only points into these bytes, which must
    // outlive the write.
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size())));
}

void CheckReviewFitsPicture(const std::string& reviewPath, const ReviewFile& review, const std::string& picturePath,
                            int magnification)
{
    // The digests are compared as text, so the stored one must be in lower-case hex as FileSha256
    // returns it. A picture that cannot be read throws from there, naming the picture and not the
    // review.
    if (FileSha256(picturePath) != review.sha256)
        Fail(reviewPath, "a review of another picture: its checksum is not that of " + PrintableName(picturePath));
    // The same picture is not enough: for a review made at 1000 and an analysis at 400, number 12
    // may be a different object in each.
    if (review.magnification != magnification)
        Fail(reviewPath, "made at magnification " + std::to_string(review.magnification) + ", not " +
                             std::to_string(magnification) + ": its cells were counted at another scale");
}

}  // namespace valto
