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
#include <set>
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

// The table's name as the database lists it, or empty when it has none. A
// server folds the unquoted name of the statement that made it to lower
// case, and Qt's driver describes a table only by the name it has.
QString TableName(const PatientStore& store)
{
    for (const QString& name : Database(store).tables())
        if (name.compare(QString::fromLatin1(AnalysesTable), Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

bool HasTable(const PatientStore& store)
{
    return !TableName(store).isEmpty();
}

// Refuses a table of another layout. The names are compared through the
// driver's own description of the table, which every back end gives.
void CheckTable(const PatientStore& store)
{
    const QSqlRecord record = Database(store).record(TableName(store));
    const std::vector<Column>& columns = Columns();
    bool same = record.count() == static_cast<int>(columns.size());
    for (std::size_t i = 0; same && i < columns.size(); ++i)
        same = record.fieldName(static_cast<int>(i)) == Q(columns[i].name);
    if (!same)
        throw UnusableDatabase(store.Path() +
                               ": not a patient database (the table Analyses has fields this program did not make)");
}

// Makes the table inside the caller's transaction when the database lacks it.
void CreateTableIn(const PatientStore& store)
{
    if (HasTable(store))
        return;
    QSqlQuery create(Database(store));
    if (!create.exec(Q(CreateAnalysesStatement())))
        store.Fail("cannot create the table Analyses", create.lastError());
}

// Makes the table when the database lacks it (a database of the layout
// before analyses were kept), and refuses one of another layout.
void EnsureTable(PatientStore& store)
{
    bool present = false;
    store.Read([&] { present = HasTable(store); });
    if (!present) {
        PatientStore::Transaction transaction(store);
        // Another program may have made it a moment ago.
        CreateTableIn(store);
        transaction.Commit();
    }
    CheckTable(store);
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

namespace {

// Refuses values that do not fit their columns, before anything is written.
void CheckValues(const std::string& path, const PatientAnalysis& analysis)
{
    const auto refuse = [&](const std::string& why) { throw Error(path + ": " + why + "; no analysis was added"); };
    if (analysis.file.size() > FileSize)
        refuse("the file name is longer than " + std::to_string(FileSize) + " bytes");
    if (analysis.version.size() > VersionSize)
        refuse("the version is longer than " + std::to_string(VersionSize) + " characters");
    if (analysis.sha256.size() != 64)
        refuse("the checksum is not 64 hexadecimal digits");
}

// Inserts one analysis as the patient's number `seq`, inside the caller's
// transaction.
void InsertAnalysis(const PatientStore& store, const PatientAnalysis& analysis, int seq)
{
    std::string values;
    for (std::size_t i = 0; i < Columns().size(); ++i)
        values += (i ? ", :v" : ":v") + std::to_string(i);
    QSqlQuery insert(Database(store));
    if (!insert.prepare(Q("INSERT INTO Analyses (" + ColumnNames() + ") VALUES (" + values + ")")))
        store.Fail("cannot prepare the statements", insert.lastError());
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
        store.Fail("the analysis of \"" + analysis.patientId + "\" cannot be added", insert.lastError());
    insert.finish();
}

// The analyses of one patient, or of every patient when `patientId` is
// empty, ordered by patient and number; the table must exist.
std::vector<PatientAnalysis> ReadAnalyses(const PatientStore& store, const std::optional<std::string>& patientId)
{
    std::vector<PatientAnalysis> analyses;
    store.Read([&] {
        analyses.clear();
        QSqlQuery query(Database(store));
        query.setForwardOnly(true);
        if (patientId) {
            query.prepare(Q("SELECT " + ColumnNames() + " FROM Analyses WHERE \"PatientID\"=:id ORDER BY \"Seq\""));
            query.bindValue(QStringLiteral(":id"), Q(*patientId));
        } else {
            query.prepare(Q("SELECT " + ColumnNames() + " FROM Analyses ORDER BY \"PatientID\", \"Seq\""));
        }
        if (!query.exec())
            store.Fail("cannot read the table Analyses", query.lastError());
        const std::string& path = store.Path();
        const int counts = ColumnIndex(CountColumns[0]);
        const int verifiedCounts = ColumnIndex("VerifiedCircular");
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
                analysis.verified =
                    VerifiedResult{CountsFrom(query, verifiedCounts, ColumnIndex("VerifiedNucleoli"), path),
                                   query.value(ColumnIndex("VerifiedVerdict")).toInt(),
                                   query.value(ColumnIndex("Corrections")).toInt()};
            analysis.version = S(query.value(ColumnIndex("Version")).toString());
            const QByteArray thumbnail =
                QByteArray::fromBase64(query.value(ColumnIndex("Thumbnail")).toString().toLatin1());
            analysis.thumbnail.assign(thumbnail.begin(), thumbnail.end());
            analyses.push_back(std::move(analysis));
        }
        if (query.lastError().isValid())
            store.Fail("cannot read the table Analyses", query.lastError());
    });
    return analyses;
}

}  // namespace

void AppendAnalysis(PatientStore& store, const PatientAnalysis& analysis)
{
    const std::string& path = store.Path();
    CheckValues(path, analysis);

    EnsureTable(store);
    QSqlDatabase db = Database(store);
    PatientStore::Transaction transaction(store);

    // Two workstations adding an analysis of one patient at once take its
    // next number one after the other. A file is written by one program at a
    // time already; a server takes a lock of this transaction on the
    // patient's ID, which needs no right on the tables.
    if (store.Engine() == StoreEngine::Postgres) {
        QSqlQuery lock(db);
        lock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(7826502, hashtext(:id))"));
        lock.bindValue(QStringLiteral(":id"), Q(analysis.patientId));
        if (!lock.exec())
            store.Fail("cannot lock the patient's analyses", lock.lastError());
        lock.finish();
    }

    QSqlQuery patient(db);
    patient.prepare(QStringLiteral("SELECT \"ID\" FROM General1 WHERE \"ID\"=:id"));
    patient.bindValue(QStringLiteral(":id"), Q(analysis.patientId));
    if (!patient.exec())
        store.Fail("the search failed", patient.lastError());
    if (!patient.next())
        throw Error(path + ": no patient has the ID \"" + analysis.patientId + "\"; no analysis was added");
    patient.finish();

    // The next number of this patient's analyses, taken inside the
    // transaction so that two programs adding at once do not share one.
    QSqlQuery last(db);
    last.prepare(QStringLiteral("SELECT MAX(\"Seq\") FROM Analyses WHERE \"PatientID\"=:id"));
    last.bindValue(QStringLiteral(":id"), Q(analysis.patientId));
    if (!last.exec() || !last.next())
        store.Fail("cannot read the table Analyses", last.lastError());
    const int seq = last.value(0).isNull() ? 1 : last.value(0).toInt() + 1;
    last.finish();

    InsertAnalysis(store, analysis, seq);
    transaction.Commit();
}

bool SetVerifiedResult(PatientStore& store, const std::string& patientId, const std::string& sha256, int magnification,
                       const VerifiedResult& verified)
{
    EnsureTable(store);
    QSqlDatabase db = Database(store);
    PatientStore::Transaction transaction(store);

    QSqlQuery latest(db);
    latest.prepare(QStringLiteral("SELECT MAX(\"Seq\") FROM Analyses WHERE \"PatientID\"=:id AND \"Sha256\"=:sha "
                                  "AND \"Magnification\"=:m"));
    latest.bindValue(QStringLiteral(":id"), Q(patientId));
    latest.bindValue(QStringLiteral(":sha"), Q(sha256));
    latest.bindValue(QStringLiteral(":m"), magnification);
    if (!latest.exec() || !latest.next())
        store.Fail("cannot read the table Analyses", latest.lastError());
    if (latest.value(0).isNull()) {
        latest.finish();
        transaction.Commit();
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
        store.Fail("cannot prepare the statements", update.lastError());
    int at = 0;
    for (const std::int32_t count : verified.counts.counts)
        update.bindValue(at++, static_cast<int>(count));
    update.bindValue(at++, Q(NucleoliText(verified.counts.nucleoli)));
    update.bindValue(at++, verified.verdict);
    update.bindValue(at++, verified.corrections);
    update.bindValue(at++, Q(patientId));
    update.bindValue(at++, seq);
    if (!update.exec())
        store.Fail("the review of \"" + patientId + "\" cannot be kept", update.lastError());
    update.finish();
    transaction.Commit();
    return true;
}

std::vector<PatientAnalysis> AnalysesOf(PatientStore& store, const std::string& patientId)
{
    EnsureTable(store);
    return ReadAnalyses(store, patientId);
}

void DeleteAnalysesOf(PatientStore& store, const std::string& patientId)
{
    if (!HasTable(store))
        return;
    QSqlQuery remove(Database(store));
    remove.prepare(QStringLiteral("DELETE FROM Analyses WHERE \"PatientID\"=:id"));
    remove.bindValue(QStringLiteral(":id"), Q(patientId));
    if (!remove.exec())
        store.Fail("the analyses of \"" + patientId + "\" cannot be deleted", remove.lastError());
}

std::size_t CopyStore(const PatientStore& from, PatientStore& to)
{
    const std::vector<PatientRecord> records = from.ReadAll();
    // The source is only read: a file of the layout before analyses were
    // kept has none, and is not given the table.
    bool kept = false;
    from.Read([&] { kept = HasTable(from); });
    std::vector<PatientAnalysis> analyses;
    if (kept) {
        CheckTable(from);
        std::set<std::string> ids;
        for (const PatientRecord& record : records)
            ids.insert(record.Id());
        for (PatientAnalysis& analysis : ReadAnalyses(from, std::nullopt))
            if (ids.count(analysis.patientId))  // a patient's analyses go with it
                analyses.push_back(std::move(analysis));
    }
    for (const PatientAnalysis& analysis : analyses)
        CheckValues(to.Path(), analysis);
    if (!analyses.empty() && HasTable(to))
        CheckTable(to);

    to.AppendAll(records, [&] {
        if (analyses.empty())
            return;
        CreateTableIn(to);
        // The target held none of these patients, and so none of their
        // analyses: they are numbered 1, 2, ... again in their order, as
        // they were in the source.
        int seq = 0;
        const std::string* patient = nullptr;
        for (const PatientAnalysis& analysis : analyses) {
            seq = patient && *patient == analysis.patientId ? seq + 1 : 1;
            patient = &analysis.patientId;
            InsertAnalysis(to, analysis, seq);
        }
    });
    return records.size();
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
