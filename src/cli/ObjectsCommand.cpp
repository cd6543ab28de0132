#include "Command.h"
#include "Json.h"

#include "frame/OperationContext.h"
#include "segmentation/ObjectClasses.h"

#include <ostream>

namespace valto::cli {

int RunObjects(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const Arguments args = ParseArguments(words, {"--class"});
    if (args.positional.empty())
        throw UsageError("objects needs binarize, label or contour, IN.bmp and OUT.bmp");
    const std::string& mode = args.positional.front();
    ClassRoutine routine = ClassRoutine::Binarize;
    if (mode == "label")
        routine = ClassRoutine::Label;
    else if (mode == "contour")
        routine = ClassRoutine::Contour;
    else if (mode != "binarize")
        throw UsageError("unknown objects mode '" + mode + "' (binarize, label or contour)");
    if (args.positional.size() != 3)
        throw UsageError("objects " + mode + " needs IN.bmp and OUT.bmp");
    if (!args.Has("--class"))
        throw UsageError("objects " + mode + " needs --class C");
    const std::string classText = args.Single("--class");
    const int c = ParseWhole(classText, "--class");
    if (c < 0 || c > 255)
        throw UsageError("--class: '" + classText + "' is not a grey value from 0 to 255");
    CheckOutput(args.positional[2]);

    // The routine works on the input's own pixels (labelling and
    // binarising in place; the contour keeps a copy of its source).
    Picture picture = ReadInput(args.positional[1]);
    Progress progress;
    StderrSink sink(err);
    OperationContext ctx{progress, sink, RandomState{0}};
    const int lastLabel = ApplyClassRoutine(routine, c, picture, picture, ctx);
    // A routine that ran out of labels still gives its picture, as the desktop program opens its window.
    WriteOutput(args.positional[2], picture);

    Json answer = Json::MakeObject();
    answer.Set("lastLabel", lastLabel);
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
