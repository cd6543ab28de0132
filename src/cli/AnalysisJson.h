#pragma once

#include "Json.h"

#include "analysis/ImageAnalysis.h"
#include "classifier/PatternCounts.h"
#include "imaging/Picture.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace valto::cli {

Json CountsJson(const PatternCounts& counts);

// The options of analyze (with `review`, --review too) and of nuclei.
std::vector<std::string> AnalysisOptions(bool review);

// The words of analyze or nuclei, read and checked.
struct AnalysisArguments {
    Picture picture;
    std::string picturePath;
    int magnification = 0;
    std::vector<std::string> elementFolders;
    std::string reviewPath;  // empty without --review
};

// Everything is checked before any work: the magnification, the folder of
// the predesigned elements and the two files the magnification names when
// they are there (a missing one is the desktop's message, not a failure),
// and the picture. A review file is only named here.
AnalysisArguments ParseAnalysisArguments(const std::vector<std::string>& words, bool positiveMagnification,
                                         bool review = false);

// The answer of analyze without a review.
Json AnalysisAnswer(const ImageAnalysisResult& result);

// analyze --review: the review file read and checked against the picture
// before the analysis, then the answer with its "verified" part. In the Qt part.
int RunReviewedAnalysis(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace valto::cli
