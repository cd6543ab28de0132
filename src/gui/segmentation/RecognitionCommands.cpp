// The main window's commands by recognition: the active image cleaned by
// the two-pass median, segmented into grey classes by its histogram, and
// one window per class, binarised, labelled or outlined.
#include "segmentation/RecognitionCommands.h"

#include "app/Main.h"
#include "app/windows/Image.h"
#include "filters/OrderStatistics.h"
#include "histogram/Segmentation.h"
#include "platform/CoreText.h"
#include "segmentation/ObjectCommands.h"

#include <QAction>
#include <QProgressBar>

#include <algorithm>

namespace valto {
namespace {

void RunRecognitionCommand(TVALTOMain& main, std::string_view action)
{
    TChild* source = main.ActiveImageWindow();
    if (!source)
        return;
    const auto commands = RecognitionCommands();
    const auto command =
        std::find_if(commands.begin(), commands.end(), [&](const RecognitionCommand& c) { return c.action == action; });
    if (command == commands.end())
        return;
    const int magnification = source->Magnification();
    const QString name = source->Caption();
    main.BeginOperation(ToQString(RecognitionMedianStatus), source->GetPicture());
    OperationContext context{main.OperationProgress(), main.Messages(), main.Random()};
    MedianTwice(*main.SourceCopy(), *main.ResultCopy(), context);
    Picture thresholded;
    const CriticalPoints classes = SegmentByRecognition(*main.ResultCopy(), thresholded, context);
    // The segmentation's last step: the progress bar goes away, and the
    // classes are made without it.
    main.ProgressBar()->hide();
    main.ProgressBar()->setEnabled(false);
    ApplyToEveryClass(*command, thresholded, classes.maxima, context, [&](ClassPicture&& result) {
        // The caption has no folder, so the window has none either.
        TChild* window = main.OpenResultWindow(name, result.picture, magnification);
        window->SetLastLabel(result.lastLabel);
        window->SetClassValue(result.classValue);
    });
    // No window for the filtered image itself: the frame is put back,
    // with the status text of before the command, without EndOperation.
    main.AbortOperation();
}

}  // namespace

void OpcionesBinarizaExecute(TVALTOMain& main)
{
    RunRecognitionCommand(main, "OpcionesBinariza");
}

void OpcionesEtiquetaExecute(TVALTOMain& main)
{
    RunRecognitionCommand(main, "OpcionesEtiqueta");
}

void OpcionesContornosExecute(TVALTOMain& main)
{
    RunRecognitionCommand(main, "OpcionesContornos");
}

}  // namespace valto
