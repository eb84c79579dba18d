// A Qt text field that writes its text to a file at each change: an application the end-to-end
// tests type into where they cannot read an editor's text back (Wayland has no XTEST, and GTK
// takes a virtual keyboard's text but not its key bindings, such as Ctrl+S).
//
//   tarbelo-text-target FILE TITLE
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QPlainTextEdit field;
    field.setWindowTitle(QString::fromLocal8Bit(argv[2]));
    QObject::connect(&field, &QPlainTextEdit::textChanged, [&] {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(field.toPlainText().toUtf8());
    });
    field.resize(400, 200);
    field.show();
    return QApplication::exec();
}
