#pragma once

#include <QString>

class QTextStream;

// The program's icons, drawn with simple shapes.
namespace Vorlix_ArtIcons {

// Writes every icon as <folder>/<name>.png; false when one could not be written.
bool writeAll(const QString &folder, QTextStream &err);

} // namespace Vorlix_ArtIcons
