// The yardstick for the start-up benchmark: an empty Qt Widgets window with
// the game window's fixed client size and nothing in it. With --text it
// carries one label, which shows what merely having text costs (fontconfig,
// a font face, the shaping libraries).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    QWidget okno;
    okno.setWindowTitle(QStringLiteral("Holé okno"));
    okno.setFixedSize(422, 217);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* popisek = new QLabel(QStringLiteral("Počet hráčů:"), &okno);
        popisek->setGeometry(8, 176, 81, 17);
    }
    okno.show();
    return QApplication::exec();
}
