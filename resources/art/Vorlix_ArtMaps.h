#pragma once

#include <QString>

class QTextStream;

// The twelve map pictures: a stylised overhead view of each map with its name, 478 x 270 pixels.
namespace Vorlix_ArtMaps {

// Writes every picture as <folder>/<map id>.jpg; false when one could not be written.
bool writeAll(const QString &folder, QTextStream &err);

} // namespace Vorlix_ArtMaps
