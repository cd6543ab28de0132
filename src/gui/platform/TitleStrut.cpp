/*
 * Measures text to size windows: one function holds a window wide enough for its title through an
 * invisible child, the other counts wrapped lines to get a text's height.
 */
#include "platform/TitleStrut.h"

#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace valto {

QWidget* TitleStrut(QWidget& window)
{
    auto* strut = new QWidget(&window);
    strut->setObjectName(QStringLiteral("TitleStrut"));
    strut->setFixedHeight(0);
    const auto fit = [strut](const QString& title) {
        // Title bars mostly set their titles in bold.
        QFont font = QApplication::font();
        font.setBold(true);
        // A title 200 pixels wide in bold gives a minimum of 200 + 110 = 310.
        strut->setMinimumWidth(QFontMetrics(font).horizontalAdvance(title) + TitleBarButtons);
    };
    // The signal reports only later changes, so the present title is measured here.
    fit(window.windowTitle());
    // With the strut as context, the connection ends when the strut is destroyed, so the lambda's
    // pointer cannot dangle.
    QObject::connect(&window, &QWidget::windowTitleChanged, strut, fit);
    return strut;
}

int WrappedTextHeight(const QString& text, const QFont& font, int width)
{
    int lines = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        int made = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width fixes where this line ends, and the next createLine starts from there.
            line.setLineWidth(width);
            ++made;
        }
        layout.endLayout();
        // An empty paragraph still takes a line: "a\n\nb" counts 3 when each letter fits the
        // width.
        lines += std::max(1, made);
    }
    return lines * QFontMetrics(font).lineSpacing();
}

}  // namespace valto
