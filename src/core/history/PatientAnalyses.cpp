#include "history/PatientAnalyses.h"

#include "frame/Error.h"
#include "history/PatientFields.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <array>
#include <charconv>

namespace valto {
namespace {

// The ten counts as columns, in the order of PatternCounts.
constexpr std::array<const char*, PatternCountSize> CountColumns = {
    "Circular", "Elliptic",          "Corcholata", "NormalSize", "Big",
    "Small",    "NormalHaemoglobin", "Full",       "Empty",      "Nucleated"};

constexpr std::size_t FileSize = 4096;
constexpr std::size_t VersionSize = 40;

struct Column {
    std::string name;
    std::string type;
};

// The table's columns in order. Every type is one both SQLite and
// PostgreSQL know; the thumbnail is kept as base64 text, since the two have
// no common name for a byte string.
const std::vector<Column>& Columns()
{
    static const std::vector<Column> columns = [] {
        std::vector<Column> all = {
            {"PatientID", "VARCHAR(20) NOT NULL"},
            {"Seq", "INTEGER NOT NULL"},
            {"File", "VARCHAR(" + std::to_string(FileSize) + ") NOT NULL"},
            {"Sha256", "VARCHAR(64) NOT NULL"},
            {"Magnification", "INTEGER NOT NULL"},
            {"Date", "VARCHAR(40) NOT NULL"},
        };
        for (const char* count : CountColumns)
            all.push_back({count, "INTEGER NOT NULL"});
        all.push_back({"Nucleoli", "TEXT NOT NULL"});
        all.push_back({"Verdict", "INTEGER NOT NULL"});
        // Null until a review of the analysis exists.
        for (const char* count : CountColumns)
            all.push_back({std::string("Verified") + count, "INTEGER"});
        all.push_back({"VerifiedNucleoli", "TEXT"});
        all.push_back({"VerifiedVerdict", "INTEGER"});
        all.push_back({"Corrections", "INTEGER"});
        all.push_back({"Version", "VARCHAR(" + std::to_string(VersionSize) + ") NOT NULL"});
        all.push_back({"Thumbnail", "TEXT NOT NULL"});
        return all;
    }();
    return columns;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    quoted += name;
    quoted += '"';
    return quoted;
}

std::string ColumnNames()
{
    std::string names;
    for (const Column& column : Columns())
        names += (names.empty() ? "" : ", ") + Quoted(column.name);
    return names;
}

QSqlDatabase Database(const PatientStore& store)
{
    return QSqlDatabase::database(Q(store.Connection()), false);
}

// "2,0,-1": the nucleolus values as text, one per nucleated cell.
std::string NucleoliText(const std::vector<std::int32_t>& values)
{
    std::string text;
    for (const std::int32_t value : values) {
        if (!text.empty())
            text += ',';
        text += std::to_string(value);
    }
    return text;
}

std::vector<std::int32_t> NucleoliFrom(const std::string& text, const std::string& path)
{
    std::vector<std::int32_t> values;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        std::int32_t value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || (next != end && *next != ','))
            throw UnusableDatabase(path + ": the table Analyses holds nucleolus values that are not numbers");
        values.push_back(value);
        at = next == end ? end : next + 1;
    }
    return values;
}

