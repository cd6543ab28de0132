#pragma once

// The clinical-history form of a started main window, driven as a user
// drives it, for the prediagnosis tests of the form and of the wizard.
#include "GuiTestSupport.h"

#include "analysis/SmearPictures.h"
#include "history/histbueno.h"
#include "prediagnosis/Symptoms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <initializer_list>

namespace valto::test {

inline THistorialClinico& Form(const MainFixture& f)
{
    return *f.main->HistorialClinico();
}

template <typename T = QWidget>
T* FormControl(const MainFixture& f, const char* name)
{
    T* widget = Form(f).findChild<T*>(QString::fromUtf8(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

inline QLineEdit* FormEdit(const MainFixture& f, const char* name)
{
    return FormControl<QLineEdit>(f, name);
}

inline QString LabelText(const MainFixture& f, const char* name)
{
    return FormControl<QLabel>(f, name)->text();
}

// A number as the form writes it, with the system's decimal separator.
inline QString Local(const char* number)
{
    return QString::fromUtf8(number).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Unticks every symptom box the rules read, then ticks `boxes`.
inline void TickOnly(const MainFixture& f, std::initializer_list<const char*> boxes)
{
    for (const SymptomBox& box : SymptomBoxes)
        FormControl<QCheckBox>(f, std::string(box.control).c_str())->setChecked(false);
    for (const char* box : boxes)
        FormControl<QCheckBox>(f, box)->setChecked(true);
}

// The messages shown with `title`, in order.
inline QList<ScriptedPrompts::Message> ShownWith(const ScriptedPrompts& prompts, const QString& title)
{
    QList<ScriptedPrompts::Message> found;
    for (const auto& m : prompts.shown)
        if (m.title == title)
            found << m;
    return found;
}

// Two cells, the left one with a nucleus: a smear the analysis reads in
// three grey classes.
inline Picture Smear()
{
    Picture picture = SmearBackdrop(160, 90);
    DrawBlock(picture, 10, 10, 60, 60, SmearCell);
    DrawBlock(picture, 30, 30, 6, 9, SmearNucleus);
    DrawBlock(picture, 90, 10, 60, 60, SmearCell);
    return picture;
}

}  // namespace valto::test
