// Build tool: the program's icon file as the PNG sizes of the hicolor theme, for the package.
//   tarbelo-icons OUTPUT_FOLDER  ->  OUTPUT_FOLDER/<n>x<n>/apps/tarbelo.png
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarbelo-icons OUTPUT_FOLDER\n");
        return 2;
    }
    QImageReader reader(QStringLiteral(":/tarbelo/tarbelo.ico"));
    int written = 0;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        // The theme's folders are square sizes.
        if (image.isNull() || image.width() != image.height()) continue;
        const QString size = QStringLiteral("%1x%1").arg(image.width());
        const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/") + size + QStringLiteral("/apps");
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/tarbelo.png"))) {
            std::fprintf(stderr, "tarbelo-icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "tarbelo-icons: no image in the icon file (%s)\n", qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
