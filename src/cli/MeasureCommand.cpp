#include "Command.h"
#include "Json.h"

#include "frame/OperationContext.h"
#include "segmentation/ShapeMeasures.h"

#include <ostream>

namespace valto::cli {

int RunMeasure(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const Arguments args = ParseArguments(words, {});
    ExpectPositional(args, 1, "IN.bmp");
    const Picture picture = ReadInput(args.positional[0]);

    Progress progress;
    StderrSink sink(err);
    OperationContext ctx{progress, sink, RandomState{0}};
    // Each measure runs as its own command would, so an invalid picture is
    // reported once per measure, each under its own title.
    const int shape = RecogniseShape(picture, ctx);
    const std::int32_t size = MeasureSize(picture, false, ctx);
    const std::int32_t sizeAll = MeasureSize(picture, true, ctx);
    const float holeRatio = HoleRatio(picture, ctx);

    Json answer = Json::MakeObject();
    answer.Set("shape", shape).Set("size", size).Set("sizeAll", sizeAll).Set("holeRatio", holeRatio);
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
