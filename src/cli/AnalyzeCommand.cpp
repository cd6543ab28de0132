#include "AnalysisJson.h"
#include "Command.h"
#include "Json.h"

#include "analysis/ImageAnalysis.h"
#include "analysis/NucleiCount.h"
#include "frame/Error.h"
#include "morphology/ElementFile.h"
#include "review/ReviewFile.h"

#include <filesystem>
#include <ostream>

namespace valto::cli {
namespace {

struct AnalysisArguments {
    Picture picture;
    int magnification = 0;
    std::vector<std::string> elementFolders;
    std::optional<ReviewFile> review;
    std::string reviewPath;
};

// Everything is checked before any work: the magnification, the folder of
// the predesigned elements and the two files the magnification names when
// they are there (a missing one is the desktop's message, not a failure),
// and the picture.
AnalysisArguments ParseAnalysisArguments(const std::vector<std::string>& words, bool positiveMagnification,
                                         bool review = false)
{
    std::vector<std::string> valued = {"--magnification", "--ee-dir"};
    if (review)
        valued.push_back("--review");
    const Arguments args = ParseArguments(words, valued);
    ExpectPositional(args, 1, "IN.bmp");
    if (!args.Has("--magnification"))
        throw UsageError("--magnification M is required");
    AnalysisArguments parsed;
    parsed.magnification = ParseWhole(args.Single("--magnification"), "--magnification");
    if (positiveMagnification) {
        try {
            CheckMagnification(parsed.magnification);
        } catch (const Error& e) {
            throw UsageError(std::string("--magnification: ") + e.what());
        }
    }
    // Without --ee-dir, the folders the desktop program looks in: the
    // start-up folder, then the installed program's.
    std::error_code error;
    if (args.Has("--ee-dir")) {
        parsed.elementFolders = {args.Single("--ee-dir")};
        if (!std::filesystem::is_directory(parsed.elementFolders.front(), error))
            throw UsageError("--ee-dir: '" + parsed.elementFolders.front() + "' is not a folder");
    } else {
        parsed.elementFolders = PredesignedElementFolders();
    }
    for (const std::string& name :
         {MergingElementName(parsed.magnification), SeparatingElementName(parsed.magnification)}) {
        // The file the analysis will read: the first folder's that has one.
        for (const std::string& folder : parsed.elementFolders) {
            const std::filesystem::path path = std::filesystem::path(folder) / name;
            if (!std::filesystem::exists(path, error))
                continue;
            try {
                (void)ReadElementFile(path.string());
            } catch (const Error& e) {
                throw UsageError(e.what());
            }
            break;
        }
    }
    parsed.picture = ReadInput(args.positional[0]);
    // A review of another picture, or of this one at another magnification,
    // is refused before the analysis runs.
    if (args.Has("--review")) {
        const std::string path = args.Single("--review");
        try {
            parsed.review = ReadReviewFile(path);
            CheckReviewFitsPicture(path, *parsed.review, args.positional[0], parsed.magnification);
        } catch (const Error& e) {
            throw UsageError(e.what());
        }
        parsed.reviewPath = path;
    }
    return parsed;
}

}  // namespace

Json CountsJson(const PatternCounts& counts)
{
    const auto& c = counts.counts;
    Json json = Json::MakeObject();
    json.Set("circular", c[CountCircular])
        .Set("elliptic", c[CountElliptic])
        .Set("corcholata", c[CountCorcholata])
        .Set("normalSize", c[CountNormalSize])
        .Set("big", c[CountBig])
        .Set("small", c[CountSmall])
        .Set("normalHaemoglobin", c[CountNormalHaemoglobin])
        .Set("full", c[CountFull])
        .Set("empty", c[CountEmpty])
        .Set("nucleated", c[CountNucleated]);
    return json;
}

int RunAnalyze(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const AnalysisArguments args = ParseAnalysisArguments(words, true, true);
    Progress progress;
    StderrSink sink(err);
    PredesignedElements elements(args.elementFolders);
    // The prototype table of program start: each run of valto-cli is a new program.
    PrototypeTable prototypes;
    const ImageAnalysisResult result =
        AnalyseImage(args.picture, args.magnification, elements, prototypes, progress, sink);

    Json answer = Json::MakeObject();
    answer.Set("verdict", result.Verdict())
        .Set("message", result.classification.message)
        .Set("report", result.report)
        .Set("classes", Json::ArrayOf(result.classes))
        .Set("counts", CountsJson(result.counts))
        .Set("nucleoli", Json::ArrayOf(result.counts.nucleoli));
    if (args.review) {
        VerifiedAnalysis verified;
        try {
            verified = VerifyAnalysis(result, args.review->review);
        } catch (const Error& e) {
            // A correction of an object this analysis does not have.
            throw UsageError(PrintableName(args.reviewPath) + ": " + e.what());
        }
        Json json = Json::MakeObject();
        json.Set("counts", CountsJson(verified.counts))
            .Set("verdict", verified.Verdict())
            .Set("message", verified.classification.message)
            .Set("corrections", verified.corrections);
        answer.Set("verified", std::move(json));
    }
    out << answer.Dump() << '\n';
    return 0;
}

int RunNuclei(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    // The count scales no area, so every whole magnification is usable:
    // those without elements of their own take the ones for 800.
    const AnalysisArguments args = ParseAnalysisArguments(words, false);
    Progress progress;
    StderrSink sink(err);
    PredesignedElements elements(args.elementFolders);
    const NucleiCountResult result = CountNuclei(args.picture, args.magnification, elements, progress, sink);

    Json answer = Json::MakeObject();
    answer.Set("text", result.text ? Json(*result.text) : Json(nullptr));
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
