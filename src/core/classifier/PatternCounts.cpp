/*
 * Reduces one image's counts to twelve raw values, then scales each triple so that images with
 * different cell totals can be compared.
 */
#include "classifier/PatternCounts.h"

namespace valto {

RawTriples ComputeRawTriples(const PatternCounts& counts)
{
    // Counts are held in single precision once they enter the classifier.
    const auto count = [&counts](PatternCountIndex i) { return static_cast<float>(counts.counts[i]); };
    float small = 0;
    float large = 0;
    for (const std::int32_t value : counts.nucleoli) {
        // A value of -1 also lands in small: values -1, 0, 4 and 5 give small 3 and large 1.
        if (value <= 4)
            small += 1;
        else
            large += 1;
    }
    RawTriples raw;
    // The size triple runs small, normal, big, unlike the enum's order, and must match the layout
    // of the prototypes.
    raw.values = {count(CountCircular),
                  count(CountElliptic),
                  count(CountCorcholata),
                  count(CountCircular) + count(CountElliptic) + count(CountCorcholata),
                  small,
                  large,
                  count(CountSmall),
                  count(CountNormalSize),
                  count(CountBig),
                  count(CountFull),
                  count(CountNormalHaemoglobin),
                  count(CountEmpty)};
    return raw;
}

ImageFeatures ComputeImageFeatures(const RawTriples& raw)
{
    ImageFeatures features;
    for (std::size_t t = 0; t < FeatureCount; t += 3) {
        const float sum = raw[t] + raw[t + 1] + raw[t + 2];
        // Testing the sum first avoids 0 / 0, whose NaN would spread into the network's distances.
        for (std::size_t i = t; i < t + 3; ++i)
            features.values[i] = sum == 0 ? 1.0f : raw[i] / sum;
    }
    return features;
}

}  // namespace valto
