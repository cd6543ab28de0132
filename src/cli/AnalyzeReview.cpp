// analyze --review, in valto-cli's Qt part: the review file is JSON read
// with Qt's reader. The analysis is analyze's own; the review's corrections
// give the verified counts and verdict.
#include "AnalysisJson.h"
#include "Command.h"

#include "frame/Error.h"
#include "frame/OperationContext.h"
#include "review/CellReview.h"
#include "review/ReviewFile.h"

#include <ostream>
#include <utility>

namespace valto::cli {

int RunReviewedAnalysis(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    AnalysisArguments args = ParseAnalysisArguments(words, true, true);
    // A review of another picture, or of this one at another magnification,
    // is refused before the analysis runs.
    ReviewFile review;
    try {
        review = ReadReviewFile(args.reviewPath);
        CheckReviewFitsPicture(args.reviewPath, review, args.picturePath, args.magnification);
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
    Progress progress;
    StderrSink sink(err);
    PredesignedElements elements(args.elementFolders);
    // The prototype table of program start: each run of valto-cli is a new program.
    PrototypeTable prototypes;
    const ImageAnalysisResult result =
        AnalyseImage(std::move(args.picture), args.magnification, elements, prototypes, progress, sink);
    Json answer = AnalysisAnswer(result);
    VerifiedAnalysis verified;
    try {
        verified = VerifyAnalysis(result, review.review);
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
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
