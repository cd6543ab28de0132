#pragma once

#include "classifier/PatternCounts.h"
#include "history/PatientStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace valto {

// The counts and verdict of a cell review, when someone has checked the
// machine's counts on the picture. Until a review exists an analysis holds
// none (null in the table and in JSON).
struct VerifiedResult {
    PatternCounts counts;
    int verdict = 0;
    int corrections = 0;

    bool operator==(const VerifiedResult&) const = default;
};

// One image analysis kept with a patient: which picture (its file and the
// SHA-256 of its bytes), how it was taken (magnification), when and by which
// program version it was analysed, what the machine counted and concluded,
// and what a review verified. The overlay thumbnail (PNG bytes, possibly
// none) lets a report show the field without the picture file.
struct PatientAnalysis {
    std::string patientId;
    std::string file;
    std::string sha256;  // 64 lowercase hexadecimal digits
    int magnification = 0;
    std::string date;  // ISO-8601 local time with its offset
    PatternCounts counts;  // the ten counts and the nucleolus values
    int verdict = 0;  // the machine's image verdict: 0, 1, 2 or 4
    std::optional<VerifiedResult> verified;
    std::string version;
    std::vector<std::uint8_t> thumbnail;

    bool operator==(const PatientAnalysis&) const = default;
};

// The name of the table kept beside General1 in the same database.
inline constexpr const char* AnalysesTable = "Analyses";

// The table of analyses, created beside General1 by the first call that
// reads or writes it (a database of the layout before analyses were kept
// gains it then, its records untouched). Every statement binds its values;
// the store's rules (write-ahead log, full synchronisation, owner-only file)
// hold since the store's connection is used. A table of another layout is
// refused with UnusableDatabase and left as it is.

// Appends the analysis for its patient and commits it (one transaction);
// on return it is durable. Throws valto::Error, adding nothing, when no
// record of General1 has the patient's "ID" or a value does not fit.
void AppendAnalysis(PatientStore& store, const PatientAnalysis& analysis);

// Keeps the review of the patient's latest analysis of the picture with
// this checksum at this magnification (a review saved after the analysis
// was kept); one transaction, committed on return. False, changing
// nothing, when the patient has no such analysis.
bool SetVerifiedResult(PatientStore& store, const std::string& patientId, const std::string& sha256, int magnification,
                       const VerifiedResult& verified);

// The analyses of the patient whose "ID" is exactly `patientId`, in the
// order they were added; none for an unknown ID.
std::vector<PatientAnalysis> AnalysesOf(PatientStore& store, const std::string& patientId);

// Deletes the analyses of the patients whose "ID" is exactly `patientId`
// inside a transaction the caller holds; nothing when the table was never
// made.
void DeleteAnalysesOf(PatientStore& store, const std::string& patientId);

// Copies every record of `from` and the analyses kept for them into `to`,
// in one transaction of `to`: all of them, or nothing when `to` already
// holds one of the IDs (DuplicateRecord) or a value does not fit. The
// source is only read. Returns the number of records copied.
std::size_t CopyStore(const PatientStore& from, PatientStore& to);

// The statement that makes the table (portable SQL: standard types, bound
// values, no engine-specific clause).
std::string CreateAnalysesStatement();

// The SHA-256 of bytes and of a file's bytes, as 64 lowercase hexadecimal
// digits; a file that cannot be read throws valto::Error naming it. The
// digest of no bytes is e3b0c442...b855.
std::string Sha256Hex(const std::vector<std::uint8_t>& bytes);
std::string Sha256OfFile(const std::string& path);

}  // namespace valto
