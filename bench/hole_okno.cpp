// The yardstick for the start-up benchmark: an empty Qt Widgets window with
// the game window's fixed client size and nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    QWidget okno;
    okno.setWindowTitle(QStringLiteral("Holé okno"));
    okno.setFixedSize(422, 217);
    okno.show();
    return QApplication::exec();
}
