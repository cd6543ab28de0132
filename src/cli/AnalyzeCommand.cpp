#include "AnalysisJson.h"
#include "Command.h"
#include "Json.h"

#include "analysis/ImageAnalysis.h"
#include "analysis/NucleiCount.h"
#include "frame/Error.h"
#include "morphology/ElementFile.h"

#include <filesystem>
#include <ostream>

namespace valto::cli {

std::vector<std::string> AnalysisOptions(bool review)
{
    std::vector<std::string> valued = {"--magnification", "--ee-dir"};
    if (review)
        valued.push_back("--review");
    return valued;
}

// Everything is checked before any work: the magnification, the folder of
// the predesigned elements and the two files the magnification names when
// they are there (a missing one is the desktop's message, not a failure),
// and the picture.
AnalysisArguments ParseAnalysisArguments(const std::vector<std::string>& words, bool positiveMagnification,
                                         bool review)
{
    const Arguments args = ParseArguments(words, AnalysisOptions(review));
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
    parsed.picturePath = args.positional[0];
    parsed.picture = ReadInput(parsed.picturePath);
    if (args.Has("--review"))
        parsed.reviewPath = args.Single("--review");
    return parsed;
}

Json AnalysisAnswer(const ImageAnalysisResult& result)
{
    Json answer = Json::MakeObject();
    answer.Set("verdict", result.Verdict())
        .Set("message", result.classification.message)
        .Set("report", result.report)
        .Set("classes", Json::ArrayOf(result.classes))
        .Set("counts", CountsJson(result.counts))
        .Set("nucleoli", Json::ArrayOf(result.counts.nucleoli));
    return answer;
}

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
    // A review file is read with Qt's JSON reader: the Qt part runs the
    // analysis then, the same one.
    if (ParseArguments(words, AnalysisOptions(true)).Has("--review"))
        return RunReviewedAnalysis(words, out, err);
    AnalysisArguments args = ParseAnalysisArguments(words, true, true);
    Progress progress;
    StderrSink sink(err);
    PredesignedElements elements(args.elementFolders);
    // The prototype table of program start: each run of valto-cli is a new program.
    PrototypeTable prototypes;
    // The picture is not needed afterwards: the analysis works on its pixels.
    const ImageAnalysisResult result =
        AnalyseImage(std::move(args.picture), args.magnification, elements, prototypes, progress, sink);
    out << AnalysisAnswer(result).Dump() << '\n';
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
