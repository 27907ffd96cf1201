// Build tool: decodes the window icon's PNGs and writes them out as C++ arrays
// of the pixels the decoder gives, so that the program sets its icon at
// start-up without reading an image (no PNG decoder, no scan of the image
// format plugins).
//
//   pixely_ikony OUTPUT.cpp ICON.png...
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pixely_ikony OUTPUT.cpp ICON.png...\n");
        return 2;
    }
    QString text;
    QTextStream ven(&text);
    ven << "// Made by pixely_ikony from the window icon's PNGs at build time.\n"
           "#include \"ikona.h\"\n\nnamespace dvojkar {\nnamespace {\n";
    QStringList obrazy;
    for (int i = 2; i < argc; ++i) {
        QImageReader čtečka(QString::fromLocal8Bit(argv[i]), "png");
        QImage obraz = čtečka.read();
        if (obraz.isNull()) {
            std::fprintf(stderr, "pixely_ikony: %s: %s\n", argv[i],
                         qPrintable(čtečka.errorString()));
            return 1;
        }
        // Kept in the decoder's own format where it is one 32-bit word a pixel,
        // so the icon goes on from exactly the image it would have read.
        if (obraz.depth() != 32 || obraz.bytesPerLine() != obraz.width() * 4)
            obraz = obraz.convertToFormat(QImage::Format_ARGB32);
        ven << "const quint32 body" << i << "[] = {";
        for (int y = 0; y < obraz.height(); ++y) {
            const auto* řádek = reinterpret_cast<const quint32*>(obraz.constScanLine(y));
            for (int x = 0; x < obraz.width(); ++x)
                ven << ((x % 8) ? " " : "\n    ") << "0x" << Qt::hex << qSetFieldWidth(8)
                    << qSetPadChar(QLatin1Char('0')) << řádek[x] << qSetFieldWidth(0) << Qt::dec
                    << ",";
        }
        ven << "\n};\n";
        obrazy << QStringLiteral("    {%1, %2, QImage::Format(%3), body%4},\n")
                      .arg(obraz.width())
                      .arg(obraz.height())
                      .arg(int(obraz.format()))
                      .arg(i);
    }
    ven << "} // namespace\n\nconst ObrazIkony obrazyIkony[] = {\n"
        << obrazy.join(QString()) << "};\nconst int početObrazůIkony = " << obrazy.size()
        << ";\n\n} // namespace dvojkar\n";
    ven.flush();
    QFile soubor(QString::fromLocal8Bit(argv[1]));
    if (!soubor.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        soubor.write(text.toUtf8()) < 0 || !soubor.flush()) {
        std::fprintf(stderr, "pixely_ikony: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
