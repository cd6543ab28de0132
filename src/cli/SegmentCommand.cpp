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
    const Picture input = ReadInput(args.positional[0]);

    Progress progress;
    StderrSink sink(err);
    OperationContext ctx{progress, sink, RandomState{0}};
    Picture result;
    const CriticalPoints classes = SegmentByRecognition(input, result, ctx);
    WriteOutput(args.positional[1], result);

    Json classList = Json::MakeArray();
    for (const std::int32_t v : classes.maxima)
        classList.Push(v);
    Json minima = Json::MakeArray();
    for (const std::int32_t v : classes.minima)
        minima.Push(v);
    Json answer = Json::MakeObject();
    answer.Set("classes", std::move(classList)).Set("minima", std::move(minima));
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
