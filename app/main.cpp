#include <QApplication>

#include "okno.h"

int main(int argc, char* argv[]) {
    QApplication aplikace(argc, argv);
    Okno okno;
    okno.show();
    return QApplication::exec();
}
