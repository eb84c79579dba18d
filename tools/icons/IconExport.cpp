// Build tool: an icon file of the Windows program as PNG files, one a size, in the hicolor
// theme's layout, for the package and for the program's own resources (Qt reads PNG without a
// plugin).
//   tarbelo-icons ICON_FILE OUTPUT_FOLDER NAME SIZE...  ->  OUTPUT_FOLDER/<n>x<n>/apps/NAME.png
// Fails unless the icon file holds exactly the sizes listed: the build names its outputs.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>
#include <set>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: tarbelo-icons ICON_FILE OUTPUT_FOLDER NAME SIZE...\n");
        return 2;
    }
    std::set<int> listed;
    for (int i = 4; i < argc; ++i) listed.insert(std::atoi(argv[i]));
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    std::set<int> written;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        // The theme's folders are square sizes.
        if (image.isNull() || image.width() != image.height()) continue;
        const QString size = QStringLiteral("%1x%1").arg(image.width());
        const QString folder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/") + size + QStringLiteral("/apps");
        const QString file = folder + QStringLiteral("/") + QString::fromLocal8Bit(argv[3]) + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "tarbelo-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
        written.insert(image.width());
    }
    if (written != listed) {
        std::fprintf(stderr, "tarbelo-icons: %s holds the sizes", argv[1]);
        for (int size : written) std::fprintf(stderr, " %d", size);
        std::fprintf(stderr, ", the build lists");
        for (int size : listed) std::fprintf(stderr, " %d", size);
        std::fprintf(stderr, " (%s)\n", qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
