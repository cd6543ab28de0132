/*
 * Segments one picture by the classes recognised in its histogram, writes the result to a second
 * file and prints the maxima and minima found as JSON.
 */
#include "Command.h"
#include "Json.h"

#include "frame/OperationContext.h"
#include "histogram/Segmentation.h"

#include <ostream>

namespace valto::cli {

int RunSegment(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const Arguments args = ParseArguments(words, {});
    ExpectPositional(args, 2, "IN.bmp and OUT.bmp");
    // Checked before any work, so a refused output costs no segmentation.
    CheckOutput(args.positional[1]);
    // The input is thresholded in place: one picture, not two.
    Picture picture = ReadInput(args.positional[0]);

    Progress progress;
    StderrSink sink(err);
    OperationContext ctx{progress, sink, RandomState{0}};
    const CriticalPoints classes = SegmentByRecognition(picture, picture, ctx);
    // Written before the answer, so a failed write throws with nothing printed.
    WriteOutput(args.positional[1], picture);

    Json answer = Json::MakeObject();
    answer.Set("classes", Json::ArrayOf(classes.maxima)).Set("minima", Json::ArrayOf(classes.minima));
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
