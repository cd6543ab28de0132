#pragma once

#include "classifier/PatternCounts.h"
#include "classifier/PrototypeNetwork.h"
#include "frame/MessageSink.h"

#include <cstddef>
#include <string>

namespace valto {

// The title of the verdict's message box (OK button, no icon).
inline constexpr const char* PatternVerdictTitle = "Reconocimiento de patrones";

// The verdict text of a network class: "Es normal" (61), "Es megaloblastica"
// (1), "Es ferropenica" (37), "Es otra enfermedad" (63 and anything else).
std::string VerdictText(int patternClass);
// The same text for an image verdict: 0 "Es normal", 2 "Es megaloblastica",
// 4 "Es ferropenica", 1 and anything else "Es otra enfermedad".
std::string ImageVerdictText(int verdict);

// Everything one classification of an image found. The classifier shows
// nothing: the desktop shows `message` under `title` unless the wizard
// runs, and keeps `verdict` as the image verdict.
struct ImageClassification {
    int verdict = 0;  // 0 normal, 1 other disease, 2 megaloblastic, 4 ferropenic
    int patternClass = PatternNoClass;  // the network's class after the rule base: 1, 37, 61 or 63
    int supervision = PatternOtherDisease;  // the rule base's answer: 1, 37, 61 or 63
    std::size_t winner = 0;  // the prototype that won and learned
    RawTriples raw;
    ImageFeatures features;
    std::string title = PatternVerdictTitle;
    std::string message;  // "Es ..."
    MessageIcon icon = MessageIcon::None;
};

// Classifies one image and learns from it: the counts become the raw
// triples and features, the training replay runs on `prototypes`, the rule
// base gives the supervision and one more network step gives the verdict.
// The table is changed in place by all of this, so the same counts given
// twice may answer differently. On a fresh table, 10 circular cells of
// normal size and haemoglobin with no nucleated cell give "Es normal",
// verdict 0.
ImageClassification ClassifyImagePatterns(PrototypeTable& prototypes, const PatternCounts& counts);

}  // namespace valto
