#pragma once

#include "imaging/Picture.h"

#include <QImage>

namespace valto {

// The GUI's edge between the core's Picture and Qt's QImage. Both keep red,
// green and blue in that byte order; QImage pads each row to four bytes.
QImage ToQImage(const Picture& picture);

// Any QImage as a 24-bit picture.
Picture FromQImage(const QImage& image);

}  // namespace valto
