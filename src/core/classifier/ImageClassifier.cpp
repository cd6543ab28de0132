/*
 * Turns one image's counts into a verdict and its text by replaying the training on the caller's
 * table, then taking one supervised step that also learns.
 */
#include "classifier/ImageClassifier.h"

#include "classifier/PatternRules.h"

namespace valto {

std::string VerdictText(int patternClass)
{
    switch (patternClass) {
    case PatternNormal: return "Es normal";
    case PatternMegaloblastic: return "Es megaloblastica";
    case PatternFerropenic: return "Es ferropenica";
    default: return "Es otra enfermedad";
    }
}

std::string ImageVerdictText(int verdict)
{
    switch (verdict) {
    case 0: return VerdictText(PatternNormal);
    case 2: return VerdictText(PatternMegaloblastic);
    case 4: return VerdictText(PatternFerropenic);
    default: return VerdictText(PatternOtherDisease);
    }
}

ImageClassification ClassifyImagePatterns(PrototypeTable& prototypes, const PatternCounts& counts)
{
    ImageClassification result;
    result.raw = ComputeRawTriples(counts);
    result.features = ComputeImageFeatures(result.raw);
    // The replay must precede the image's own step, because it moves the prototypes which that
    // step searches.
    TrainPrototypes(prototypes);
    result.supervision = PatternRules(result.raw, result.features);
    // With false here the verdict would be 0, which reads as normal. Supervision 1 or 37 does not
    // override the network's class.
    const PrototypeStep step = NearestPrototype(prototypes, result.features.values, result.supervision, true);
    result.verdict = step.verdict;
    result.patternClass = step.patternClass;
    result.winner = step.winner;
    result.message = VerdictText(step.patternClass);
    return result;
}

}  // namespace valto
