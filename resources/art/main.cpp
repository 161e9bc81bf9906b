// vorlix-art: draws the icons and map pictures that are compiled into the program.
// Usage: vorlix-art <resources folder>   (writes icons/*.png and maps_screen/*.jpg there)

#include "Vorlix_ArtIcons.h"
#include "Vorlix_ArtMaps.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // No display needed: everything is painted into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        err << "usage: vorlix-art <resources folder>\n";
        return 2;
    }
    const QDir resources(arguments.at(1));
    if (!resources.mkpath(QStringLiteral("icons")) || !resources.mkpath(QStringLiteral("maps_screen"))) {
        err << "cannot create the output folders in " << resources.absolutePath() << "\n";
        return 1;
    }

    bool ok = Vorlix_ArtIcons::writeAll(resources.filePath(QStringLiteral("icons")), err);
    ok = Vorlix_ArtMaps::writeAll(resources.filePath(QStringLiteral("maps_screen")), err) && ok;
    return ok ? 0 : 1;
}
