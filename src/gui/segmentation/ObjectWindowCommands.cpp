// The image window's commands on labelled and contour pictures: the object
// count, the objects in windows of their own, and the shape, size and
// hole-ratio measures. Every answer goes to the main window's message sink.
#include "app/Main.h"
#include "app/windows/Image.h"
#include "platform/CoreText.h"
#include "platform/LocaleNumber.h"
#include "segmentation/ObjectCommands.h"
#include "segmentation/ObjectExtraction.h"
#include "segmentation/ShapeMeasures.h"

#include <QMdiArea>

namespace valto {
namespace {

TVALTOMain* MainOf(TChild& window)
{
    return qobject_cast<TVALTOMain*>(window.window());
}

void Report(TVALTOMain& main, const ObjectReport& report)
{
    main.Messages().Show(report.title, report.text, report.icon);
}

// The measures need no progress; their only output besides the answer is
// "El contorno es inválido!".
template <typename Measure>
void RunMeasure(TChild& window, Measure measure)
{
    TVALTOMain* main = MainOf(window);
    if (!main)
        return;
    Progress quiet;
    OperationContext context{quiet, main->Messages(), RandomState{}};
    Report(*main, measure(window.GetPicture(), context));
}

// One window per object of a labelled picture, in label order, each
// showing the object's mask. An object window is no result: no number, no
// file, magnification 0.
void ShowObjects(TVALTOMain& main, const TChild& source)
{
    ObjectMasks objects = ExtractAllMasks(source.LastLabel(), source.GetPicture());
    QMdiArea* area = main.ClientArea();
    for (std::size_t label = 0; label < objects.masks.size() && objects.masks[label]; ++label) {
        auto* object = new TChild(area);
        object->SetPicture(std::move(*objects.masks[label]));
        FitWindowToPicture(*object);
        const QString caption =
            ToQString(ObjectWindowCaption(source.Caption().toStdString(), static_cast<std::int32_t>(label)));
        object->SetCaption(caption);
        object->SetHint(caption);
        object->SetLastLabel(0);
        object->SetClassValue(source.ClassValue());
        area->addSubWindow(object);
        object->show();
        area->setActiveSubWindow(object);
        FitWindowToPicture(*object);
        PlaceInsideArea(*object);
    }
}

}  // namespace

void TChild::NumObjetosExecute()
{
    TVALTOMain* main = MainOf(*this);
    if (!main)
        return;
    if (const std::optional<ObjectReport> report = ObjectCountReport(lastLabel_, classValue_))
        Report(*main, *report);
}

void TChild::VerObjetosExecute()
{
    TVALTOMain* main = MainOf(*this);
    if (!main || lastLabel_ == -1)
        return;
    ShowObjects(*main, *this);
}

void TChild::DetectFormaExecute()
{
    RunMeasure(*this, [](const Picture& picture, OperationContext& context) {
        return ShapeReport(RecogniseShape(picture, context));
    });
}

void TChild::DetectTamaExecute()
{
    RunMeasure(*this, [](const Picture& picture, OperationContext& context) {
        return SizeReport(MeasureSize(picture, false, context));
    });
}

void TChild::DetectCelHolRateExecute()
{
    RunMeasure(*this, [](const Picture& picture, OperationContext& context) {
        // The ratio in the locale's separator, as every number the desktop shows.
        ObjectReport report = HoleRatioReport(HoleRatio(picture, context));
        report.text = WithSystemSeparator(QString::fromStdString(report.text)).toStdString();
        return report;
    });
}

}  // namespace valto
