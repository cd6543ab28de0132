#pragma once

class QString;
class QFont;
class QWidget;

namespace valto {

// Room a desktop's title bar takes for the window's icon and its buttons.
inline constexpr int TitleBarButtons = 110;

// A child of `window` of no height whose minimum width keeps the window's
// title whole in its title bar, now and whenever the title changes; laid
// out in the window's layout, it widens a dialog whose contents alone are
// narrower than its title ("Pasword para Menu Avanzado").
QWidget* TitleStrut(QWidget& window);

// The height of `text` laid out in `font` at `width` pixels, its lines
// broken between words as a word-wrapping editor breaks them.
int WrappedTextHeight(const QString& text, const QFont& font, int width);

}  // namespace valto
