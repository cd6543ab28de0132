#pragma once

// Patients with stored analyses of real dataset smears, made the way the
// desktop makes them, for the report tests and the CLI's.
#include "analysis/ImageAnalysis.h"
#include "analysis/PredesignedElements.h"
#include "frame/Clock.h"
#include "frame/MessageSink.h"
#include "frame/OperationContext.h"
#include "frame/Version.h"
#include "history/PatientAnalyses.h"
#include "history/PatientStore.h"
#include "imagefiles/PictureFile.h"
#include "report/OverlayThumbnail.h"

#include <filesystem>
#include <string>

namespace valto {

inline const std::filesystem::path DiseaseSmears = std::filesystem::path(VALTO_DATASETS) / "chula-rbc-diseases";

// The analysis of one smear at the Chula microscope's magnification, kept
// for `patient` with its checksum, date, version and overlay thumbnail.
inline PatientAnalysis StoredField(const std::string& patient, const std::filesystem::path& smear,
                                   int magnification = 1000)
{
    SilentSink sink;
    Progress progress;
    const Picture picture = ReadPictureFile(smear.string());
    PredesignedElements elements(std::string(VALTO_EE_DIR));
    PrototypeTable prototypes;
    const ImageAnalysisResult result = AnalyseImage(picture, magnification, elements, prototypes, progress, sink);
    PatientAnalysis analysis;
    analysis.patientId = patient;
    analysis.file = smear.filename().string();
    analysis.sha256 = Sha256OfFile(smear.string());
    analysis.magnification = magnification;
    analysis.date = IsoLocalDateTime(Now());
    analysis.counts = result.counts;
    analysis.verdict = result.Verdict();
    analysis.version = ProgramVersion();
    analysis.thumbnail = OverlayThumbnail(picture, result);
    return analysis;
}

}  // namespace valto
