// tarbelo-bench-qtlabel: the memory floor of a Qt 6 widgets program, one label shown.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("0.");
    label.show();
    return app.exec();
}