// Starts a write transaction. SQLite takes its write lock at once, so
// that two programs adding at the same moment wait for each other instead of
// failing on the upgrade from reading to writing.
void BeginWrite(QSqlDatabase& db, const std::string& path)
{
    if (db.driverName() == QStringLiteral("QSQLITE")) {
        QSqlQuery begin(db);
        if (begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return;
        throw Error(path + ": cannot start a transaction: " + S(begin.lastError().databaseText()));
    }
    if (!db.transaction())
        throw Error(path + ": cannot start a transaction: " + S(db.lastError().databaseText()));
}

void Commit(QSqlDatabase& db, const std::string& path)
{
    QSqlQuery commit(db);
    if (!commit.exec(QStringLiteral("COMMIT")))
        throw Error(path + ": cannot commit: " + S(commit.lastError().databaseText()));
}

void Rollback(QSqlDatabase& db)
{
    QSqlQuery rollback(db);
    rollback.exec(QStringLiteral("ROLLBACK"));
}

// Makes the table when the database lacks it, and refuses one of another
// layout. The names are compared through the driver's own description of
// the table, which every back end gives.
void EnsureTable(PatientStore& store)
{
    QSqlDatabase db = Database(store);
    const auto present = [&] { return db.tables().contains(QString::fromLatin1(AnalysesTable)); };
    if (!present()) {
        BeginWrite(db, store.Path());
        QSqlQuery create(db);
        // Another program may have made it a moment ago.
        if (!present() && !create.exec(Q(CreateAnalysesStatement()))) {
            const std::string reason = S(create.lastError().databaseText());
            Rollback(db);
            throw Error(store.Path() + ": cannot create the table Analyses: " + reason);
        }
        Commit(db, store.Path());
    }
    const QSqlRecord record = db.record(QString::fromLatin1(AnalysesTable));
    const std::vector<Column>& columns = Columns();
    bool same = record.count() == static_cast<int>(columns.size());
    for (std::size_t i = 0; same && i < columns.size(); ++i)
        same = record.fieldName(static_cast<int>(i)) == Q(columns[i].name);
    if (!same)
        throw UnusableDatabase(store.Path() +
                               ": not a patient database (the table Analyses has fields this program did not make)");
}

PatternCounts CountsFrom(const QSqlQuery& query, int first, int nucleoli, const std::string& path)
{
    PatternCounts counts;
    for (std::size_t i = 0; i < PatternCountSize; ++i)
        counts.counts[i] = query.value(first + static_cast<int>(i)).toInt();
    counts.nucleoli = NucleoliFrom(S(query.value(nucleoli).toString()), path);
    return counts;
}

int ColumnIndex(const char* name)
{
    const std::vector<Column>& columns = Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string CreateAnalysesStatement()
{
    std::string sql = "CREATE TABLE " + std::string(AnalysesTable) + " (";
    for (const Column& column : Columns())
        sql += Quoted(column.name) + " " + column.type + ", ";
    return sql + "PRIMARY KEY (\"PatientID\", \"Seq\"))";
}

void AppendAnalysis(PatientStore& store, const PatientAnalysis& analysis)
{
    const std::string& path = store.Path();
    const auto refuse = [&](const std::string& why) { throw Error(path + ": " + why + "; no analysis was added"); };
    if (analysis.file.size() > FileSize)
        refuse("the file name is longer than " + std::to_string(FileSize) + " bytes");
    if (analysis.version.size() > VersionSize)
        refuse("the version is longer than " + std::to_string(VersionSize) + " characters");
    if (analysis.sha256.size() != 64)
        refuse("the checksum is not 64 hexadecimal digits");

    EnsureTable(store);
    QSqlDatabase db = Database(store);
    BeginWrite(db, path);
    struct Unfinished {
        QSqlDatabase& db;
        bool done = false;
        ~Unfinished()
        {
            if (!done)
                Rollback(db);
        }
    } unfinished{db};

    QSqlQuery patient(db);
    patient.prepare(QStringLiteral("SELECT \"ID\" FROM General1 WHERE \"ID\"=:id"));
    patient.bindValue(QStringLiteral(":id"), Q(analysis.patientId));
    if (!patient.exec())
        throw Error(path + ": the search failed: " + S(patient.lastError().databaseText()));
    if (!patient.next())
        refuse("no patient has the ID \"" + analysis.patientId + "\"");
    patient.finish();

    // The next number of this patient's analyses, taken inside the
    // transaction so that two programs adding at once do not share one.
    QSqlQuery last(db);
    last.prepare(QStringLiteral("SELECT MAX(\"Seq\") FROM Analyses WHERE \"PatientID\"=:id"));
    last.bindValue(QStringLiteral(":id"), Q(analysis.patientId));
    if (!last.exec() || !last.next())
        throw Error(path + ": cannot read the table Analyses: " + S(last.lastError().databaseText()));
    const int seq = last.value(0).isNull() ? 1 : last.value(0).toInt() + 1;
    last.finish();

    std::string values;
    for (std::size_t i = 0; i < Columns().size(); ++i)
        values += (i ? ", :v" : ":v") + std::to_string(i);
    QSqlQuery insert(db);
    if (!insert.prepare(Q("INSERT INTO Analyses (" + ColumnNames() + ") VALUES (" + values + ")")))
        throw Error(path + ": cannot prepare the statements: " + S(insert.lastError().databaseText()));
    int at = 0;
    const auto bind = [&](const QVariant& value) { insert.bindValue(at++, value); };
    bind(Q(analysis.patientId));
    bind(seq);
    bind(Q(analysis.file));
    bind(Q(analysis.sha256));
    bind(analysis.magnification);
    bind(Q(analysis.date));
    for (const std::int32_t count : analysis.counts.counts)
        bind(static_cast<int>(count));
    bind(Q(NucleoliText(analysis.counts.nucleoli)));
    bind(analysis.verdict);
    const std::optional<VerifiedResult>& verified = analysis.verified;
    for (std::size_t i = 0; i < PatternCountSize; ++i)
        bind(verified ? QVariant(static_cast<int>(verified->counts.counts[i])) : QVariant());
    bind(verified ? QVariant(Q(NucleoliText(verified->counts.nucleoli))) : QVariant());
    bind(verified ? QVariant(verified->verdict) : QVariant());
    bind(verified ? QVariant(verified->corrections) : QVariant());
    bind(Q(analysis.version));
    const QByteArray thumbnail(reinterpret_cast<const char*>(analysis.thumbnail.data()),
                               static_cast<qsizetype>(analysis.thumbnail.size()));
    bind(QString::fromLatin1(thumbnail.toBase64()));
    if (!insert.exec())
        throw Error(path + ": the analysis of \"" + analysis.patientId +
                    "\" cannot be added: " + S(insert.lastError().databaseText()));
    insert.finish();
    Commit(db, path);
    unfinished.done = true;
}

bool SetVerifiedResult(PatientStore& store, const std::string& patientId, const std::string& sha256, int magnification,
                       const VerifiedResult& verified)
{
    const std::string& path = store.Path();
    EnsureTable(store);
    QSqlDatabase db = Database(store);
    BeginWrite(db, path);
    struct Unfinished {
        QSqlDatabase& db;
        bool done = false;
        ~Unfinished()
        {
            if (!done)
                Rollback(db);
        }
    } unfinished{db};

    QSqlQuery latest(db);
    latest.prepare(QStringLiteral("SELECT MAX(\"Seq\") FROM Analyses WHERE \"PatientID\"=:id AND \"Sha256\"=:sha "
                                  "AND \"Magnification\"=:m"));
    latest.bindValue(QStringLiteral(":id"), Q(patientId));
    latest.bindValue(QStringLiteral(":sha"), Q(sha256));
    latest.bindValue(QStringLiteral(":m"), magnification);
    if (!latest.exec() || !latest.next())
        throw Error(path + ": cannot read the table Analyses: " + S(latest.lastError().databaseText()));
    if (latest.value(0).isNull()) {
        latest.finish();
        Commit(db, path);
        unfinished.done = true;
        return false;
    }
    const int seq = latest.value(0).toInt();
    latest.finish();

    std::string assignments;
    for (const char* count : CountColumns)
        assignments += Quoted(std::string("Verified") + count) + "=?, ";
    assignments += "\"VerifiedNucleoli\"=?, \"VerifiedVerdict\"=?, \"Corrections\"=?";
    QSqlQuery update(db);
    if (!update.prepare(Q("UPDATE Analyses SET " + assignments + " WHERE \"PatientID\"=? AND \"Seq\"=?")))
        throw Error(path + ": cannot prepare the statements: " + S(update.lastError().databaseText()));
    int at = 0;
    for (const std::int32_t count : verified.counts.counts)
        update.bindValue(at++, static_cast<int>(count));
    update.bindValue(at++, Q(NucleoliText(verified.counts.nucleoli)));
    update.bindValue(at++, verified.verdict);
    update.bindValue(at++, verified.corrections);
    update.bindValue(at++, Q(patientId));
    update.bindValue(at++, seq);
    if (!update.exec())
        throw Error(path + ": the review of \"" + patientId +
                    "\" cannot be kept: " + S(update.lastError().databaseText()));
    update.finish();
    Commit(db, path);
    unfinished.done = true;
    return true;
}

std::vector<PatientAnalysis> AnalysesOf(PatientStore& store, const std::string& patientId)
{
    EnsureTable(store);
    QSqlQuery query(Database(store));
    query.setForwardOnly(true);
    query.prepare(Q("SELECT " + ColumnNames() + " FROM Analyses WHERE \"PatientID\"=:id ORDER BY \"Seq\""));
    query.bindValue(QStringLiteral(":id"), Q(patientId));
    if (!query.exec())
        throw Error(store.Path() + ": cannot read the table Analyses: " + S(query.lastError().databaseText()));
    const std::string& path = store.Path();
    const int counts = ColumnIndex(CountColumns[0]);
    const int verifiedCounts = ColumnIndex("VerifiedCircular");
    std::vector<PatientAnalysis> analyses;
    while (query.next()) {
        PatientAnalysis analysis;
        analysis.patientId = S(query.value(ColumnIndex("PatientID")).toString());
        analysis.file = S(query.value(ColumnIndex("File")).toString());
        analysis.sha256 = S(query.value(ColumnIndex("Sha256")).toString());
        analysis.magnification = query.value(ColumnIndex("Magnification")).toInt();
        analysis.date = S(query.value(ColumnIndex("Date")).toString());
        analysis.counts = CountsFrom(query, counts, ColumnIndex("Nucleoli"), path);
        analysis.verdict = query.value(ColumnIndex("Verdict")).toInt();
        if (!query.value(ColumnIndex("VerifiedVerdict")).isNull())
            analysis.verified = VerifiedResult{CountsFrom(query, verifiedCounts, ColumnIndex("VerifiedNucleoli"), path),
                                               query.value(ColumnIndex("VerifiedVerdict")).toInt(),
                                               query.value(ColumnIndex("Corrections")).toInt()};
        analysis.version = S(query.value(ColumnIndex("Version")).toString());
        const QByteArray thumbnail =
            QByteArray::fromBase64(query.value(ColumnIndex("Thumbnail")).toString().toLatin1());
        analysis.thumbnail.assign(thumbnail.begin(), thumbnail.end());
        analyses.push_back(std::move(analysis));
    }
    if (query.lastError().isValid())
        throw Error(path + ": cannot read the table Analyses: " + S(query.lastError().databaseText()));
    return analyses;
}

void DeleteAnalysesOf(PatientStore& store, const std::string& patientId)
{
    QSqlDatabase db = Database(store);
    if (!db.tables().contains(QString::fromLatin1(AnalysesTable)))
        return;
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM Analyses WHERE \"PatientID\"=:id"));
    remove.bindValue(QStringLiteral(":id"), Q(patientId));
    if (!remove.exec())
        throw Error(store.Path() + ": the analyses of \"" + patientId +
                    "\" cannot be deleted: " + S(remove.lastError().databaseText()));
}

std::string Sha256Hex(const std::vector<std::uint8_t>& bytes)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

std::string Sha256OfFile(const std::string& path)
{
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(PrintableName(path) + ": cannot be read: " + S(file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw Error(PrintableName(path) + ": cannot be read: " + S(file.errorString()));
    return hash.result().toHex().toStdString();
}

}  // namespace valto
